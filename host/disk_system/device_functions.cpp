// Device control (44h). Only 08h is answered: whether a drive's medium is
// removable, which is how a program learns that a drive is a diskette.
// ECh, of this DOS's own: whether a drive is write-protected.
#include "host/disk_system/dos_state.h"

namespace host {

namespace {

constexpr std::uint8_t is_removable = 0x08;

void device_control(dos_state& s, registers& r) {  // 44h
    if (r.al() != is_removable) return r.fail(dos_error::invalid_function);
    // BL: 0 the current drive, 1 = A:.
    int number = r.bl() == 0 ? s.current : r.bl() - 1;
    if (!s.disk(number)) return r.fail(dos_error::invalid_drive);
    r.ax = s.drives[std::size_t(number)].diskette ? 0 : 1;  // 0 removable, 1 fixed
    r.succeed();
}

// ECh: DL the drive (0 the current one, 1 = A:); AX = 1 when every write to
// it gives error 19 (an archive, a disc image, a read-only disk image), 0
// otherwise. A DOS program learns it only by writing; the desktop asks
// first, so a drop or the trash is refused before anything is counted or
// confirmed.
void write_protected(dos_state& s, registers& r) {
    int number = r.dl() == 0 ? s.current : r.dl() - 1;
    if (!s.disk(number)) return r.fail(dos_error::invalid_drive);
    r.ax = s.drives[std::size_t(number)].read_only ? 1 : 0;
    r.succeed();
}

}  // namespace

void add_device_functions(dos_table& t) {
    t[0x44] = device_control;
    t[0xEC] = write_protected;
}

}  // namespace host
