#pragma once
// The host's one-line messages on standard error ("korvane: ...").
//
// Messages quote what came from outside (a script line, a setting, a file
// name, a program's name), so control bytes and bytes that are not UTF-8 are
// shown escaped as \xNN: a terminal never sees them raw, and the user sees
// which byte it was.
#include <string>
#include <string_view>

namespace host {

// `text` with every C0 and C1 control, DEL and byte that is not part of a
// well-formed UTF-8 character written as \xNN; everything else as it stands.
std::string escaped_for_terminal(std::string_view text);

// Writes "korvane: MESSAGE" and a line end to standard error, escaped.
void report_on_terminal(std::string_view message);

}  // namespace host
