#include "tools/common/embedded_bytes.h"

#include <sstream>

namespace tools {

std::string embedded_bytes_cpp(const std::vector<std::uint8_t>& bytes, const embedding& e) {
    std::ostringstream s;
    s << "// Made by the " << e.maker << " from " << e.origin << "; do not edit.\n"
      << "#include \"" << e.header << "\"\n\n"
      << "namespace {\nconst std::uint8_t bytes[] = {";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i % 16 == 0) s << "\n   ";
        s << ' ' << unsigned(bytes[i]) << ',';
    }
    s << "\n};\n}  // namespace\n\n"
         "namespace host {\n"
         "std::span<const std::uint8_t> "
      << e.function << "() { return {bytes, sizeof bytes}; }\n"
      << "}  // namespace host\n";
    return s.str();
}

}  // namespace tools
