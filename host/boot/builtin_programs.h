#pragma once
// The machine's own DOS programs, registered under their DOS names so that
// run next finds them (the run loop runs a registered program itself rather
// than hand it to DOSBox):
//
//   FORMAT.COM   the diskette formatter. Its command tail names the drive
//                ("A:"). It talks to the user only through DOS console
//                calls, so the shell's handlers can answer it unattended:
//                "Insert a diskette..." (a key, 08h), "Give the diskette a
//                volume label (Y/N)?" (a key, 01h) and, on Y, the label (a
//                line, 0Ah), then "Format another (Y/N)?" (a key, 08h).
//                Formatting empties the drive's folder through DOS calls
//                (so nothing outside it can be touched), or writes a fresh
//                file system over a diskette image, and sets its label.
//                Drives that are not diskettes are refused (exit code 1).
//   OUTPUT.COM   the output program. Its tail is a folder path and a
//                comma-separated list of names ("C:\DOCS\A.TXT,B.TXT"); each
//                text file goes to the host's print command (lp or lpr) when
//                there is one, else into the spool folder. Files with NUL
//                bytes are not text and are skipped with a message.
//
// `formatter_file_bytes` is what C:\KORVANE\FORMAT.COM holds on the drive so
// the search path finds it: a real, tiny DOS program that says it runs from
// the desktop only, for anyone who starts it in DOSBox.
#include <filesystem>
#include <string>
#include <vector>

#include "host/disk_system/disk_system.h"
#include "host/machine/machine.h"

namespace host {

constexpr const char* formatter_name = "FORMAT.COM";
constexpr const char* output_program_name = "OUTPUT.COM";

struct output_options {
    // The print command and its arguments, fed the text on standard input;
    // empty: lp or lpr along PATH, when there is one.
    std::vector<std::string> print_command;
    bool spool_only = false;             // never print (tests, headless runs)
    std::filesystem::path spool_folder;  // made when first needed
};

program_entry formatter_program(disk_system& dos);
program_entry output_program(output_options options);
std::string formatter_file_bytes();
// Such a program for any of the machine's own programs, naming it.
std::string desktop_only_program_bytes(const std::string& name);

// Registers both under their DOS names.
void register_builtin_programs(machine& m, disk_system& dos, output_options options);

}  // namespace host
