#pragma once
// Host settings: from a small settings file and from the command line, the
// command line winning. Every option may stand in the file, one a line,
// without its dashes ("drive C=/srv/dos", "headless"); '#' starts a comment.
//
//   --drive L=DIR[,diskette[,size=S]]   map drive L (A to P) to a host folder;
//                              a diskette holds 1440K unless S says otherwise
//   --drive L=IMAGE[,partition=N]       map drive L to the FAT file system in
//                              a disk image (a partition of a hard-disk one);
//                              L=NEW.IMA,diskette[,size=S] makes a blank one
//   --drive L=FILE             map drive L to an archive or disc image, read-only
//   --archive-bytes N          the most an archive's files may hold together
//   --archive-entries N        the most entries of an archive read
//   --label L=TEXT             volume label of drive L
//   --screen WxHxC             640x480x16 (default), 640x400x2, 640x200x2
//   --scale N                  window pixels a screen pixel (1 to 8, default: the largest that fits)
//   --env NAME=VALUE           DOS environment (PATH and COMSPEC have defaults)
//   --launch run|record        what becomes of programs handed over
//   --trash host|erase         deleting on a host folder drive moves into the
//                              host's trash (default), or erases everywhere
//   --run-limit N              headless: seconds a DOS program may run (default 60)
//   --headless                 no window: a session script drives the program
//   --script FILE              the script ('-': standard input)
//   --settings FILE            read settings from FILE first
//
// The user's own settings file in the XDG configuration folder is read
// before all of them.
//   --version                  print the version
//   --help                     say all this
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/disk_system/disk_system.h"
#include "host/graphics_services/workstation.h"

namespace host {

enum class launch_mode { run, record };

struct host_settings {
    std::vector<drive_setting> drives;  // by letter, as given
    // Letters mapped by the source being read (one settings file, or the
    // command line): a later source replaces a drive, the same one may not
    // give a letter twice.
    std::string drive_letters_given;
    std::vector<std::pair<char, std::string>> labels;
    archive_limits archives;
    screen_mode screen{640, 480, 16};
    std::optional<int> scale;                                      // default: the largest that fits the display
    std::vector<std::pair<std::string, std::string>> environment;  // names upper case
    std::optional<launch_mode> launch;                             // default: run in a window, record headless
    // Headless, nobody can end a DOS program that waits for a key: DOSBox
    // is ended after this long. A window has no limit.
    int run_limit_seconds = 60;
    // `--trash erase`: deleting erases on every drive, never the host's trash.
    bool trash_erases = false;
    bool headless = false;
    std::string script;  // empty: none
    std::optional<std::filesystem::path> settings_file;
    bool help = false;
    bool version = false;

    launch_mode launch_or_default() const { return launch.value_or(headless ? launch_mode::record : launch_mode::run); }
};

struct settings_outcome {
    bool ok = true;
    std::string error;  // one line, for standard error
};

// Reads the command line (argv[0] skipped) into `settings`. The user's
// settings file (user_settings_file, when it exists) is read first, then a
// `--settings` file, then the rest of the command line, each later source
// winning over an earlier one.
settings_outcome read_command_line(int argc, char** argv, host_settings& settings);

// $XDG_CONFIG_HOME/korvane/settings, else ~/.config/korvane/settings; empty
// when neither variable is set.
std::filesystem::path user_settings_file();

// One setting as the file or the command line gives it: `name` without dashes.
settings_outcome apply_setting(const std::string& name, const std::optional<std::string>& value,
                               host_settings& settings);
settings_outcome read_settings_file(const std::filesystem::path& file, host_settings& settings);

// What is left to check once everything is read: labels of mapped drives,
// a drive C: for the system folder, a script only with --headless.
settings_outcome check_settings(const host_settings& settings);

// PATH=C:\KORVANE and COMSPEC=C:\COMMAND.COM unless given.
void add_default_environment(host_settings& settings);

std::string usage_text();

}  // namespace host
