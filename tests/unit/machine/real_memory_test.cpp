/*
 * Checks how segment and offset pairs map to the one megabyte of emulated memory, and how values
 * are stored there. Accesses that do not fit completely below the end are refused: pointers come
 * back null, writes return false and reads give 0.
 */
#include <gtest/gtest.h>

#include "host/machine/real_memory.h"

namespace host {
namespace {

// A linear address is segment * 16 + offset, and the normal form keeps the offset below 16:
// 1234:0010 is 12340h + 10h = 12350h, which comes back as 1235:0000.
TEST(far_address, linear_and_normalised_forms) {
    struct row {
        far_address a;
        std::uint32_t linear;
        far_address normal;
    };
    const row rows[] = {
        {make_far(0x0000, 0x0000), 0x00000, make_far(0x0000, 0)},
        {make_far(0x1234, 0x0010), 0x12350, make_far(0x1235, 0)},
        {make_far(0xA000, 0x0001), 0xA0001, make_far(0xA000, 1)},
        {make_far(0xFFFF, 0x000F), 0xFFFFF, make_far(0xFFFF, 0xF)},
    };
    for (auto& r : rows) {
        EXPECT_EQ(linear_of(r.a), r.linear);
        EXPECT_EQ(far_of_linear(r.linear), r.normal);
    }
}

TEST(real_memory, refuses_addresses_outside_the_megabyte) {
    real_memory m;
    EXPECT_NE(m.pointer(make_far(0xFFFF, 0x000F), 1), nullptr);
    EXPECT_EQ(m.pointer(make_far(0xFFFF, 0x000F), 2), nullptr);  // runs past 1 MiB
    EXPECT_EQ(m.pointer(make_far(0xFFFF, 0x0010), 1), nullptr);  // the wrap-around area
    EXPECT_FALSE(m.write16(make_far(0xFFFF, 0x000F), 0x1234));
    // Only two of the four bytes lie below the limit, and the read gives 0 instead of a partial
    // value.
    EXPECT_EQ(m.read32(make_far(0xFFFF, 0x000E)), 0u);
    int outside = 0;
    EXPECT_FALSE(m.far_of(&outside).has_value());
    EXPECT_FALSE(m.far_of(m.base() + real_memory_size).has_value());
    EXPECT_EQ(m.far_of(m.base() + 0x12345).value(), make_far(0x1234, 5));
}

TEST(real_memory, little_endian_values_and_strings) {
    real_memory m;
    m.write32(0x00100000 >> 4, 0x11223344);  // any address: segment 0x0010:0
    // The shifted constant is 00010000h, or 0001:0000, which is the same byte as 0000:0010. The
    // bytes from there are 44 33 22 11, so the word two further on is 1122h.
    EXPECT_EQ(m.read8(make_far(0, 0x10)), 0x44);
    EXPECT_EQ(m.read16(make_far(0, 0x12)), 0x1122);
    EXPECT_TRUE(m.write_string(make_far(0x100, 0), "TARVEN"));
    EXPECT_EQ(m.read_string(make_far(0x100, 0)), "TARVEN");
    EXPECT_EQ(m.read_string(make_far(0x100, 0), 3), "TAR");
    // Four bytes remain from FFFF:000C to the end, too few for the eight characters.
    EXPECT_FALSE(m.write_string(make_far(0xFFFF, 0x0C), "TOO LONG"));
}

}  // namespace
}  // namespace host
