/*
 * Turns disk-system requests into register loads around one shared block. A wrapper fills the
 * registers its function needs, dos_call copies the block into the machine, raises interrupt 21h
 * and copies everything back, and the wrapper picks its result from the block. Since the block and
 * the error flag are shared, a result or error has to be read before the next wrapper runs. Some
 * functions fall back to standard DOS calls when the first one answers invalid function.
 */
#include "platform/dos_calls.h"

#include "host/machine/machine.h"
#include "platform/platform_storage.h"
#include "platform/text.h"

dos_register_block& dos_registers() { return platform_data().dos_registers; }
std::uint16_t& dos_error_flag() { return platform_data().dos_error_flag; }

void dos_call() {
    dos_register_block& block = dos_registers();
    host::registers r;
    r.ax = block.ax;
    r.bx = block.bx;
    r.cx = block.cx;
    r.dx = block.dx;
    r.ds = block.ds;
    r.es = block.es;
    r.si = block.si;
    r.di = block.di;
    bool handled = host::int86(0x21, r);
    // Must come before the registers are copied back, so that wrappers see a missing disk system
    // as an ordinary DOS error, and those with a fallback take it.
    if (!handled) r.fail(1);  // no disk system behind the vector: an invalid function
    // Copied back on failure too: AX then carries the error code that the wrappers return or
    // compare.
    block = {r.ax, r.bx, r.cx, r.dx, r.ds, r.es, r.si, r.di};
    dos_error_flag() = r.carry() ? 1 : 0;
}

// Overwrites AX, DS and DX only. Wrappers load BX, CX or ES:DI beforehand, because the trap
// happens inside this call.
void dos_call_address(std::uint16_t ax, far_address address) {
    dos_register_block& block = dos_registers();
    block.ax = ax;
    block.ds = host::far_segment(address);
    block.dx = host::far_offset(address);
    dos_call();
}

namespace {
std::int16_t succeeded() { return dos_error_flag() ? 0 : 1; }
}  // namespace

void dos_set_dir(far_address path) { dos_call_address(0x3B00, path); }

std::uint16_t dos_get_drive() {
    dos_registers().ax = 0x1900;
    dos_call();
    return dos_registers().ax & 0xFF;
}

// Drives count from 0 = A: here, as dos_get_drive returns them, while dos_removable and its
// neighbours take 0 as the default drive and 1 as A:.
std::uint16_t dos_set_drive(std::uint16_t drive) {
    dos_registers().ax = 0x0E00;
    dos_registers().dx = drive & 0xFF;
    dos_call();
    return dos_registers().ax & 0xFF;
}

void dos_set_dta(far_address area) { dos_call_address(0x1A00, area); }

// The entry found is written to the transfer area, so dos_set_dta has to come first. dos_find_next
// continues from what the search left in that area.
std::int16_t dos_find_first(far_address pattern, std::uint16_t attributes) {
    dos_registers().cx = attributes;
    dos_call_address(0x4E00, pattern);
    return succeeded();
}

std::int16_t dos_find_next() {
    dos_registers().ax = 0x4F00;
    dos_call();
    return succeeded();
}

// On failure count is left untouched, so it may be used only after a result of 1.
std::int16_t dos_count_rest(std::uint32_t* count) {
    dos_registers().ax = 0xE300;
    dos_call();
    if (dos_error_flag()) return 0;
    *count = std::uint32_t(dos_registers().dx) << 16 | dos_registers().ax;
    return 1;
}

std::uint16_t dos_check_folder(far_address path) {
    dos_call_address(0xE400, path);
    return dos_error_flag() ? dos_registers().ax : 0;
}

// The mode goes into AL: mode 2 gives AX = 3D02h. The result is a handle or an error code, and
// only dos_error_flag tells them apart.
std::uint16_t dos_open(far_address name, std::uint16_t mode) {
    dos_call_address(std::uint16_t(0x3D00 | (mode & 0xFF)), name);
    return dos_registers().ax;
}

