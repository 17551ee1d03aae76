// The host settings on any settings file and command line. The input is a
// settings file's text, a NUL, then the command line's words one a line;
// the command line reads the file through --settings. A run that reads is
// consistent: drives on A: to P:, each once, on folders; labels of at most
// 11 upper-case characters; numbers in their ranges; environment names
// upper case. A run that does not read says why in one line.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "host/boot/settings.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

namespace fs = std::filesystem;

// A folder of this target's own for the settings file; the user's
// settings are looked for below it.
struct place {
    fs::path root = fs::temp_directory_path() / ("korvane-fuzz-settings-" + std::to_string(::getpid()));
    fs::path file = root / "settings";
    place() {
        fs::remove_all(root);
        fs::create_directories(root);
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    }
    ~place() { fs::remove_all(root); }
};

void check_one_line(const host::settings_outcome& r) {
    if (r.ok) {
        fuzz_check(r.error.empty(), "a setting that reads carries a fault");
    } else {
        fuzz_check(!r.error.empty(), "a fault without a reason");
        fuzz_check(r.error.find('\n') == std::string::npos, "a fault of more than one line");
    }
}

void check_settings_read(const host::host_settings& s) {
    std::string letters;
    for (const host::drive_setting& d : s.drives) {
        fuzz_check(d.letter >= 'A' && d.letter <= 'P', "a drive letter past A to P");
        fuzz_check(letters.find(d.letter) == std::string::npos, "a drive mapped twice");
        letters += d.letter;
        fuzz_check(d.folder.is_absolute(), "a drive folder that is not absolute");
        fuzz_check(fs::is_directory(d.folder), "a drive on what is not a folder");
    }
    for (const auto& [letter, text] : s.labels) {
        fuzz_check(letter >= 'A' && letter <= 'P', "a label for a drive past A to P");
        fuzz_check(text.size() <= 11, "a label longer than 11 characters");
        fuzz_check(std::none_of(text.begin(), text.end(), [](unsigned char c) { return std::islower(c); }),
                   "a label not in upper case");
    }
    for (const auto& [name, value] : s.environment) {
        fuzz_check(!name.empty(), "an environment variable without a name");
        fuzz_check(std::all_of(name.begin(), name.end(),
                               [](unsigned char c) { return std::isupper(c) || std::isdigit(c) || c == '_'; }),
                   "an environment name with a character DOS names do not hold");
    }
    if (s.scale) fuzz_check(*s.scale >= 1 && *s.scale <= 8, "a scale past 1 to 8");
    fuzz_check(s.run_limit_seconds >= 1 && s.run_limit_seconds <= 3600, "a run limit past 1 to 3600 seconds");
    fuzz_check(s.screen.width == 640 && (s.screen.height == 480 || s.screen.height == 400 || s.screen.height == 200),
               "a screen mode that is not one of the three");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static place here;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    const std::string_view file_text = input.substr(0, nul);
    std::string_view line_text = nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);
    std::ofstream(here.file, std::ios::binary | std::ios::trunc) << file_text;

    std::vector<std::string> words = {"korvane", "--settings", here.file.string()};
    while (!line_text.empty()) {
        const std::size_t end = line_text.find('\n');
        words.emplace_back(line_text.substr(0, end));
        line_text.remove_prefix(end == std::string_view::npos ? line_text.size() : end + 1);
    }
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    host::host_settings settings;
    const host::settings_outcome read = host::read_command_line(int(words.size()), argv.data(), settings);
    check_one_line(read);
    if (!read.ok) return 0;
    check_settings_read(settings);
    check_one_line(host::check_settings(settings));
    return 0;
}
