/*
 * Answers the machine's DOS and BIOS console interrupts and keeps the table of mapped drives
 * behind them. A trap on int 21h goes through call_dos to the function of AH, which works on the
 * one dos_state that the public methods here also read and change. Most public methods turn a
 * drive letter into an index and then look at that drive's slot, its current folder or its notes.
 * Mapping works at any time, but programs reach the drives through int 21h only once install has
 * set the vectors. The dos_state helpers at the end resolve paths and handles, and send console
 * traffic back through the interrupt table.
 */
#include "host/disk_system/disk_system.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

#include "host/disk_system/archive_drive.h"
#include "host/disk_system/dos_names.h"
#include "host/disk_system/dos_state.h"
#include "host/disk_system/drive_kinds.h"
#include "host/disk_system/dropped_items_drive.h"
#include "host/disk_system/fat/image_drive.h"
#include "host/disk_system/host_access.h"
#include "host/disk_system/host_folder_drive.h"

namespace host {

namespace {

// Takes either case, so 'c' and 'C' both give 2; -1 for a character that is no letter or lies past
// the last drive, which callers must check before indexing.
int drive_index(char letter) {
    int n = dos_names::upper(std::string(1, letter))[0] - 'A';
    return n >= 0 && n < drive_count ? n : -1;
}

// Cut to 11 characters, the length of a DOS volume label, before it is put in upper case.
std::string label_text(const std::string& label) { return dos_names::upper(label.substr(0, 11)); }

// Built once, at the first int 21h, and shared by every disk_system; a number claimed twice
// therefore shows up at that first call, not when the program starts.
const dos_table& functions() {
    static const dos_table table = [] {
        // Each file's functions are entered apart and then merged, so two
        // files that claim the same number stop the program at once instead
        // of the later one silently taking the number over.
        dos_table t{};
        for (auto add : {add_console_functions, add_file_functions, add_host_name_functions, add_folder_functions,
                         add_find_functions, add_process_functions, add_device_functions, add_host_service_functions}) {
            dos_table part{};
            add(part);
            for (std::size_t n = 0; n < part.size(); ++n) {
                if (!part[n]) continue;
                if (t[n]) {
                    std::fprintf(stderr, "korvane: disk function %02zXh is entered twice\n", n);
                    std::abort();
                }
                t[n] = part[n];
            }
        }
        return t;
    }();
    return table;
}

// One trap into DOS: the function of AH, or error 1 for one DOS does not
// have here. No exception leaves the trap.
void call_dos(dos_state& state, registers& r) {
    dos_function f = functions()[r.ah()];
    if (!f) {
        r.fail(dos_error::invalid_function);
        return;
    }
    // The program that trapped sees a C++ failure as an ordinary DOS error. bad_alloc has to be
    // caught first: it is a std::exception too, and the general handler would report it as access
    // denied.
    try {
        f(state, r);
    } catch (const std::bad_alloc&) {
        r.fail(dos_error::insufficient_memory);
    } catch (const std::exception&) {
        r.fail(dos_error::access_denied);
    }
}

}  // namespace

disk_system::disk_system(machine& m, std::vector<drive_setting> drives, archive_options archives)
    : machine_(m),
      state_(std::make_unique<dos_state>(m)),
      archives_(std::move(archives)),
      partials_(std::make_shared<partial_copies>()) {
    // Mapped in the order given, so a later setting for the same letter replaces an earlier one if
    // it opens. A failure is not fatal: its reason stays in notes_. archives_ and partials_ must
    // be set up before this loop, since map_drive hands them to each drive.
    for (auto& d : drives) map_drive(d);
    // Start on C: when it is there, else on the first mapped drive.
    state_->current = 2;
    if (!state_->disk(2))
        for (int n = 0; n < drive_count; ++n)
            if (state_->disk(n)) {
                state_->current = n;
                break;
            }
}

// The native handlers hold a bare pointer to the state, so they are unregistered before it goes.
// The program-end listener is replaced by one that does nothing instead of being erased, because
// erasing would shift the positions of listeners added after it.
disk_system::~disk_system() {
    if (!installed_) return;
    for (far_address entry : entries_) machine_.interrupts.unregister_native(entry);
    if (end_listener_ < machine_.on_program_end.size()) machine_.on_program_end[end_listener_] = [](std::uint16_t) {};
}

// May be called again: handlers and listener are registered the first time only, while the three
// vectors are set at every call, which takes them back from whatever replaced them.
void disk_system::install() {
    dos_state* s = state_.get();
    if (!installed_) {
        entries_[0] = machine_.interrupts.install_native([s](registers& r) { call_dos(*s, r); });
        entries_[1] = machine_.interrupts.install_native([s](registers& r) { s->console.video(r); });
        entries_[2] = machine_.interrupts.install_native([s](registers& r) { s->console.keyboard(r); });
        end_listener_ = machine_.on_program_end.size();
        // Both maps are keyed by PSP. Without this, a later program loaded at the same segment
        // would inherit the handles and transfer area of the one that ended.
        machine_.on_program_end.push_back([s](std::uint16_t psp) {
            s->handles.erase(psp);  // closes the program's files
            s->transfer_areas.erase(psp);
        });
        installed_ = true;
    }
    machine_.interrupts.set_vector(0x21, entries_[0]);
    machine_.interrupts.set_vector(0x10, entries_[1]);
    machine_.interrupts.set_vector(0x16, entries_[2]);
}

const std::string& disk_system::console_text() const { return state_->console.text(); }
void disk_system::push_key(std::uint16_t pc_key_code) { state_->console.push_key(pc_key_code); }
void disk_system::set_key_wait(std::function<bool()> wait) { state_->console.set_key_wait(std::move(wait)); }
void disk_system::set_console_echo(bool to_standard_output) { state_->console.set_echo(to_standard_output); }

// The new drive is opened before the slot is touched, so a failure leaves the old mapping whole.
// The notes are replaced either way, and after a failure they speak of the attempt, not of the
// drive still mapped.
bool disk_system::map_drive(const drive_setting& setting) {
    int n = drive_index(setting.letter);
    if (n < 0) return false;
    std::vector<std::string>& notes = notes_[std::size_t(n)];
    drive_opening d = open_drive(setting, archives_, partials_);
    notes = std::move(d.notes);
    if (!d.disk) return false;
    drive_slot& slot = state_->drives[std::size_t(n)];
    slot.disk = std::move(d.disk);
    slot.folder = setting.folder;
    slot.archive = d.kind == drive_kind::archive;
    slot.image = d.kind == drive_kind::disk_image;
    slot.partition = setting.partition;
    slot.read_only = d.read_only;
    slot.diskette = d.diskette;
    // Nonzero only for host folders, which is also how diskette_space tells a drive of set
    // capacity from the others.
    slot.capacity = d.kind == drive_kind::host_folder ? setting.capacity : 0;
    // An image keeps its own label; an archive's is the setting, else its
    // own; a folder's is the setting.
    slot.label = label_text(slot.disk->own_label().value_or(setting.label.empty() ? d.label : setting.label));
    // The old current folder may not exist on the new drive.
    state_->folders[std::size_t(n)].clear();
    return true;
}

// The journal is set before the sweep, since the drives share partials_. Drives mapped later get
// the same object through map_drive.
void disk_system::keep_partial_copies_journal(const std::filesystem::path& journal) {
    partials_->set_journal(journal);
    for (drive_slot& slot : state_->drives)
        if (auto* folder_drive = dynamic_cast<host_folder_drive*>(slot.disk.get()))
            folder_drive->sweep_partial_copies();
}

std::vector<std::string> disk_system::mapping_notes(char letter) const {
    int n = drive_index(letter);
    return n >= 0 ? notes_[std::size_t(n)] : std::vector<std::string>();
}

bool disk_system::archive(char letter) const {
    int n = drive_index(letter);
    return n >= 0 && state_->disk(n) && state_->drives[std::size_t(n)].archive;
}

// The pointer belongs to the drive's slot, so it must not be kept past a remapping or unmapping of
// the letter.
const archive_drive* disk_system::archive_drive_of(char letter) const {
    int n = drive_index(letter);
    if (n < 0 || !state_->disk(n) || !state_->drives[std::size_t(n)].archive) return nullptr;
    return dynamic_cast<const archive_drive*>(state_->disk(n));
}

bool disk_system::disk_image(char letter) const {
    int n = drive_index(letter);
    return n >= 0 && state_->disk(n) && state_->drives[std::size_t(n)].image;
}

std::optional<std::filesystem::path> disk_system::host_file_of(const std::string& text, std::string& why) const {
    auto where = parse_dos_path(text, state_->current, state_->folders, path_use::file);
    // A bare root such as "C:\" has no parts and is refused here too: it names no file.
    if (!where.ok() || where.value.parts.empty()) {
        why = "'" + text + "' is not a path DOS can name";
        return std::nullopt;
    }
    const drive_slot& slot = state_->drives[std::size_t(where.value.drive)];
    if (!slot.disk || !dynamic_cast<host_folder_drive*>(slot.disk.get())) {
        why = "it does not lie in a folder of the host";
        return std::nullopt;
    }
    std::filesystem::path host = slot.folder;
    dos_path prefix;
    // Each DOS name is translated by the drive with its whole path so far: for C:\GAMES\GAME.IMA
    // it is asked for GAMES, then for GAMES\GAME.IMA, and the host names it answers are joined to
    // the drive's folder.
    for (const std::string& part : where.value.parts) {
        prefix.push_back(part);
        std::string name = slot.disk->host_name(prefix);
        if (name.empty()) {
            why = "it is not there";
            return std::nullopt;
        }
        host /= name;
    }
    // Links that lead out of the drive lead nowhere.
    std::error_code ec;
    // Both sides are made canonical, because the drive's own folder may be reached through a link
    // and would then not match the file's real path as text.
    std::filesystem::path real = std::filesystem::canonical(host, ec),
                          root = std::filesystem::canonical(slot.folder, ec);
    if (ec || !within(real.string(), root.string())) {
        why = "it does not lie inside its drive";
        return std::nullopt;
    }
    return real;
}

// On failure the note is stored before unmapping, which leaves notes_ alone, so mapping_notes can
// still tell the reason afterwards.
std::string disk_system::read_image_again(char letter) {
    int n = drive_index(letter);
    auto* image = n >= 0 ? dynamic_cast<image_drive*>(state_->disk(n)) : nullptr;
    if (!image) return "the drive is not a disk image";
    if (std::string why = image->read_again(); !why.empty()) {
        notes_[std::size_t(n)] = {why};
        unmap_drive(letter);
        return why;
    }
    state_->drives[std::size_t(n)].label = label_text(image->own_label().value_or(""));
    return {};
}

std::string disk_system::format_image(char letter) {
    int n = drive_index(letter);
    auto* image = n >= 0 ? dynamic_cast<image_drive*>(state_->disk(n)) : nullptr;
    if (!image) return "the drive is not a disk image";
    // A failed format returns before the label and current folder are cleared, so both stay as
    // they were.
    if (std::string why = image->format(); !why.empty()) return why;
    state_->drives[std::size_t(n)].label.clear();
    state_->folders[std::size_t(n)].clear();
    return {};
}

bool disk_system::read_only(char letter) const {
    int n = drive_index(letter);
    return n >= 0 && state_->disk(n) && state_->drives[std::size_t(n)].read_only;
}

// Replaces whatever the letter held; a letter outside the drive range gives an empty list.
std::vector<std::string> disk_system::map_dropped_items(char letter, const std::vector<std::filesystem::path>& items) {
    int n = drive_index(letter);
    if (n < 0) return {};
    auto d = std::make_unique<dropped_items_drive>(items);
    // Taken before the drive is moved into its slot, which leaves `d` null.
    std::vector<std::string> names = d->dos_names();
    drive_slot& slot = state_->drives[std::size_t(n)];
    // Resets the whole slot, so no label, folder, capacity or flag of the previous drive carries
    // over.
    slot = {};
    slot.disk = std::move(d);
    state_->folders[std::size_t(n)].clear();
    return names;
}

// The current drive does not change even when it is the one removed; paths that rely on it then
// fail with invalid drive in resolve.
void disk_system::unmap_drive(char letter) {
    int n = drive_index(letter);
    if (n < 0) return;
    state_->drives[std::size_t(n)] = {};
    state_->folders[std::size_t(n)].clear();
}

void disk_system::erase_instead_of_trash(bool erase) { state_->trash_erases = erase; }

bool disk_system::mapped(char letter) const {
    int n = drive_index(letter);
    return n >= 0 && state_->disk(n);
}

bool disk_system::diskette(char letter) const {
    int n = drive_index(letter);
    return n >= 0 && state_->drives[std::size_t(n)].diskette;
}

// Empty as well when the drive fails to work out its space.
std::optional<disk_geometry> disk_system::diskette_space(char letter) const {
    int n = drive_index(letter);
    if (n < 0 || !state_->disk(n) || !state_->drives[std::size_t(n)].capacity) return std::nullopt;
    auto g = state_->disk(n)->space();
    if (!g.ok()) return std::nullopt;
    return g.value;
}

std::uint16_t disk_system::set_label(char letter, const std::string& label) {
    int n = drive_index(letter);
    if (n < 0) return dos_error::invalid_drive;
    // The disk is asked first and the slot's copy changes only when it accepts, so label() never
    // shows a name the disk refused. With no disk mapped, just the copy is set, and the next
    // map_drive overwrites it.
    drive_slot& slot = state_->drives[std::size_t(n)];
    if (slot.disk)
        if (std::uint16_t error = slot.disk->set_own_label(label_text(label))) return error;
    slot.label = label_text(label);
    return 0;
}

std::string disk_system::label(char letter) const {
    int n = drive_index(letter);
    return n >= 0 ? state_->drives[std::size_t(n)].label : std::string();
}

std::filesystem::path disk_system::folder(char letter) const {
    int n = drive_index(letter);
    return n >= 0 ? state_->drives[std::size_t(n)].folder : std::filesystem::path();
}

int disk_system::current_drive() const { return state_->current; }

std::string disk_system::current_folder(char letter) const {
    int n = drive_index(letter);
    return n >= 0 ? joined(state_->folders[std::size_t(n)]) : std::string();
}

// dos_state helpers.

handle_table::handle_table() {
    slots[0].kind = handle_kind::console_in;
    slots[1].kind = handle_kind::console_out;
    slots[2].kind = handle_kind::console_out;
    slots[3].kind = handle_kind::auxiliary;
    slots[4].kind = handle_kind::printer;
}

// Looked up at each call, so once a program's entry is erased its PSP is back on the default.
far_address dos_state::transfer_area() const {
    auto it = transfer_areas.find(psp());
    if (it != transfer_areas.end()) return it->second;
    return make_far(psp(), psp_layout::tail);  // DOS's default: the command tail area
}

// Null both for a number past the table and for a slot not in use, so callers need one check for a
// bad handle.
open_handle* dos_state::handle(std::uint16_t number) {
    if (number >= handles_per_program) return nullptr;
    open_handle& h = program_handles().slots[number];
    return h.kind == handle_kind::unused ? nullptr : &h;
}

// Checks the range itself, so callers may pass a number worked out from a register, such as BL -
// 1, and treat null as an invalid drive.
drive* dos_state::disk(int number) const {
    return number >= 0 && number < drive_count ? drives[std::size_t(number)].disk.get() : nullptr;
}

// Turns a path in the program's memory into a drive and the path on it. An empty, overlong or
// malformed path is reported before a missing drive. The drive pointer is borrowed from the slot
// and holds until that letter is remapped or unmapped.
dos_result<dos_state::resolved> dos_state::resolve(far_address text, path_use use) {
    using result = dos_result<resolved>;
    constexpr std::size_t longest = 260;
    // One character more than allowed is read, so that a path of 261 or longer is noticed and
    // refused instead of being cut to 260 and naming another file.
    std::string path = m.memory.read_string(text, longest + 1);
    if (path.empty() || path.size() > longest) return result::failure(dos_error::path_not_found);
    auto where = parse_dos_path(path, current, folders, use);
    if (!where.ok()) return result::failure(where.error);
    drive* d = disk(where.value.drive);
    if (!d) return result::failure(dos_error::invalid_drive);
    return result({d, std::move(where.value)});
}

// The low byte is the character and the high byte the scan code; the built-in console answers 0
// when no key came.
std::uint16_t dos_state::read_key() {
    registers r;
    r.ax = 0x0000;
    m.interrupts.int86(0x16, r);
    return r.ax;
}

bool dos_state::key_waiting() {
    registers r;
    r.ax = 0x0100;
    // Set beforehand, so a handler that leaves the flag alone reads as no key waiting.
    r.set_zero(true);
    m.interrupts.int86(0x16, r);
    return !r.zero();
}

void dos_state::put_char(char c) {
    registers r;
    // The cast keeps AH intact: where char is signed, E9h would widen to FFE9h and overwrite
    // function 0Eh, while with it AX is 0EE9h.
    r.ax = std::uint16_t(0x0E00 | std::uint8_t(c));
    r.bx = 0x0007;
    m.interrupts.int86(0x10, r);
}

}  // namespace host