std::int16_t dos_close(std::uint16_t handle) {
    dos_registers().ax = 0x3E00;
    dos_registers().bx = handle;
    dos_call();
    return succeeded();
}

// A result smaller than count without an error means that the end of the file was reached.
std::uint16_t dos_read(std::uint16_t handle, std::uint16_t count, far_address buffer) {
    dos_registers().bx = handle;
    dos_registers().cx = count;
    dos_call_address(0x3F00, buffer);
    return dos_registers().ax;
}

std::uint16_t dos_write(std::uint16_t handle, std::uint16_t count, far_address buffer) {
    dos_registers().bx = handle;
    dos_registers().cx = count;
    dos_call_address(0x4000, buffer);
    return dos_registers().ax;
}

std::uint32_t dos_copy_handles(std::uint16_t from, std::uint16_t to, std::uint32_t count,
                               std::uint16_t& destination_full) {
    dos_register_block& block = dos_registers();
    block.ax = 0xE800;
    block.bx = from;
    block.cx = to;
    // The 32-bit count travels as SI:DI, so 12000h bytes go as SI = 1 and DI = 2000h.
    block.si = std::uint16_t(count >> 16);
    block.di = std::uint16_t(count);
    dos_call();
    // CX carried the destination handle into the call, so after an error it cannot be read as the
    // disk-full mark and 0 is given instead.
    destination_full = dos_error_flag() ? 0 : block.cx;
    return dos_error_flag() ? 0 : (std::uint32_t(block.dx) << 16) | block.ax;
}

std::uint16_t dos_create(far_address name, std::uint16_t attributes) {
    dos_registers().cx = attributes;
    dos_call_address(0x3C00, name);
    return dos_registers().ax;
}

std::int16_t dos_make_dir(far_address path) {
    dos_call_address(0x3900, path);
    return succeeded();
}

namespace {
constexpr std::uint16_t invalid_function = 1;

// ES:DI = the original, for E0h and E1h.
void set_original(far_address original) {
    dos_registers().es = far_segment_of(original);
    dos_registers().di = std::uint16_t(original & 0xFFFF);
}
}  // namespace

std::uint16_t dos_create_like(far_address original, far_address name, std::uint16_t attributes) {
    set_original(original);
    dos_registers().cx = attributes;
    dos_call_address(0xE000, name);
    // Only error 1 leads to the plain create; any other error, such as access denied, goes to the
    // caller. After the fallback, AX and the error flag belong to the second call.
    if (dos_error_flag() && dos_registers().ax == invalid_function) return dos_create(name, attributes);
    return dos_registers().ax;
}

std::int16_t dos_make_dir_like(far_address original, far_address path) {
    set_original(original);
    dos_call_address(0xE100, path);
    if (dos_error_flag() && dos_registers().ax == invalid_function) return dos_make_dir(path);
    return succeeded();
}

std::int16_t dos_remove_dir(far_address path) {
    dos_call_address(0x3A00, path);
    return succeeded();
}

std::uint16_t dos_delete(far_address name) {
    dos_call_address(0x4100, name);
    return dos_registers().ax;
}

std::uint16_t dos_rename(far_address old_name, far_address new_name) {
    dos_registers().es = host::far_segment(new_name);
    dos_registers().di = host::far_offset(new_name);
    dos_call_address(0x5600, old_name);
    return dos_registers().ax;
}

std::uint16_t dos_create_aside(far_address original, far_address name, std::uint16_t attributes) {
    set_original(original);
    dos_registers().cx = attributes;
    dos_call_address(0xEE00, name);
    return dos_registers().ax;
}

std::int16_t dos_put_in_place(std::uint16_t handle, bool replace, std::uint16_t attributes) {
    dos_register_block& block = dos_registers();
    block.ax = replace ? 0xEE02 : 0xEE01;
    block.bx = handle;
    block.cx = attributes;
    dos_call();
    return succeeded();
}

std::int16_t dos_copy_link(far_address original, far_address name) {
    set_original(original);
    dos_call_address(0xE900, name);
    return succeeded();
}

