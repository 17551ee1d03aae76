/*
 * Turns option names and texts into a host_settings, from settings files and from the command line
 * alike. Both readers split their input into a name and an optional value and hand each pair to
 * apply_setting, which checks it and either stores it or passes it to one of the set_ functions.
 * Later sources win because they are applied later to the same host_settings: a scalar is
 * overwritten, while a drive, label or variable has its earlier entry erased before the new one is
 * added. Reading stops at the first failure, with earlier settings already stored. Checks that
 * span several settings wait for check_settings, which needs the finished result.
 */
#include "host/boot/settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "host/boot/user_folders.h"
#include "host/disk_system/fat/fat_format.h"
#include "host/disk_system/fat/image_drive.h"

namespace host {

namespace {

// Success is written as `return {}` throughout, since settings_outcome starts out with ok set and
// an empty error.
settings_outcome bad(std::string why) { return {false, std::move(why)}; }

std::string upper(std::string s) {
    // The cast matters: toupper is undefined for a negative char, which a byte above 7Fh becomes
    // where char is signed.
    for (auto& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string& s) {
    // Carriage returns count as blanks here, so a settings file with CRLF line ends reads like one
    // with LF.
    auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// "L=REST" with L a drive letter A to P.
bool drive_and_rest(const std::string& value, char& letter, std::string& rest) {
    // The size test comes first so that value[1] exists. "c=/srv/dos" gives 'C' and "/srv/dos";
    // "C=" gives an empty rest, which set_drive refuses and set_label accepts. On false the letter
    // may be unset, so callers quote the whole value in their message instead.
    if (value.size() < 2 || value[1] != '=') return false;
    letter = char(std::toupper(static_cast<unsigned char>(value[0])));
    if (letter < 'A' || letter > 'P') return false;
    rest = value.substr(2);
    return true;
}

// Accepts printable ASCII without the listed punctuation; the space is allowed. Bytes of a
// multi-byte UTF-8 character are refused, so in a label that passes, bytes and characters are the
// same number.
bool label_character(char c) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) return false;
    return std::string_view("*?/\\|.,;:+=<>[]\"").find(c) == std::string_view::npos;
}

// The whole text must be the number: "60s" fails because parsing ends before the text does, and so
// do an empty text, a leading blank and a value too large for int. A minus sign is read, so
// callers check the lower bound themselves. On false, out may still have been written ("60s"
// leaves 60), so it must not be used then.
bool whole_number(const std::string& s, int& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// "N", "NK", "NM" or "NG": bytes, or 1024s, 1024²s or 1024³s of them.
bool byte_count(const std::string& s, std::uint64_t& out) {
    std::uint64_t n = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (ec != std::errc() || end == s.data()) return false;
    const std::string unit(end, s.data() + s.size());
    // Units are upper case only; anything else, "k" and "KB" included, gives -1 and is refused
    // below.
    const int shift = unit.empty() ? 0 : unit == "K" ? 10 : unit == "M" ? 20 : unit == "G" ? 30 : -1;
    // Comparing with the largest value shifted right finds an overflow before it happens. For
    // "16G" the shift is 30 and the result 17179869184; the largest count accepted with G is
    // 17179869183, as one more would need a 65th bit. Zero is refused as well.
    if (shift < 0 || n == 0 || n > (~0ull >> shift)) return false;
    out = n << shift;
    return true;
}

// The capacities a diskette drive may be given with ",size=".
struct diskette_size {
    const char* name;
    std::uint32_t bytes;
};
// Each size is its name's number times 1024, so 1440K is 1474560. Names stay upper case because
// the given size is put in upper case before the comparison. The error text in diskette_suffix and
// usage_text spell the sizes out again and have to change with this table.
constexpr diskette_size diskette_sizes[] = {
    {"360K", 368640}, {"720K", 737280}, {"1200K", 1228800}, {"1440K", 1474560}, {"2880K", 2949120},
};
constexpr std::uint32_t default_diskette_bytes = 1474560;

// Cuts ",diskette" or ",diskette,size=S" off the end of rest. false with a
// reason for a size that is not one of the diskettes, or given without one.
bool diskette_suffix(std::string& rest, bool& diskette, std::uint32_t& capacity, std::string& why) {
    diskette = false;
    capacity = 0;
    auto ends_with = [&](const std::string& tail) {
        // Strictly longer, so that cutting the tail leaves at least one character of path.
        return rest.size() > tail.size() && rest.compare(rest.size() - tail.size(), tail.size(), tail) == 0;
    };
    const std::string size_key = ",size=";
    const std::size_t size_at = rest.rfind(size_key);
    std::string size;
    // The key counts only as the last suffix; with a further comma after it, it stays in rest.
    // "/srv/a,diskette,size=720k" is cut to "/srv/a,diskette" here and to "/srv/a" below, and size
    // "720k" then gives 737280 bytes.
    if (size_at != std::string::npos && rest.find_first_of(",", size_at + 1) == std::string::npos) {
        size = rest.substr(size_at + size_key.size());
        rest.resize(size_at);
        // This looks at rest after the size is cut off, so ",diskette" must stand directly before
        // ",size=".
        if (!ends_with(",diskette")) {
            why = "size= belongs to a diskette: L=DIR,diskette,size=S";
            return false;
        }
    }
    if (!ends_with(",diskette")) return true;
    rest.resize(rest.size() - std::string(",diskette").size());
    diskette = true;
    capacity = default_diskette_bytes;
    if (size_at == std::string::npos) return true;
    for (const diskette_size& d : diskette_sizes)
        if (upper(size) == d.name) {
            capacity = d.bytes;
            return true;
        }
    why = "a diskette's size is 360K, 720K, 1200K, 1440K or 2880K, not '" + size + "'";
    return false;
}

// Cuts ",partition=N" off the end of rest: 1 to 4, 0 when not given; false
// with a reason for any other N.
bool partition_suffix(std::string& rest, int& partition, std::string& why) {
    partition = 0;
    const std::string key = ",partition=";
    const std::size_t at = rest.rfind(key);
    // A comma after the key means it is not the last suffix, and the text is left alone as part of
    // the path. "disk.img,partition=2" becomes "disk.img" and 2.
    if (at == std::string::npos || rest.find(',', at + 1) != std::string::npos) return true;
    std::string number = rest.substr(at + key.size());
    rest.resize(at);
    // An explicit 0 is refused, since 0 stands for "not given" in the callers.
    if (!whole_number(number, partition) || partition < 1 || partition > 4) {
        why = "a partition is numbered 1 to 4, not '" + number + "'";
        return false;
    }
    return true;
}

settings_outcome set_drive(const std::string& value, host_settings& s) {
    char letter;
    std::string rest;
    if (!drive_and_rest(value, letter, rest) || rest.empty())
        return bad(
            "--drive wants L=DIR, L=FILE[,partition=N] or L=DIR|IMAGE,diskette[,size=S] with L from A to P, "
            "not '" +
            value + "'");
    bool diskette = false;
    std::uint32_t capacity = 0;
    int partition = 0;
    std::string why;
    // The order fixes the syntax: the partition is cut first and so has to be at the very end of
    // the value. Each function shortens rest, which is the bare path once both succeed; if the
    // first fails, the second is not run and why keeps the first reason.
    if (!partition_suffix(rest, partition, why) || !diskette_suffix(rest, diskette, capacity, why))
        return bad("--drive " + std::string(1, letter) + ": " + why);
    // Looks at the letters of the current source and not at s.drives, which also holds drives from
    // earlier sources that this one may replace.
    if (s.drive_letters_given.find(letter) != std::string::npos)
        return bad("--drive " + std::string(1, letter) + ": is given twice; map each drive once");
    s.drive_letters_given += letter;
    std::error_code ec;
    // A relative path is taken from the process's current folder, also when it comes from a
    // settings file in another folder.
    std::filesystem::path folder = std::filesystem::absolute(rest, ec);
    // A folder, or a file: a disk image, or an archive or disc image. A
    // diskette image that is not there yet is made blank.
    namespace fs = std::filesystem;
    // A path that is not there reads as not_found, as a symbolic link to nothing does.
    const fs::file_type type = ec ? fs::file_type::none : fs::status(folder, ec).type();
    const bool file = type == fs::file_type::regular;
    std::error_code parent_ec;
    // A missing file is accepted only with ",diskette", a name that diskette_image_name takes and
    // a parent folder that exists. Nothing is created here; new_image records that the image is
    // still to be made.
    const bool new_image = type == fs::file_type::not_found && diskette && diskette_image_name(rest) &&
                           fs::is_directory(folder.parent_path(), parent_ec);
    if (!file && !new_image && type != fs::file_type::directory)
        return bad("--drive " + std::string(1, letter) + ": '" + rest + "' is neither a folder nor a file");
    if (partition && !file)
        return bad("--drive " + std::string(1, letter) + ": partition= belongs to a hard-disk image");
    // Drops the mapping an earlier source gave this letter, so s.drives holds one entry a letter.
    // The new entry goes to the end, and a label set for the letter stays, as labels are kept
    // apart.
    std::erase_if(s.drives, [&](const drive_setting& d) { return d.letter == letter; });
    // capacity is 0 unless ",diskette" was given, even for an image that is recognised as a
    // diskette by its size below.
    drive_setting d{letter, folder.lexically_normal(), diskette, {}, capacity};
    d.partition = partition;
    d.new_image = new_image;
    // A diskette image is a diskette, ",diskette" or not.
    if (file && !partition && image_drive::diskette_sized(folder)) d.diskette = true;
    s.drives.push_back(d);
    return {};
}

settings_outcome set_label(const std::string& value, host_settings& s) {
    char letter;
    std::string text;
    if (!drive_and_rest(value, letter, text))
        return bad("--label wants L=TEXT with L from A to P, not '" + value + "'");
    // An empty text passes both this and the next check, so "C=" stores an empty label for C.
    if (text.size() > 11)
        return bad("--label " + std::string(1, letter) + ": a volume label has at most 11 characters");
    if (!std::all_of(text.begin(), text.end(), label_character))
        return bad("--label " + std::string(1, letter) + ": '" + text +
                   "' holds a character DOS does not allow in a label");
    std::erase_if(s.labels, [&](const auto& l) { return l.first == letter; });
    s.labels.emplace_back(letter, upper(text));
    return {};
}

settings_outcome set_screen(const std::string& value, host_settings& s) {
    const std::pair<const char*, screen_mode> modes[] = {
        {"640x480x16", {640, 480, 16}}, {"640x400x2", {640, 400, 2}}, {"640x200x2", {640, 200, 2}}};
    for (auto& [name, mode] : modes)
        if (value == name) {
            s.screen = mode;
            return {};
        }
    return bad("--screen: '" + value + "' is not one of 640x480x16, 640x400x2, 640x200x2");
}

settings_outcome set_env(const std::string& value, host_settings& s) {
    // Only the first '=' separates, so the value may hold more of them: "SET1=a=b" gives SET1 the
    // value "a=b". An empty value is stored too, and then counts as given in
    // add_default_environment.
    auto eq = value.find('=');
    if (eq == std::string::npos || eq == 0) return bad("--env wants NAME=VALUE, not '" + value + "'");
    // Names are kept in upper case so that "path" replaces "PATH" here and is found by the exact
    // comparison in add_default_environment. The value keeps its case.
    std::string name = upper(value.substr(0, eq));
    if (!std::all_of(name.begin(), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }))
        return bad("--env: '" + name + "' is not a name for the DOS environment");
    std::erase_if(s.environment, [&](const auto& e) { return e.first == name; });
    s.environment.emplace_back(name, value.substr(eq + 1));
    return {};
}

}  // namespace

settings_outcome apply_setting(const std::string& name, const std::optional<std::string>& value, host_settings& s) {
    auto needs_value = [&]() -> bool { return value.has_value(); };
    bool flag = name == "headless" || name == "help" || name == "version";
    if (flag && value) return bad("--" + name + " takes no value");
    // Past this block an option that is not a flag has a value, which is what lets the branches
    // below use *value without a test.
    if (!flag && !needs_value()) {
        // Serves only to tell a missing value from a misspelt name. It lists the same names as
        // with_value in read_command_line; a new option with a value belongs in both, and needs a
        // branch below.
        static const char* known[] = {"drive",    "label",         "screen",          "scale",
                                      "env",      "launch",        "run-limit",       "script",
                                      "settings", "archive-bytes", "archive-entries", "trash"};
        if (std::find(std::begin(known), std::end(known), name) != std::end(known))
            return bad("--" + name + " needs a value");
        return bad("unknown option --" + name + " (try --help)");
    }
    if (name == "headless") {
        s.headless = true;
    } else if (name == "help") {
        s.help = true;
    } else if (name == "version") {
        s.version = true;
    } else if (name == "drive") {
        return set_drive(*value, s);
    } else if (name == "label") {
        return set_label(*value, s);
    } else if (name == "screen") {
        return set_screen(*value, s);
    } else if (name == "scale") {
        int n = 0;
        if (!whole_number(*value, n) || n < 1 || n > 8)
            return bad("--scale wants a whole number from 1 to 8, not '" + *value + "'");
        s.scale = n;
    } else if (name == "env") {
        return set_env(*value, s);
    } else if (name == "launch") {
        if (*value == "run")
            s.launch = launch_mode::run;
        else if (*value == "record")
            s.launch = launch_mode::record;
        else
            return bad("--launch wants run or record, not '" + *value + "'");
    } else if (name == "trash") {
        if (*value == "host")
            s.trash_erases = false;
        else if (*value == "erase")
            s.trash_erases = true;
        else
            return bad("--trash wants host or erase, not '" + *value + "'");
    } else if (name == "run-limit") {
        int n = 0;
        if (!whole_number(*value, n) || n < 1 || n > 3600)
            return bad("--run-limit wants a whole number of seconds from 1 to 3600, not '" + *value + "'");
        s.run_limit_seconds = n;
    } else if (name == "archive-bytes") {
        std::uint64_t n = 0;
        if (!byte_count(*value, n))
            return bad("--archive-bytes wants a number of bytes (K, M or G after it for 1024s), not '" + *value + "'");
        s.archives.total_bytes = n;
    } else if (name == "archive-entries") {
        // Parsed as an int, so the largest count is 2147483647 and the cast to 32 unsigned bits
        // loses nothing.
        int n = 0;
        if (!whole_number(*value, n) || n < 1)
            return bad("--archive-entries wants a whole number from 1 on, not '" + *value + "'");
        s.archives.entry_count = std::uint32_t(n);
    } else if (name == "script") {
        if (value->empty()) return bad("--script needs a file, or - for standard input");
        s.script = *value;
    } else if (name == "settings") {
        // read_command_line handles this name itself and does not pass it on, so the branch is met
        // from a settings file. Refusing it there keeps files from including each other without
        // end.
        return bad("--settings cannot stand in a settings file");
    } else {
        return bad("unknown option --" + name + " (try --help)");
    }
    return {};
}

settings_outcome read_settings_file(const std::filesystem::path& file, host_settings& s) {
    std::ifstream in(file);
    if (!in) return bad("cannot read the settings file " + file.string());
    // A new source begins: it may map letters that an earlier one mapped, but none of them twice
    // itself.
    s.drive_letters_given.clear();
    std::string line;
    // n counts blank and comment lines as well, so the number in an error matches the line in an
    // editor.
    for (int n = 1; std::getline(in, line); ++n) {
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("--", 0) == 0) line.erase(0, 2);
        // The name ends at the first blank, not at '='. "label C=MY DISK" gives "label" and "C=MY
        // DISK", inner blanks kept. A '#' further along a line is part of the value.
        auto space = line.find_first_of(" \t");
        std::string name = line.substr(0, space);
        std::optional<std::string> value;
        if (space != std::string::npos) value = trim(line.substr(space));
        settings_outcome r = apply_setting(name, value, s);
        if (!r.ok) return bad(file.string() + " line " + std::to_string(n) + ": " + r.error);
    }
    return {};
}

