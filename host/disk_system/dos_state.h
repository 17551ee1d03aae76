#pragma once
// What the DOS functions share: drives, current folders, handles and find
// areas per program, searches in progress, the console. Each function is one
// free function `void f(dos_state&, registers&)`, entered in the dispatch
// table by the add_*_functions of its file.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/disk_system/bios_console.h"
#include "host/disk_system/dos_path.h"
#include "host/disk_system/drive.h"
#include "host/disk_system/find_searches.h"
#include "host/disk_system/folder_watches.h"
#include "host/machine/machine.h"

namespace host {

struct drive_slot {
    std::unique_ptr<drive> disk;   // null: not mapped
    std::filesystem::path folder;  // or the image file
    bool image = false;
    int partition = 0;  // of a hard-disk image, as the setting gave it
    bool read_only = false;
    bool diskette = false;
    bool archive = false;        // an archive or disc image, read-only
    std::uint32_t capacity = 0;  // bytes of a diskette of a set size, 0 none
    std::string label;           // upper case, at most 11 characters
};

enum class handle_kind : std::uint8_t { unused, console_in, console_out, auxiliary, printer, file };

struct open_handle {
    handle_kind kind = handle_kind::unused;
    std::shared_ptr<drive_file> file;
};

constexpr std::size_t handles_per_program = 20;

// Handles 0-4: standard input, output, error, auxiliary and printer.
struct handle_table {
    handle_table();
    std::array<open_handle, handles_per_program> slots;
};

struct dos_state {
    explicit dos_state(machine& m) : m(m) {}

    machine& m;
    bios_console console;
    std::array<drive_slot, drive_count> drives;
    std::array<dos_path, drive_count> folders;            // current folder per drive
    int current = 2;                                      // current drive, 0 = A:
    std::map<std::uint16_t, handle_table> handles;        // by PSP
    std::map<std::uint16_t, far_address> transfer_areas;  // by PSP, set with 1Ah
    find_searches searches;
    folder_watches watches;         // folders followed for changes (EAh)
    bool trash_erases = false;      // `--trash erase`: no drive's deletes go to the host's trash
    std::uint8_t pending_scan = 0;  // second byte of an extended key read by 01h/07h/08h
    std::string console_input;      // rest of a line read through handle 0

    std::uint16_t psp() const { return m.current_psp(); }
    far_address transfer_area() const;
    handle_table& program_handles() { return handles[psp()]; }
    open_handle* handle(std::uint16_t number);
    drive* disk(int number) const;  // 0 = A:, null when unmapped

    // A DOS path in memory at `text`, parsed and its drive checked (error 15
    // when unmapped).
    struct resolved {
        drive* disk = nullptr;
        dos_location where;
    };
    dos_result<resolved> resolve(far_address text, path_use use);

    // Console through the interrupt table, so hooked vectors see it.
    std::uint16_t read_key();
    bool key_waiting();
    void put_char(char c);
};

// Keys up to Enter, echoed, with backspace, at most `longest` characters; no
// more keys ends the line as Enter would.
std::string read_console_line(dos_state& s, std::size_t longest);

using dos_function = void (*)(dos_state&, registers&);
using dos_table = std::array<dos_function, 256>;

void add_console_functions(dos_table& table);
void add_file_functions(dos_table& table);
void add_host_name_functions(dos_table& table);
// The lowest free handle of the running program (its number in `number`),
// or null when all are in use.
open_handle* free_handle(dos_state& s, std::uint16_t& number);
void add_folder_functions(dos_table& table);
void add_find_functions(dos_table& table);
void add_process_functions(dos_table& table);
void add_device_functions(dos_table& table);
void add_host_service_functions(dos_table& table);

}  // namespace host
