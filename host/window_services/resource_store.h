#pragma once
// The loaded resource file: load (110) and item (112) of the window services.
//
// `load` checks a whole file before it places anything: the header, every
// count against its limit, every offset and length against the data pool,
// every link of every tree. Only a file that passes is laid out in the
// services area of the machine, with its offsets turned into far addresses
// and its cell coordinates into pixels. A file that fails leaves the store as
// it was and gives one line saying why.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/machine/far_address.h"
#include "host/machine/machine.h"

namespace host {

// The character cell that coordinates in the file are counted in.
struct resource_cells {
    int width = 8;
    int height = 16;
};

enum resource_item_type : int {
    resource_tree = 0,
    resource_image = 4,
    resource_string = 5,
};

class resource_store {
public:
    // Checks `file` and lays it out in `m`'s services area. Nothing on
    // success; the reason on failure, when the store keeps what it had.
    std::optional<std::string> load(machine& m, std::span<const std::uint8_t> file, resource_cells cells);

    // 110: finds `name` as the disk system sees it (the name as given, then
    // each folder of the DOS environment's PATH), reads it through
    // interrupt 21h and loads it. The reason on failure.
    std::optional<std::string> load_from_search_path(machine& m, const std::string& name, resource_cells cells);

    bool loaded() const { return loaded_; }

    // 112: the far address of item `index` of `type`, 0 when there is none.
    far_address item(int type, int index) const;

    int tree_count() const { return int(trees_.size()); }
    int objects_in_tree(int tree) const;
    int string_count() const { return int(strings_.size()); }
    int image_count() const { return int(images_.size()); }

private:
    struct tree_place {
        far_address address;
        int count;
    };
    // The linear start of a block of `total` bytes in the services area:
    // ours again when the file fits it; the reason when none can be had.
    std::optional<std::string> take_region(machine& m, std::uint32_t total, std::uint32_t& start);

    bool loaded_ = false;
    std::uint32_t region_start_ = 0;  // linear start of our block in the services area
    std::uint32_t region_size_ = 0;
    std::vector<tree_place> trees_;
    std::vector<far_address> images_;
    std::vector<far_address> strings_;
};

// The places 110 (and 124) look for a file: the name itself, then, when it
// names neither a drive nor a folder, the name in each folder of the PATH
// value (folders separated by ';').
std::vector<std::string> search_path_candidates(const std::string& name, const std::string& path_value);

// The whole of a DOS file read through interrupt 21h (open, read, close), as
// the current program would read it; nothing when it cannot be opened or
// read, or is longer than `limit` bytes (then *too_large, when given, is set).
std::optional<std::vector<std::uint8_t>> read_dos_file(machine& m, const std::string& dos_path, std::uint32_t limit,
                                                       bool* too_large = nullptr);

// Prints "korvane: <reason>" on standard error and ends the host with exit
// code 3: the window services cannot run without their resource file.
[[noreturn]] void resource_failure_exit(const std::string& reason);

}  // namespace host
