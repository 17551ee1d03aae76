#pragma once
// The disk-system call layer. Every request to the disk system (interrupt
// 21h) goes through dos_call, which loads the static register block, traps,
// and stores every register and the carry flag back. Wrappers set only the
// registers their function needs; the others keep what the previous call
// returned. No wrapper reports anything: after each call dos_error_flag() is
// 1 when the carry came back set, and AX then holds the DOS error code.
#include <cstdint>

#include "platform/far_memory.h"

// The register block, in the order AX, BX, CX, DX, DS, ES, SI, DI.
struct dos_register_block {
    std::uint16_t ax, bx, cx, dx, ds, es, si, di;
};
static_assert(sizeof(dos_register_block) == 16);

dos_register_block& dos_registers();
std::uint16_t& dos_error_flag();

void dos_call();
// AX = value, DS:DX = address, then dos_call.
void dos_call_address(std::uint16_t ax, far_address address);

// Result conventions: std::int16_t results are 1 on success and 0 on failure;
// std::uint16_t results are AX (or the register named) after the call, which
// is the error code when dos_error_flag() is 1.
void dos_set_dir(far_address path);                                          // 3Bh
std::uint16_t dos_get_drive();                                               // 19h, 0 = A:
std::uint16_t dos_set_drive(std::uint16_t drive);                            // 0Eh, -> number of drives
void dos_set_dta(far_address area);                                          // 1Ah
std::int16_t dos_find_first(far_address pattern, std::uint16_t attributes);  // 4Eh
std::int16_t dos_find_next();                                                // 4Fh
// E3h: how many entries find next would still give the search of the
// transfer area ("." and ".." not counted), in `count`; the search ends.
// 0 on a DOS without it, whose caller then counts with find next.
std::int16_t dos_count_rest(std::uint32_t* count);
// E4h: 0 when the folder at `path` can be searched, else the error a
// search of it would meet, told without reading it. 1 (invalid function)
// on a DOS without it.
std::uint16_t dos_check_folder(far_address path);
std::uint16_t dos_open(far_address name, std::uint16_t mode);                            // 3Dh -> handle
std::int16_t dos_close(std::uint16_t handle);                                            // 3Eh
std::uint16_t dos_read(std::uint16_t handle, std::uint16_t count, far_address buffer);   // 3Fh
std::uint16_t dos_write(std::uint16_t handle, std::uint16_t count, far_address buffer);  // 40h
std::uint16_t dos_create(far_address name, std::uint16_t attributes);                    // 3Ch -> handle
// E8h, of this DOS's own: up to `count` bytes from the position of handle
// `from` to that of `to`, copied in the host without passing through a
// buffer here; both move on by the bytes copied, the result.
// `destination_full` is 1 when the copy stopped short at a full disk (no
// error, as for 40h). A DOS without it answers error 1 (invalid function),
// and the caller copies through a buffer instead.
std::uint32_t dos_copy_handles(std::uint16_t from, std::uint16_t to, std::uint32_t count,
                               std::uint16_t& destination_full);