settings_outcome read_command_line(int argc, char** argv, host_settings& s) {
    struct option {
        std::string name;
        std::optional<std::string> value;
    };
    // Options are gathered before any is applied, because a --settings file must be read before
    // options that stand to its left.
    std::vector<option> options;
    static const char* with_value[] = {"drive",    "label",         "screen",          "scale",
                                       "env",      "launch",        "run-limit",       "script",
                                       "settings", "archive-bytes", "archive-entries", "trash"};
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("--", 0) != 0 || arg.size() == 2) return bad("'" + arg + "' is not an option (try --help)");
        std::string name = arg.substr(2);
        std::optional<std::string> value;
        // Splits at the first '=', so "--env=PATH=C:\\DOS" gives "env" and "PATH=C:\\DOS".
        if (auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        } else if (std::find(std::begin(with_value), std::end(with_value), name) != std::end(with_value)) {
            if (i + 1 >= argc) return bad("--" + name + " needs a value");
            // The next argument is taken whatever it looks like, even with leading dashes; this is
            // also how "--script -" gets its "-".
            value = argv[++i];
        }
        options.push_back({name, value});
    }
    // The user's settings file, then a --settings file, so the command line
    // overrides both. A user file that is there but cannot be read is a fault
    // to report, not one to pass over in silence.
    std::error_code ec;
    if (std::filesystem::path user = user_settings_file(); !user.empty() && std::filesystem::exists(user, ec))
        if (settings_outcome r = read_settings_file(user, s); !r.ok) return r;
    // Several --settings files are read in the order given, each overriding the one before;
    // settings_file keeps the last.
    for (auto& o : options)
        if (o.name == "settings") {
            if (!o.value || o.value->empty()) return bad("--settings needs a file");
            s.settings_file = *o.value;
            if (settings_outcome r = read_settings_file(*s.settings_file, s); !r.ok) return r;
        }
    // The letters left by the last file are forgotten, or a drive on the command line could not
    // replace one from that file.
    s.drive_letters_given.clear();
    for (auto& o : options) {
        if (o.name == "settings") continue;
        if (settings_outcome r = apply_setting(o.name, o.value, s); !r.ok) return r;
    }
    return {};
}

