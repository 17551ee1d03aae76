#pragma once
// The one place where host errors become DOS error codes. Nothing above the
// drives sees errno.
#include <cstdint>

namespace host {

enum class error_subject {
    file,    // a missing entry is "file not found" (2)
    folder,  // a missing entry is "path not found" (3)
};

std::uint16_t dos_error_of(int host_errno, error_subject subject = error_subject::file);

}  // namespace host
