#pragma once
// The host's trash: a file or folder moved there as the host's file
// managers do it (the freedesktop.org way, through GIO's local files), so
// they list it with its place and can put it back.
#include <string>

namespace host {

// Moves the host entry at the absolute `path` (a folder with all it holds;
// a link as the link) into the user's trash. false when the host's trash
// refuses it (no trash folder for that file system, no permission), with
// GIO's reason in `why` when given.
bool move_to_host_trash(const std::string& path, std::string* why = nullptr);

}  // namespace host