std::filesystem::path user_settings_file() {
    std::filesystem::path folder = korvane_user_folder("XDG_CONFIG_HOME", ".config");
    // An empty folder is passed on as it is; joined with "settings" it would name a file in the
    // current folder.
    return folder.empty() ? folder : folder / "settings";
}

settings_outcome check_settings(const host_settings& s) {
    // Labels and drives may come in any order and from different sources, so they can be matched
    // only now. With no drives in s, a label of any letter fails here.
    for (auto& label : s.labels) {
        const char letter = label.first;
        if (std::none_of(s.drives.begin(), s.drives.end(), [&](const drive_setting& d) { return d.letter == letter; }))
            return bad("--label " + std::string(1, letter) + ": drive " + std::string(1, letter) + ": is not mapped");
    }
    // An empty drive list passes, which leaves room for the sample drives that usage_text
    // promises; once one drive is mapped, C: must be among them.
    if (!s.drives.empty() &&
        std::none_of(s.drives.begin(), s.drives.end(), [](const drive_setting& d) { return d.letter == 'C'; }))
        return bad("no drive C: is mapped; the system folder C:\\KORVANE lives there");
    for (const drive_setting& d : s.drives)
        if (d.letter == 'C' && !std::filesystem::is_directory(d.folder))
            return bad("drive C: holds the system folder C:\\KORVANE, so it must be a folder, not an archive");
    if (!s.script.empty() && !s.headless) return bad("--script drives the headless presenter: add --headless");
    return {};
}

