#pragma once
// Copies written aside under a temporary name until they are complete. The
// names begin with a dot, so DOS never lists them, and carry this process's
// id and a random marker of its own, so no name a user gives is ever taken
// for one. Each folder that gets one is noted once in a journal (a file in
// the user's state folder); mapping a drive again removes what a process
// that is gone (killed, crashed, the power lost) left in the drive's noted
// folders, and nothing else.
#include <filesystem>
#include <set>
#include <string>

namespace host {

class partial_copies {
public:
    partial_copies();

    // Where the folders are noted; none (the default) notes nothing.
    void set_journal(std::filesystem::path journal);
    const std::filesystem::path& journal() const { return journal_; }

    // A name for the next copy written aside, free of any other this
    // process gave.
    std::string next_name();
    // Notes the open folder `folder_fd` (once a run), before a copy is
    // written aside in it.
    void note_folder(int folder_fd);
    // Removes the copies aside that processes now gone left in the noted
    // folders at or below the real path `root`, and their notes.
    void sweep(const std::string& root);

private:
    std::filesystem::path journal_;
    std::string marker_;  // "<process id>-<random>"
    unsigned long next_ = 0;
    std::set<std::string> noted_;
};

// The prefix of every name a copy aside has: ".korvane-partial-".
extern const char partial_copy_prefix[];

}  // namespace host