// Success, or an error other than 1, ends the work after the first call. The fallback deletes
// first because the DOS rename does not overwrite an existing file. If the delete fails, the
// rename is not tried; once it has succeeded, the contents exist only under the replacement's name
// until the rename is done.
std::uint16_t dos_replace_file(far_address replacement, far_address replaced) {
    set_original(replaced);
    dos_call_address(0xE200, replacement);
    if (!dos_error_flag() || dos_registers().ax != invalid_function) return dos_registers().ax;
    dos_delete(replaced);
    if (dos_error_flag()) return dos_registers().ax;
    return dos_rename(replacement, replaced);
}

std::uint16_t dos_host_name(far_address path, char* out, std::uint16_t size) {
    if (size == 0) return 0;
    // Emptied before the call, so an error leaves a valid empty string. With size 0 there is no
    // room even for that, and out is not touched.
    out[0] = 0;
    // Used here just to load ES:DI, which for this function is the output buffer.
    set_original(far_address_of(out));
    dos_registers().cx = size;
    dos_call_address(0xE500, path);
    return dos_error_flag() ? 0 : dos_registers().ax;
}

// CX is returned whatever happened, so dos_error_flag decides whether it holds attributes.
std::uint16_t dos_attributes(far_address name, std::uint16_t mode, std::uint16_t attributes) {
    dos_registers().cx = attributes;
    dos_call_address(std::uint16_t(0x4300 | (mode & 0xFF)), name);
    return dos_registers().cx;
}

void dos_set_file_time(std::uint16_t handle, std::uint16_t time, std::uint16_t date) {
    dos_register_block& block = dos_registers();
    block.ax = 0x5701;
    block.bx = handle;
    block.cx = time;
    block.dx = date;
    dos_call();
}

std::int16_t dos_file_information(std::uint16_t handle, far_address record) {
    dos_registers().bx = handle;
    dos_call_address(0x71A6, record);
    return succeeded();
}

// A size whose paragraphs do not fit 16 bits (FFFFFFFFh among them) asks for
// FFFFh paragraphs, which no conventional memory can give, so the request
// fails rather than succeeding with a block cut down to the low 16 bits.
std::uint16_t dos_paragraphs_for(std::uint32_t size) {
    // Added in 64 bits because FFFFFFFFh + 15 would wrap to 14 in 32 bits and ask for 0
    // paragraphs. A size of 17 gives 32 / 16 = 2 paragraphs.
    std::uint64_t paragraphs = (std::uint64_t(size) + 15) / 16;
    return paragraphs > 0xFFFF ? 0xFFFF : std::uint16_t(paragraphs);
}

far_address dos_alloc(std::uint32_t size) {
    dos_registers().ax = 0x4800;
    dos_registers().bx = dos_paragraphs_for(size);
    dos_call();
    return dos_error_flag() ? 0 : far_from_segment(dos_registers().ax);
}

// DOS answers the refused request with the largest free block in BX, so BX = 1000h means 65536
// bytes. Nothing is allocated, and the error flag stays at 1 after this call although the result
// is good.
std::uint32_t dos_largest_block() {
    dos_registers().ax = 0x4800;
    dos_registers().bx = 0xFFFF;
    dos_call();
    return std::uint32_t(dos_registers().bx) * 16u;
}

std::uint16_t dos_free(far_address block) {
    dos_registers().ax = 0x4900;
    dos_registers().es = host::far_segment(block);
    dos_call();
    return dos_registers().ax;
}

std::int16_t dos_removable(std::uint16_t drive) {
    dos_registers().ax = 0x4408;
    dos_registers().bx = drive & 0xFF;
    dos_call();
    // AX = 0 means removable, but a failed call must not count as such, so the flag is tested as
    // well.
    return !dos_error_flag() && dos_registers().ax == 0 ? 1 : 0;
}

std::int16_t dos_write_protected(std::uint16_t drive) {
    dos_registers().ax = 0xEC00;
    dos_registers().dx = drive & 0xFF;
    dos_call();
    return !dos_error_flag() && dos_registers().ax == 1 ? 1 : 0;
}

