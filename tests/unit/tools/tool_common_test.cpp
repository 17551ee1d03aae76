// What both compilers share: their command line, and one run from a source
// file to the output file and its C++ embedding, driven with the icon
// compiler on real files in a scratch folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tools/common/compile_to_files.h"
#include "tools/common/tool_command_line.h"
#include "tools/icon_compiler/compiler.h"

namespace {

namespace fs = std::filesystem;

// Checks the command-line reader against a table of word lists, then drives whole compile runs in
// a folder of their own. Each table row pairs the words with the parsed result, or with nothing
// where they must be refused. The run tests write a source, call the fixture's run, which keeps
// the exit code and the text sent to standard error, and then compare the files left in the
// folder. SetUp empties that folder before each test, so a listing shows only what the test and
// its runs put there.
struct command_line_case {
    const char* what;
    std::vector<const char*> words;  // after the program's name
    // Decides how many words belong to --cpp: one for file, two for file_and_function. With the
    // latter, "--cpp a.cpp built_a" is taken whole, and the words around it are the paths.
    tools::cpp_option cpp;
    std::optional<tools::tool_command_line> expected;  // nothing: the usage is shown
};

const command_line_case command_line_cases[] = {
    {"source and output",
     {"a.rsrc", "A.RSC"},
     tools::cpp_option::file,
     tools::tool_command_line{"a.rsrc", "A.RSC", "", ""}},
    {"--cpp after the paths",
     {"a.rsrc", "A.RSC", "--cpp", "a.cpp"},
     tools::cpp_option::file,
     tools::tool_command_line{"a.rsrc", "A.RSC", "a.cpp", ""}},
    {"--cpp with its function first",
     {"--cpp", "a.cpp", "built_a", "a.icons", "A.ICN"},
     tools::cpp_option::file_and_function,
     tools::tool_command_line{"a.icons", "A.ICN", "a.cpp", "built_a"}},
    {"--cpp between the paths",
     {"a.icons", "--cpp", "a.cpp", "built_a", "A.ICN"},
     tools::cpp_option::file_and_function,
     tools::tool_command_line{"a.icons", "A.ICN", "a.cpp", "built_a"}},
    {"no words", {}, tools::cpp_option::file, std::nullopt},
    {"no output", {"a.rsrc"}, tools::cpp_option::file, std::nullopt},
    {"a third path", {"a.rsrc", "A.RSC", "b.rsrc"}, tools::cpp_option::file, std::nullopt},
    {"--cpp without its function",
     {"a.icons", "A.ICN", "--cpp", "a.cpp"},
     tools::cpp_option::file_and_function,
     std::nullopt},
    {"--cpp only, no paths", {"--cpp", "a.cpp"}, tools::cpp_option::file, std::nullopt},
    {"--cpp last, without its file", {"a.rsrc", "A.RSC", "--cpp"}, tools::cpp_option::file, std::nullopt},
};

TEST(tool_command_line, reads_the_paths_and_refuses_missing_or_extra_words) {
    for (const auto& c : command_line_cases) {
        // The reader expects a main-style argv, so a program name fills slot 0; the two words of
        // the first row give a count of 3.
        std::vector<const char*> argv = {"korvane_tool"};
        argv.insert(argv.end(), c.words.begin(), c.words.end());
        const auto line = tools::read_tool_command_line(int(argv.size()), argv.data(), c.cpp);
        // Fatal on purpose: once both sides agree, the continue below covers the refused rows, and
        // neither optional is dereferenced while empty.
        ASSERT_EQ(line.has_value(), c.expected.has_value()) << c.what;
        if (!line) continue;
        EXPECT_EQ(line->source_path, c.expected->source_path) << c.what;
        EXPECT_EQ(line->output_path, c.expected->output_path) << c.what;
        EXPECT_EQ(line->cpp_path, c.expected->cpp_path) << c.what;
        EXPECT_EQ(line->function, c.expected->function) << c.what;
    }
}

const char* one_icon = "size 16 1\nicon 0 only\n.##------------.\n";
// The picture row has 8 characters where one_icon has 16, and it is the third line of the text,
// hence the ":3:" expected in the report.
const char* faulty_icon = "size 16 1\nicon 0 only\n.##-----\n";

// Binary mode keeps the bytes untranslated. A file that cannot be opened also reads as an empty
// string, so existence is checked through files().
std::string file_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The temporary stream closes at the end of the statement, so the text is on disk before a run
// reads it. Existing contents are replaced.
void write_text(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// A scratch folder, and standard error caught while a run reports on it.
class compile_to_files_run : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep tests running side by side out of each other's folders.
        dir_ = fs::temp_directory_path() / ("korvane-tools-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    int run(const tools::tool_command_line& line) {
        std::ostringstream caught;
        std::streambuf* const was = std::cerr.rdbuf(caught.rdbuf());
        const int code = tools::compile_to_files(line, icn::compile, icn::embed_as_cpp);
        // The old buffer must go back before caught is destroyed, or std::cerr would keep pointing
        // at a dead one.
        std::cerr.rdbuf(was);
        // Replaced on every run, so a test with several runs must check it after each.
        errors_ = caught.str();
        return code;
    }

    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        // Directory order is unspecified. Sorting goes by character code, capitals first: "A.ICN",
        // "a.cpp", "a.icons".
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
    std::string errors_;
};

TEST_F(compile_to_files_run, writes_the_compiled_file_and_its_embedding_and_nothing_else) {
    write_text(dir_ / "a.icons", one_icon);
    EXPECT_EQ(run({(dir_ / "a.icons").string(), (dir_ / "A.ICN").string(), (dir_ / "a.cpp").string(), "built_a"}), 0);
    EXPECT_EQ(errors_, "");
    // Compiling the same text directly gives the reference, so a change of the icon format needs
    // no new bytes here.
    const icn::compile_result expected = icn::compile(one_icon, (dir_ / "a.icons").string());
    ASSERT_TRUE(expected.ok());
    const std::string bytes = file_text(dir_ / "A.ICN");
    // Converts each char to its unsigned value, so a byte held as -1 compares as 255.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), expected.bytes);
    EXPECT_EQ(file_text(dir_ / "a.cpp"), icn::embed_as_cpp(expected.bytes, "built_a"));
    EXPECT_NE(file_text(dir_ / "a.cpp").find("std::span<const std::uint8_t> built_a() {"), std::string::npos);
    EXPECT_EQ(files(), (std::vector<std::string>{"A.ICN", "a.cpp", "a.icons"}));  // no .part left behind
}

TEST_F(compile_to_files_run, without_cpp_writes_only_the_compiled_file) {
    write_text(dir_ / "a.icons", one_icon);
    EXPECT_EQ(run({(dir_ / "a.icons").string(), (dir_ / "A.ICN").string(), "", ""}), 0);
    EXPECT_EQ(files(), (std::vector<std::string>{"A.ICN", "a.icons"}));
}

TEST_F(compile_to_files_run, a_faulty_source_reports_by_line_and_leaves_the_old_output_as_it_was) {
    write_text(dir_ / "a.icons", faulty_icon);
    write_text(dir_ / "A.ICN", "old file");
    const std::string source = (dir_ / "a.icons").string();
    EXPECT_EQ(run({source, (dir_ / "A.ICN").string(), (dir_ / "a.cpp").string(), "built_a"}), 1);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test; whatever follows the prefix is left open.
    EXPECT_EQ(errors_.rfind(source + ":3: a picture row has 16 pixels", 0), 0u) << errors_;
    EXPECT_EQ(file_text(dir_ / "A.ICN"), "old file");
    EXPECT_EQ(files(), (std::vector<std::string>{"A.ICN", "a.icons"}));
}

TEST_F(compile_to_files_run, a_missing_source_or_an_unwritable_output_is_named_and_fails) {
    const std::string missing = (dir_ / "none.icons").string();
    EXPECT_EQ(run({missing, (dir_ / "A.ICN").string(), "", ""}), 1);
    EXPECT_EQ(errors_, missing + ": cannot be read\n");

    write_text(dir_ / "a.icons", one_icon);
    // The parent folder does not exist, so the run must fail instead of creating it.
    const std::string nowhere = (dir_ / "no-folder" / "A.ICN").string();
    EXPECT_EQ(run({(dir_ / "a.icons").string(), nowhere, "", ""}), 1);
    EXPECT_EQ(errors_, nowhere + ": cannot be written\n");

    const std::string cpp_nowhere = (dir_ / "no-folder" / "a.cpp").string();
    EXPECT_EQ(run({(dir_ / "a.icons").string(), (dir_ / "A.ICN").string(), cpp_nowhere, "built_a"}), 1);
    EXPECT_EQ(errors_, cpp_nowhere + ": cannot be written\n");
    // A.ICN comes from the last run: the compiled file stays even though its embedding could not
    // be written and the run returned 1.
    EXPECT_EQ(files(), (std::vector<std::string>{"A.ICN", "a.icons"}));
}

}  // namespace
