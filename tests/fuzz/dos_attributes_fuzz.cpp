// A user.DOSATTRIB value as any program may have stored it. A value that
// reads as ours is "0x" and hex digits (a NUL after them or not), and gives
// only the bits kept there (hidden, system, archive), those of its last two
// digits; what we write for those bits reads back as them.
#include <cstdio>
#include <string>

#include "host/disk_system/host_access.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

bool hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string value(reinterpret_cast<const char*>(data), size);
    std::uint8_t bits = 0xFF;
    const bool ours = host::parse_dos_bits(value.data(), value.size(), bits);
    std::string text = value;
    if (!text.empty() && text.back() == '\0') text.pop_back();
    bool well_formed = text.size() >= 3 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    for (std::size_t i = 2; well_formed && i < text.size(); ++i) well_formed = hex_digit(text[i]);
    fuzz_check(ours == well_formed, "a value read as ours that is not \"0x\" and hex digits, or the other way");
    if (!ours) return 0;
    fuzz_check((bits & ~0x26) == 0, "bits read that the attribute does not keep");
    const unsigned low = unsigned(std::stoul(text.substr(text.size() > 4 ? text.size() - 2 : 2), nullptr, 16));
    fuzz_check(bits == (low & 0x26), "bits other than those of the value's last two digits");
    char written[16];
    const int n = std::snprintf(written, sizeof written, "0x%x", unsigned(bits));
    std::uint8_t again = 0xFF;
    fuzz_check(host::parse_dos_bits(written, std::size_t(n), again) && again == bits,
               "what is written reads back otherwise");
    return 0;
}
