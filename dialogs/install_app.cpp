// The install application dialog (tree 8): which document types a program
// opens, how it is started and which icon pair stands for it and its
// documents. A program that so far matched only a pattern entry gets an
// entry of its own at the head of the registry, so it wins from then on.
#include <initializer_list>

#include "config/config_text.h"
#include "config/registry.h"
#include "dialogs/dialogs_storage.h"
#include "dialogs/install_app_objects.h"
#include "dialogs/registry_change.h"
#include "dialogs/settings_dialogs.h"
#include "frame/frame.h"
#include "platform/dialogs.h"
#include "platform/text.h"

namespace {

using namespace install_app_objects;

constexpr std::uint16_t disabled_state = 0x0008;
constexpr std::int16_t install_choice = 0, remove_choice = 1;
constexpr std::int16_t type_g_choice = 0, type_p_choice = 2;
constexpr unsigned program_name_max = 12;  // NAME.EXT

// The extensions of a list of *.EXT patterns, one a field; the fields past
// the list's patterns are emptied.
void doc_types_to_fields(far_address tree, const char* doc_types) {
    char* text = dialogs_data().type_text;
    const char* p = doc_types;
    for (std::int16_t i = 0; i < doc_type_field_count; ++i) {
        p = find_char(p, '.');
        if (*p) ++p;
        int n = 0;
        while (*p && *p != ',' && n < dialog_text_size - 1) text[n++] = *p++;
        text[n] = 0;
        field_set_text(tree, std::int16_t(first_type_field + i), text);
    }
}

// The fields that hold text as a list of *.EXT patterns; empty when none do.
void fields_to_doc_types(far_address tree, char* out) {
    char* text = dialogs_data().type_text;
    out[0] = 0;
    char* end = out;
    for (std::int16_t i = 0; i < doc_type_field_count; ++i) {
        field_get_text(tree, std::int16_t(first_type_field + i), text);
        if (!text[0]) continue;
        if (end != out) end = append_text(",", end) - 1;
        end = append_text("*.", end) - 1;
        end = append_text(text, end) - 1;
    }
}

// Every opening sets the start type and the variant afresh from the flags.
void show_start_type(far_address tree, std::uint16_t flags) {
    for (std::int16_t object : {type_g, type_f, type_p, lower_case_variant, normal_variant})
        dialog_set_state(tree, object, 0);
    const bool type_g_flags = flags & 0x01;
    if (type_g_flags) {
        dialog_set_state(tree, type_g, state_selected_bit);
        dialog_set_state(tree, lower_case_variant, disabled_state);
    } else {
        dialog_set_state(tree, (flags & app_flags::ask_parameters) ? type_p : type_f, state_selected_bit);
    }
    const bool lower = (flags & app_flags::lower_case) && !type_g_flags;
    dialog_set_state(
        tree, lower ? lower_case_variant : normal_variant,
        std::uint16_t(dialog_state(tree, lower ? lower_case_variant : normal_variant) | state_selected_bit));
}

// The flags the start type and variant read back give.
std::uint16_t flags_chosen(far_address tree) {
    std::uint16_t flags = radio_selected(tree, lower_case_variant, 2) == 0 ? app_flags::lower_case : 0;
    const std::int16_t type = radio_selected(tree, type_g, type_count);
    if (type == type_g_choice)
        flags = app_flags::graphics;
    else if (type == type_p_choice)
        flags |= app_flags::ask_parameters;
    return flags;
}

// The program name and the document types must read back from the
// configuration as they are.
bool texts_allowed(const char* program, const char* doc_types) {
    return keeps_as_text_field(program) && keeps_as_text_field(doc_types);
}

// Installs: a new entry for a program that had none of its own, else the
// entry itself. 0 (after alert 24) when there is no room, with nothing changed.
std::int16_t install(const char* program, app_entry* entry, bool is_new, std::int16_t old_pair, std::int16_t pair,
                     std::uint16_t flags) {
    dialogs_storage& d = dialogs_data();
    const app_entry before = *entry;
    app_entry* target = entry;
    std::int16_t changed = 0;
    // Document types left as they were shown keep the entry's own text,
    // with any pattern the fields cannot show.
    if (is_new || !texts_equal(d.doc_types, d.shown_types)) {
        char* types = text_pool_store(d.doc_types);
        char* name = is_new && types ? text_pool_store(program) : nullptr;
        if (is_new && name) target = app_entry_new(1);
        if (!types || (is_new && (!name || !target))) {
            show_alert(1, settings_alerts::registry_full, nullptr);
            return 0;
        }
        target->doc_types = types;
        if (is_new) {
            target->name = name;
            target->flags = flags;
            target->kind = item_kinds::file;
            target->object = -1;
            target->drive = 0;
            target->x = target->y = 0;
        }
        changed = 1;
    }
    if (is_new || pair != old_pair || flags != entry->flags) {
        target->icon = std::int16_t(first_program_icon + pair);
        target->doc_icon = std::int16_t(first_document_icon + pair);
        target->flags = flags;
        changed = 1;
    }
    return keep_if_saved(changed, target != entry ? target : nullptr, entry, before);
}

}  // namespace

std::int16_t install_app_dialog(const char* program, app_entry* entry) {
    if (!program || !entry) return 0;
    dialogs_storage& d = dialogs_data();
    const far_address tree = resource_trees()[install_app_objects::tree];
    icon_strip_layout(tree);
    // A pattern or an empty name: installing makes a separate entry.
    const bool is_new = !is_program_name(entry);
    dialog_set_state(tree, remove_button, is_new ? disabled_state : 0);

    // A name longer than a DOS name (a hand-written configuration) is shown cut.
    char* shown_name = d.type_text;
    unsigned n = 0;
    for (; program[n] && n < program_name_max; ++n) shown_name[n] = program[n];
    shown_name[n] = 0;
    name_to_field(shown_name, d.program_field);
    field_set_text(tree, program_text, d.program_field);
    doc_types_to_fields(tree, entry->doc_types);
    fields_to_doc_types(tree, d.shown_types);
    show_start_type(tree, entry->flags);

    // An icon below the first pair, or past the last one the file names,
    // shows the nearest pair.
    const std::int16_t count = icon_name_count();
    const std::int16_t old_pair = std::int16_t(entry->icon - first_program_icon);
    std::int16_t pair = old_pair < 0 ? 0 : old_pair >= count ? std::int16_t(count > 0 ? count - 1 : 0) : old_pair;
    icon_strip_show(tree, pair, count);
    for (;;) {
        pair = icon_strip_run(tree, pair, count);
        fields_to_doc_types(tree, d.doc_types);
        const bool installing = dialog_state(tree, install_button) & state_selected_bit;
        if (!installing || texts_allowed(program, d.doc_types)) break;
        // The dialog comes back with what was typed, to be mended.
        dialog_set_state(tree, install_button, 0);
        show_alert(1, settings_alerts::text_refused, nullptr);
    }

    const std::uint16_t flags = flags_chosen(tree);
    const std::int16_t button = radio_selected(tree, install_button, button_count);
    if (button == install_choice) return install(program, entry, is_new, old_pair, pair, flags);
    if (button == remove_choice && !is_new) {
        app_entry_remove(entry);
        return 1;
    }
    return 0;
}
