# cmake -DINPUT=file -DOUTPUT=file.cpp -DFUNCTION=name -DHEADER=path -P embed_file.cmake
# Writes a C++ source whose function host::FUNCTION() returns the bytes of
# INPUT, so a default file travels inside the executable.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    "
       bytes "${bytes}")
file(WRITE ${OUTPUT}.partial
"// Made by the build from ${INPUT}; do not edit.
#include \"${HEADER}\"

namespace {
// One byte more than the file, so an empty file still makes an array.
const std::uint8_t bytes[] = {
    ${bytes}0};
}  // namespace

namespace host {
std::span<const std::uint8_t> ${FUNCTION}() { return {bytes, ${size}}; }
}  // namespace host
")
file(RENAME ${OUTPUT}.partial ${OUTPUT})