std::int16_t dos_make_dir(far_address path);  // 39h
// A copy of `original` made under `name`: E0h and E1h, which keep the
// original's host name where they can (docs/disk-system.md), or 3Ch and 39h
// on a DOS without them.
std::uint16_t dos_create_like(far_address original, far_address name, std::uint16_t attributes);  // -> handle
std::int16_t dos_make_dir_like(far_address original, far_address path);
std::int16_t dos_remove_dir(far_address path);                         // 3Ah
std::uint16_t dos_delete(far_address name);                            // 41h
std::uint16_t dos_rename(far_address old_name, far_address new_name);  // 56h
// The complete file `replacement` takes the place of `replaced`: E2h, in one
// step and under the host name `replaced` has, or on a DOS without it 41h on
// `replaced` and then 56h.
std::uint16_t dos_replace_file(far_address replacement, far_address replaced);
// EEh, of this DOS's own: a new file that is to have `name` (the
// original's host name kept as E0h keeps it), written aside under a name
// DOS does not list until dos_put_in_place gives it its own (`replace`:
// over the file of that name), read-only too when `attributes` say so, and
// closes it; closing it otherwise removes it. A DOS without them answers
// error 1 (invalid function).
std::uint16_t dos_create_aside(far_address original, far_address name, std::uint16_t attributes);  // -> handle
std::int16_t dos_put_in_place(std::uint16_t handle, bool replace, std::uint16_t attributes);
// E9h, of this DOS's own: a new link `name` holding the text of the link
// `original`, as a tree copy on the host makes it. 1/0; error 1 when the
// new link's drive keeps no links or it would lead out of that drive (and
// on a DOS without it), 5 when the name is taken.
std::int16_t dos_copy_link(far_address original, far_address name);
// E5h, of this DOS's own: the host's own name of what `path` names, in code
// page 437, into `out` of `size` bytes (terminated; a longer name is cut);
// -> the length of the whole name. 0, with `out` empty, when the drive keeps
// no host names, on an error, and on a DOS without it.
std::uint16_t dos_host_name(far_address path, char* out, std::uint16_t size);
// 43h: mode 0 reads, 1 writes `attributes`; -> CX, the attributes.
std::uint16_t dos_attributes(far_address name, std::uint16_t mode, std::uint16_t attributes);
void dos_set_file_time(std::uint16_t handle, std::uint16_t time, std::uint16_t date);  // 5701h
// 71A6h: the 52-byte file information of an open file (the volume serial
// number at 28, the file index at 44, high word first); 1/0.
std::int16_t dos_file_information(std::uint16_t handle, far_address record);
namespace file_information {
constexpr int size = 52, serial = 28, index_high = 44, index_low = 48;
}

// 48h: (size + 15) / 16 paragraphs, FFFFh when that exceeds 16 bits; -> the
// block as segment:0, or 0 when DOS refuses.
far_address dos_alloc(std::uint32_t size);
// The paragraphs dos_alloc asks for a size.
std::uint16_t dos_paragraphs_for(std::uint32_t size);
// The largest free block in bytes (asks for FFFFh paragraphs, which fails).
std::uint32_t dos_largest_block();
std::uint16_t dos_free(far_address block);  // 49h

// 4408h for a drive (0 default, 1 = A:): 1 when its medium is removable (a
// diskette), 0 when fixed or when the drive is not there (the flag then set).
std::int16_t dos_removable(std::uint16_t drive);
// ECh, of this DOS's own, for a drive (0 default, 1 = A:): 1 when it is
// write-protected (every write gives error 19), 0 when it may be written,
// is not there, or the DOS does not answer the function.
std::int16_t dos_write_protected(std::uint16_t drive);
// EBh, of this DOS's own: the host's trash. For a drive (0 default, 1 =
// A:): 1 when what is deleted on it goes into the host's trash, 0 when it
// is erased, is not there, or the DOS does not answer the function.
std::int16_t dos_goes_to_trash(std::uint16_t drive);
// Moves the file or folder `path` (with all it holds) into the host's
// trash: 0 done, else the error code: 1 where deleting erases (or the DOS
// has no such function), 1Fh when the host's trash refuses it, 5 for a
// read-only file, and the errors of the path.
constexpr std::uint16_t trash_refused_code = 0x1F;
std::uint16_t dos_move_to_trash(far_address path);
// 4Dh: the exit code of the program that ended last.
std::uint16_t dos_exit_code();

// The volume label of a drive (0 default, 1 = A:) through an extended FCB
// search (11h): empty when there is none, else exactly 11 characters with
// trailing blanks kept. `out` needs 12 bytes. Leaves the transfer area set
// to a buffer of this layer.
void dos_volume_label(std::uint16_t drive, char* out);
// 36h for a drive (0 default, 1 = A:): total and free bytes.
void dos_disk_space(std::uint16_t drive, std::uint32_t* total, std::uint32_t* free);
// The products dos_disk_space forms from the registers 36h returns: bytes per
// cluster = CX * AX in 16 bits, then DX and BX clusters times that in 32.
void dos_space_products(std::uint16_t ax, std::uint16_t bx, std::uint16_t cx, std::uint16_t dx, std::uint32_t* total,
                        std::uint32_t* free);

// Interrupt vectors (35h reads, 25h sets). The hosted machine runs one thread
// and no hardware interrupts, so "interrupts off" around a change is implied.
void hook_vector(std::uint8_t number, far_address* save_slot, far_address handler);
void unhook_vector(std::uint8_t number, const far_address* save_slot);

// The BIOS clock (interrupt 1Ah, function 00h): ticks since the clock
// started, 18.2 a second; 0 when no BIOS answers.
std::uint32_t bios_clock_ticks();
