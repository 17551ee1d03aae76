#pragma once
// Real DOS programs (.COM, .EXE, .BAT) run in DOSBox.
//
// For the run loop: `dosbox_program_runner(dos, options)` gives the
// dos_program_runner that run_loop calls for each program the shell handed
// over with `--launch run`. It takes the drives and the current drive and
// folder from the disk system as the shell left them, writes a DOSBox
// configuration whose [autoexec] mounts every mapped drive at its letter,
// enters the drive and folder, runs the program with its tail (a batch file
// through CALL, so the exit line after it still runs) and exits; then it
// starts DOSBox in its sandbox (dosbox_sandbox.h) and waits for it to end.
// After the mounts DOSBox is put in secure mode, so a program cannot mount
// more of the host; serial ports and IPX are off. The configuration and
// DOSBox's log go in a fresh private folder. It answers false with a sentence
// for the user when the program cannot run: DOSBox is not installed, the
// file is not a DOS program, a host folder cannot be mounted, no sandbox
// can be made, DOSBox failed.
//
// The command interpreter named by COMSPEC= is DOSBox's own: "/C COMMAND"
// runs COMMAND and exits; an empty tail (the Command line item) leaves the
// user at DOSBox's prompt until EXIT, in a window only: a headless run
// refuses it, as nobody could type EXIT there. DOSBox is ended when the
// host ends.
//
// Headless runs (and tests) use SDL's dummy video and audio drivers, so a
// real DOS program runs without a screen.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <vector>
#include "host/disk_system/disk_geometry.h"

#include "host/boot/run_loop.h"
#include "host/disk_system/disk_system.h"
#include "host/window_services/shell_calls.h"

namespace host {

struct dosbox_options {
    std::filesystem::path executable;   // empty: "dosbox" along the host's PATH
    bool headless = false;              // SDL's dummy video and audio drivers, no sound
    std::filesystem::path work_folder;  // where the configuration file goes; empty: the temporary folder
    int time_limit_seconds = 0;         // 0: wait as long as the program runs; else DOSBox is ended then
    std::filesystem::path sandbox;      // bubblewrap; empty: "bwrap" along the host's PATH
    std::string interpreter;            // COMSPEC='s value, e.g. C:\COMMAND.COM; empty: read from
                                        // the current machine's environment at each launch
    // Called about every 20 ms while DOSBox runs (the window is shown and
    // its events read); true once the user asked to end it, by closing the
    // window: DOSBox is then asked to end (SIGTERM), and ended (SIGKILL)
    // when it has not after `end_grace_seconds`.
    std::function<bool()> while_waiting;
    int end_grace_seconds = 5;
};

struct dosbox_drive {
    char letter;
    // The host folder mounted; for a disc image, its file.
    std::filesystem::path folder;
    bool diskette = false;
    std::string label;
    // A diskette of a set capacity, mounted with its figures so DOS
    // programs see the size the shell sees.
    std::optional<disk_geometry> size;
    // An ISO 9660 image, mounted with IMGMOUNT -t iso (read-only).
    bool disc_image = false;
    // A FAT disk image (folder names the file), mounted with IMGMOUNT: a
    // diskette's as -t floppy, a hard disk's as -t hdd with the geometry
    // its size gives (`image_bytes`). DOSBox writes it in place, unless
    // it is read-only; the drive reads it again afterwards.
    bool fat_image = false;
    bool read_only = false;
    std::uint64_t image_bytes = 0;
};

struct dosbox_launch {
    std::vector<dosbox_drive> drives;
    char drive = 'C';     // the current drive
    std::string folder;   // its current folder from the root, "DOCS\SUB" ("" the root)
    std::string program;  // as handed over: "GO.EXE", "C:\KORVANE\RUN.BAT"
    std::string tail;     // the command tail's text, a DOS program's leading blank included
};

// What the disk system and the request say should run.
dosbox_launch launch_of(const disk_system& dos, const launch_request& request);

// The configuration file's text; empty with `why` when the launch cannot be
// expressed safely (a quote or control character in a folder, a command
// with a line break, a file that is not a DOS program).
std::string dosbox_configuration(const dosbox_launch& launch, const dosbox_options& options, std::string& why);

// DOSBox gives host names that are not DOS names short names of its own,
// which need not be ours: the first part of the current folder, or of the
// program's path, that DOSBox would not find by our name ("C:\LONGNA~1"),
// or nothing. The interpreter (COMSPEC='s value) is DOSBox's own shell.
std::optional<std::string> name_dosbox_lacks(const dosbox_launch& launch, const std::string& interpreter);

// The name of what a launch runs as the user opened it: the program's own
// ("GO.EXE"), or for the interpreter (COMSPEC='s value) told "/C NAME" the
// file DOS runs for NAME in the current folder (HI.BAT for "/C HI"), or
// NAME itself when none is found there.
std::string name_of_what_runs(const dosbox_launch& launch, const std::string& interpreter);

// The DOSBox executable: `given` when it is there, else "dosbox" along PATH.
std::optional<std::filesystem::path> find_dosbox(const std::filesystem::path& given);

// Writes the configuration, runs DOSBox and waits; false with `why`. With
// a time limit DOSBox is ended once it has run that long: true, with `why`
// saying the program was stopped (the words follow its name).
bool run_in_dosbox(const dosbox_launch& launch, const dosbox_options& options, std::string& why);

// Archive drives run as the shell shows them: a disc image mounted as it
// is; any other archive on a copy of its tree unpacked for the run
// (archive_changes.h), whose files the program wrote are kept afterwards
// and the drive mapped again to show them.
dos_program_runner dosbox_program_runner(disk_system& dos, dosbox_options options);

}  // namespace host
