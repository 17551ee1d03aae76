// Functions of this DOS of its own, for copies that keep the host's
// names of what they copy (a name such as "Annual report.doc" that DOS
// shows as ANNUAL~1.DOC). A program that copies a file or a folder asks for
// the copy by the DOS name it has and names the original: when both DOS
// names agree, the copy takes the original's host name, provided that name
// is free and shows under the same DOS name there; otherwise the functions
// do exactly what 3Ch and 39h do. A copy that replaces a file is written
// aside and put in its place with E2h, which keeps the host name of the
// file replaced. Other DOSes answer "invalid function" (error 1), and a
// program then uses 3Ch, 39h, and 41h with 56h.
//
//   E0h  create file   DS:DX the new file, ES:DI the original, CX attributes -> AX handle
//   E1h  make folder   DS:DX the new folder, ES:DI the original
//   E2h  replace file  DS:DX the complete new file, ES:DI the file it replaces
//   E5h  host name     DS:DX a path, ES:DI a buffer of CX bytes -> AX the length
//   E9h  copy link     DS:DX the new link, ES:DI the link copied (same text)
//   EEh  copy aside    AL 0: DS:DX the file to come, ES:DI the original, CX attributes -> AX handle
//                      AL 1 (a new name) or 2 (replace): BX a handle of AL 0, CX attributes
//
// EEh writes a copy aside: AL 0 creates it under a temporary name DOS does
// not list, in the folder of the file to come; AL 1 or 2, once it is
// complete, gives it its name (keeping the original's host name as E0h
// does, or that of the file it replaces as E2h does), read-only too when CX
// says so, and closes the handle. A handle closed otherwise, or a placing
// that fails, removes the copy: no part of a file is ever left under the
// name. Placing refuses (5) a name taken since the copy began, a read-only
// file or a folder to replace.
//
// E9h copies a link as a link, as a tree copy on the host does: error 1
// when the new link's drive keeps no links or the link would lead out of
// that drive from its new place (the caller then copies what it names, or
// leaves it out), 5 when the name is taken.
//
// E5h lets a program show the host's own name beside the DOS name, so a user
// can tell which MYLETT~1.TXT is "my letter.txt".
#include <algorithm>

#include "host/disk_system/dos_state.h"
#include "host/machine/code_page_437.h"

