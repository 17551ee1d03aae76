#pragma once
// VFAT long names: a run of entries of attribute 0Fh before a short entry,
// each holding 13 UTF-16 characters and the checksum of the short name it
// belongs to, the last piece first, its sequence number marked with 40h.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

std::uint8_t short_name_checksum(const std::uint8_t* short_name);

// Gathers the long-name entries met while a folder is read; `take` gives
// the name they spell when they belong to the short entry that follows
// them (whole run, right checksum), else nothing. Any other entry ends
// the run.
class long_name_reader {
public:
    void add(const std::uint8_t* entry);
    void drop() { pieces_.clear(), expected_ = 0; }
    // The entries gathered so far.
    std::size_t pending() const { return pieces_.size(); }
    std::optional<std::string> take(const std::uint8_t* short_name);

private:
    std::vector<std::array<std::uint16_t, 13>> pieces_;  // in the order met: last piece first
    int expected_ = 0;                                   // the sequence number the next entry should have
    std::uint8_t checksum_ = 0;
};

// The entries that give `name` (UTF-8) to the short entry `short_name`, in
// folder order. Nothing when the name cannot be a long name: not UTF-8,
// longer than 255 characters, or holding a character long names forbid.
std::optional<std::vector<std::array<std::uint8_t, 32>>> long_name_entries(const std::string& name,
                                                                           const std::uint8_t* short_name);

// How a host name stands beside DOS name `dos_name`: as the name itself,
// as the name in lower case (the case bits of directory_entry say so), or
// as a long name.
struct name_form {
    bool needs_long_name = false;
    std::uint8_t case_bits = 0;
};
name_form form_of(const std::string& host_name, const std::string& dos_name);

}  // namespace host
