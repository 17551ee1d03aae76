/*
 * Sends an operation to the graphics services by filling the control list and trapping with the
 * address of the parameter block, through which the five lists are found.
 */
#include "platform/graphics_calls.h"

#include "host/machine/machine.h"
#include "platform/far_memory.h"
#include "platform/platform_storage.h"

gs_call_lists& gs_lists() { return platform_data().gs; }

void gs_restore_lists() {
    gs_call_lists& l = gs_lists();
    l.block = {far_address_of(l.control), far_address_of(l.integer_in), far_address_of(l.point_in),
               far_address_of(l.integer_out), far_address_of(l.point_out)};
}

void gs_call(std::uint16_t opcode, std::uint16_t points, std::uint16_t integers) {
    gs_call_lists& l = gs_lists();
    // A fresh data segment starts with the block zero-filled: point it at the
    // default lists before the first call.
    if (l.block.control == 0) gs_restore_lists();
    l.control[0] = std::int16_t(opcode);
    l.control[1] = std::int16_t(points);
    l.control[3] = std::int16_t(integers);
    l.control[6] = l.handle;
    host::registers r;
    r.cx = 0x473;
    r.ds = near_segment();
    // Only the offset is passed, paired with DS, so the block must lie in the data segment.
    r.dx = host::far_offset(far_address_of(&l.block));
    host::int86(0xEF, r);
}

void gs_set_raster(unsigned slot, far_address descriptor) {
    std::int16_t* at = gs_lists().control + (slot ? 9 : 7);
    // Offset first, then segment: 0x12340010 is stored as 0x0010, 0x1234.
    at[0] = std::int16_t(descriptor & 0xFFFF);
    at[1] = std::int16_t(descriptor >> 16);
}