std::int16_t dos_goes_to_trash(std::uint16_t drive) {
    dos_registers().ax = 0xEB00;
    dos_registers().dx = drive & 0xFF;
    dos_call();
    return !dos_error_flag() && dos_registers().ax == 1 ? 1 : 0;
}

std::uint16_t dos_move_to_trash(far_address path) {
    dos_call_address(0xEB01, path);
    return dos_error_flag() ? dos_registers().ax : 0;
}

// AL is the exit code; AH tells how the program ended and is masked off.
std::uint16_t dos_exit_code() {
    dos_registers().ax = 0x4D00;
    dos_call();
    return dos_registers().ax & 0xFF;
}

void dos_volume_label(std::uint16_t drive, char* out) {
    platform_storage& p = platform_data();
    // A file search that is under way elsewhere needs its own transfer area set again before its
    // next dos_find_next.
    dos_set_dta(far_address_of(p.label_area));
    std::uint8_t* fcb = p.label_fcb;
    fill_bytes(sizeof p.label_fcb, 0, fcb);
    fcb[0] = 0xFF;  // extended control block
    fcb[6] = 0x08;  // attribute: volume label
    fcb[7] = std::uint8_t(drive);
    // Eight name and three extension characters, all wildcards, so whatever label the drive has
    // matches.
    fill_bytes(11, '?', fcb + 8);
    dos_call_address(0x1100, far_address_of(fcb));
    // The FCB functions report through AL, FFh meaning not found, so the error flag is not
    // consulted here.
    if ((dos_registers().ax & 0xFF) == 0xFF) {
        out[0] = 0;
        return;
    }
    // The result has the same layout as the extended block: seven bytes of prefix and one drive
    // byte come before the name, hence the 8.
    copy_bytes(11, p.label_area + 8, out);
    out[11] = 0;
}

// With AX = 8 sectors of CX = 512 bytes, a cluster is 4096 bytes, and DX = 1000 clusters make a
// total of 4096000. Two 16-bit factors always fit the 32-bit products.
void dos_space_products(std::uint16_t ax, std::uint16_t bx, std::uint16_t cx, std::uint16_t dx, std::uint32_t* total,
                        std::uint32_t* free) {
    auto cluster = std::uint16_t(cx * ax);
    *total = std::uint32_t(dx) * cluster;
    *free = std::uint32_t(bx) * cluster;
}

void dos_disk_space(std::uint16_t drive, std::uint32_t* total, std::uint32_t* free) {
    dos_registers().ax = 0x3600;
    dos_registers().dx = drive & 0xFF;
    dos_call();
    const dos_register_block& r = dos_registers();
    // AX = FFFFh: no such drive. BX, CX and DX then hold what an earlier
    // call left, so the products would be figures of nothing.
    if (r.ax == 0xFFFF) {
        *total = *free = 0;
        return;
    }
    dos_space_products(r.ax, r.bx, r.cx, r.dx, total, free);
}

// The old vector is fetched in ES:BX and saved before the new one is set, so the slot is already
// filled when the handler first runs and can be chained to. For number 24h the two calls are 3524h
// and 2524h.
void hook_vector(std::uint8_t number, far_address* save_slot, far_address handler) {
    dos_registers().ax = std::uint16_t(0x3500 | number);
    dos_call();
    *save_slot = host::make_far(dos_registers().es, dos_registers().bx);
    dos_call_address(std::uint16_t(0x2500 | number), handler);
}

// The slot must be one that hook_vector filled for the same number. Handlers stacked on one vector
// have to be removed in reverse order, or a removed one is put back.
void unhook_vector(std::uint8_t number, const far_address* save_slot) {
    dos_call_address(std::uint16_t(0x2500 | number), *save_slot);
}

// Uses registers of its own, so the shared block and the error flag of the last disk call survive.
// CX is the high half: CX = 1 and DX = 10h give 65552 ticks.
std::uint32_t bios_clock_ticks() {
    host::registers r;
    r.ax = 0x0000;
    if (!host::int86(0x1A, r)) return 0;
    return std::uint32_t(r.cx) << 16 | r.dx;
}