namespace host {

namespace {

// The original's host name when it may name the copy, else "".
std::string name_to_keep(dos_state& s, registers& r, const dos_path& copy) {
    auto original = s.resolve(make_far(r.es, r.di), path_use::file);
    if (!original.ok() || original.value.where.parts.empty() || copy.empty()) return {};
    if (original.value.where.parts.back() != copy.back()) return {};
    return original.value.disk->host_name(original.value.where.parts);
}

// A new file at DS:DX that may keep the host name of the original at ES:DI,
// with the attributes in CX, made by `make` (a drive's create_named or
// create_aside), on a new handle in AX.
template <typename make_file>
void create_copy_file(dos_state& s, registers& r, make_file make) {
    std::uint16_t number = 0;
    open_handle* h = free_handle(s, number);
    if (!h) return r.fail(dos_error::too_many_open_files);
    auto path = s.resolve(make_far(r.ds, r.dx), path_use::file);
    if (!path.ok()) return r.fail(path.error);
    const dos_path& copy = path.value.where.parts;
    auto made = make(*path.value.disk, copy, name_to_keep(s, r, copy), std::uint8_t(r.cx));
    if (!made.ok()) return r.fail(made.error);
    h->kind = handle_kind::file;
    h->file = std::move(made.value);
    r.ax = number;
    r.succeed();
}

void create_named_like(dos_state& s, registers& r) {  // E0h
    create_copy_file(s, r, [](drive& d, const dos_path& path, const std::string& host, std::uint8_t attributes) {
        return d.create_named(path, host, attributes);
    });
}

void make_folder_named_like(dos_state& s, registers& r) {  // E1h
    auto path = s.resolve(make_far(r.ds, r.dx), path_use::folder);
    if (!path.ok()) return r.fail(path.error);
    const dos_path& copy = path.value.where.parts;
    if (std::uint16_t e = path.value.disk->make_folder_named(copy, name_to_keep(s, r, copy))) return r.fail(e);
    r.succeed();
}

void replace_file(dos_state& s, registers& r) {  // E2h
    auto replacement = s.resolve(make_far(r.ds, r.dx), path_use::file);
    if (!replacement.ok()) return r.fail(replacement.error);
    auto replaced = s.resolve(make_far(r.es, r.di), path_use::file);
    if (!replaced.ok()) return r.fail(replaced.error);
    if (replacement.value.disk != replaced.value.disk) return r.fail(dos_error::not_same_device);
    if (std::uint16_t e = replaced.value.disk->replace_file(replacement.value.where.parts, replaced.value.where.parts))
        return r.fail(e);
    r.succeed();
}

void copy_link(dos_state& s, registers& r) {  // E9h
    auto path = s.resolve(make_far(r.ds, r.dx), path_use::file);
    if (!path.ok()) return r.fail(path.error);
    auto original = s.resolve(make_far(r.es, r.di), path_use::file);
    if (!original.ok()) return r.fail(original.error);
    auto text = original.value.disk->link_text(original.value.where.parts);
    if (!text.ok()) return r.fail(text.error);
    const dos_path& copy = path.value.where.parts;
    if (std::uint16_t e = path.value.disk->make_link(copy, name_to_keep(s, r, copy), text.value)) return r.fail(e);
    r.succeed();
}

// The host's own name of what the path names, in code page 437, cut to fit
// CX bytes with its terminator; AX the length of the whole name. Empty, AX 0,
// on a drive that keeps no host names or for an entry it does not find.
void host_name_of_path(dos_state& s, registers& r) {  // E5h
    auto path = s.resolve(make_far(r.ds, r.dx), path_use::file);
    if (!path.ok()) return r.fail(path.error);
    if (r.cx == 0) return r.fail(dos_error::invalid_access);
    const std::string name = cp437_from_utf8(path.value.disk->host_name(path.value.where.parts));
    const std::string shown = name.substr(0, std::size_t(r.cx) - 1);
    if (!s.m.memory.write_block(make_far(r.es, r.di), shown.c_str(), std::uint32_t(shown.size() + 1)))
        return r.fail(dos_error::invalid_access);
    r.ax = std::uint16_t(std::min<std::size_t>(name.size(), 0xFFFF));
    r.succeed();
}

void create_aside(dos_state& s, registers& r) {  // EEh 00h
    create_copy_file(s, r, [](drive& d, const dos_path& path, const std::string& host, std::uint8_t attributes) {
        return d.create_aside(path, host, attributes);
    });
}

void put_in_place(dos_state& s, registers& r) {  // EEh 01h and 02h
    open_handle* h = s.handle(r.bx);
    if (!h) return r.fail(dos_error::invalid_handle);
    if (h->kind != handle_kind::file) return r.fail(dos_error::invalid_function);
    const std::uint16_t error = h->file->put_in_place(r.al() == 2, std::uint8_t(r.cx));
    if (error == dos_error::invalid_function) return r.fail(error);  // no file aside: left open
    *h = {};  // closed either way; a copy not placed goes with it
    if (error) return r.fail(error);
    r.succeed();
}

void copy_aside(dos_state& s, registers& r) {  // EEh
    if (r.al() == 0) return create_aside(s, r);
    if (r.al() == 1 || r.al() == 2) return put_in_place(s, r);
    r.fail(dos_error::invalid_function);
}

}  // namespace

void add_host_name_functions(dos_table& t) {
    t[0xE0] = create_named_like;
    t[0xE1] = make_folder_named_like;
    t[0xE2] = replace_file;
    t[0xE5] = host_name_of_path;
    t[0xE9] = copy_link;
    t[0xEE] = copy_aside;
}

}  // namespace host
