#pragma once
// The shell's own files in C:\KORVANE\ and the embedded default drives.
//
// At every start the host writes each system file that is missing from the
// system folder, never overwriting one that is there (a saved KORVANE.INF
// survives), with one exception: a whole resource file of an earlier
// Korvane, with fewer free strings than this one's, cannot serve this
// program (its newer alerts and lines would come out empty), so it is
// replaced and kept beside as KORVANE.OLD. A damaged one stays, and the
// start then says so. The files come as (name, bytes) pairs: those built into the
// binary, and those shipped in a folder `system` next to the executable
// (the build puts the compiled resource and icon files there).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/disk_system/disk_system.h"

namespace host {

struct system_file {
    std::string name;  // DOS name, upper case: KORVANE.RSC
    std::vector<std::uint8_t> bytes;
};

// The names the shell looks for in its system folder.
const std::vector<std::string>& system_file_names();

// The files of `system_file_names` found in `folder` (the one shipped next
// to the executable); missing ones are left out.
std::vector<system_file> system_files_in(const std::filesystem::path& folder);

// Creates the system folder when needed and writes the missing files; a
// file that exists is left alone but for an earlier resource file (above).
// Names of files written go to `written`, of earlier ones replaced also to
// `replaced`. False with a reason when the folder or a file cannot be written.
bool install_system_files(const std::filesystem::path& system_folder, const std::vector<system_file>& files,
                          std::vector<std::string>* written, std::string* error,
                          std::vector<std::string>* replaced = nullptr);

// Whether `existing` is a whole resource file of the same format as `built`
// with fewer free strings: one an earlier Korvane wrote.
bool superseded_resource_file(const std::vector<std::uint8_t>& existing, const std::vector<std::uint8_t>& built);

// The host folder of C:\KORVANE on a drive C: folder: an existing entry
// whose name is KORVANE in any case, else KORVANE.
std::filesystem::path system_folder_on(const std::filesystem::path& drive_c);

// The drives of the embedded default under `data_folder` (…/korvane): C:
// with a few sample folders and files, made on the first run, and a
// diskette A:. False with a reason when they cannot be made.
bool make_default_drives(const std::filesystem::path& data_folder, std::vector<drive_setting>& drives,
                         std::string* error);

// $XDG_DATA_HOME/korvane, else ~/.local/share/korvane; empty when neither
// is known.
std::filesystem::path default_data_folder();

}  // namespace host