// Works on what was read, so it has to run after all sources; a variable added before them would
// be replaced by a given one, but one given here is left untouched.
void add_default_environment(host_settings& s) {
    auto missing = [&](const char* name) {
        return std::none_of(s.environment.begin(), s.environment.end(), [&](const auto& e) { return e.first == name; });
    };
    if (missing("PATH")) s.environment.emplace_back("PATH", "C:\\KORVANE");
    if (missing("COMSPEC")) s.environment.emplace_back("COMSPEC", "C:\\COMMAND.COM");
}

// The defaults and ranges in this text are typed out, not taken from host_settings or the checks
// above, so a change to a limit such as the 3600 seconds of --run-limit has to be made here too.
std::string usage_text() {
    return "usage: korvane [options]\n"
           "  --drive L=DIR[,diskette[,size=S]]\n"
           "                            map drive L (A to P) to the host folder DIR; a diskette\n"
           "                            holds 1440K, or S: 360K, 720K, 1200K or 2880K\n"
           "  --drive L=IMAGE[,partition=N]\n"
           "                            map drive L to the FAT file system in a disk image: a\n"
           "                            diskette image, or partition N (default: the first FAT\n"
           "                            one) of a hard-disk image; L=NEW.IMA,diskette[,size=S]\n"
           "                            makes a blank formatted diskette image when there is none\n"
           "  --drive L=FILE            map drive L to an archive or CD image (ZIP, LHA, 7z, tar,\n"
           "                            ISO 9660 and more), read-only\n"
           "  --archive-bytes N         the most an archive drive's files may hold together\n"
           "                            (K, M or G after N; default 16G); larger files are left out\n"
           "  --archive-entries N       the most entries an archive drive reads (default 100000)\n"
           "  --label L=TEXT            volume label of drive L (at most 11 characters)\n"
           "  --screen WxHxC            640x480x16 (default), 640x400x2 or 640x200x2\n"
           "  --scale N                 window pixels per screen pixel, 1 to 8 (default: the largest\n"
           "                            whose window fits the display; a larger one is lowered)\n"
           "  --env NAME=VALUE          DOS environment (default PATH=C:\\KORVANE, COMSPEC=C:\\COMMAND.COM)\n"
           "  --launch run|record       run programs handed over, or only record them\n"
           "                            (default: run in a window, record headless)\n"
           "  --trash host|erase        deleting on a host folder drive moves what is deleted into\n"
           "                            the host's trash (default), or erases it on every drive\n"
           "  --run-limit N             headless: end a DOS program still running after N seconds,\n"
           "                            1 to 3600 (default 60); in a window it runs until it ends\n"
           "  --headless                no window; a session script drives the program\n"
           "  --script FILE             the session script, - for standard input\n"
           "  --settings FILE           read these settings from FILE, one a line, without dashes\n"
           "                            (after $XDG_CONFIG_HOME/korvane/settings, when it exists)\n"
           "  --version                 print the version\n"
           "  --help                    show this\n"
           "Without drives, a sample drive C: and a diskette A: are made in\n"
           "$XDG_DATA_HOME/korvane (or ~/.local/share/korvane).\n";
}

}  // namespace host
