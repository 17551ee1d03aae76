#pragma once
// The settings dialogs' static storage, one record in the data segment: the
// two icons of the install application dialog with their captions, and the
// texts read out of the dialogs' fields.
#include <cstdint>

#include "windows/windows_storage.h"

// Room for any field's text: the resource file gives every text buffer 64
// bytes unless a tree asks for more.
constexpr int dialog_text_size = 128;
constexpr int doc_type_field_count = 8;

struct dialogs_storage {
    // The program icon and the document icon of the pair shown.
    icon_descriptor dialog_icons[2];
    char icon_labels[2][256];
    // Install icon: the texts put into the fields, then the texts read back.
    char old_drive[2];
    char old_label[dialog_text_size];
    char drive_text[dialog_text_size];
    char label_text[dialog_text_size];
    // Install application: the program name in field form, one document
    // field, and the document types built from the eight fields, both
    char program_field[dialog_text_size];
    char type_text[dialog_text_size];
    // as the fields were first filled, and as they are read back.
    char shown_types[doc_type_field_count * dialog_text_size];
    char doc_types[doc_type_field_count * dialog_text_size];
};

dialogs_storage& dialogs_data();
