#pragma once
// The static buffers of launching, one record in the data segment.
#include <cstdint>

#include "platform/far_memory.h"

struct launch_storage {
    char drive_folder[65];     // the parts of the opened item's window path
    char path_name[9];
    char path_extension[4];
    char tail_copy[128];       // the tail set aside while the interpreter's is built
    char base_name[13];
    char parameters_field[12]; // the dialog's 11-character name field
    far_address comspec;       // where the services keep COMSPEC='s value
    char comspec_name[9] = "COMSPEC=";
};

launch_storage& launch_data();
