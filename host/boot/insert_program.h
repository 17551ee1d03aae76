#pragma once
// INSERT.COM, the machine's own program for diskette images (*.IMA, *.IMG,
// *.VFD): the default registry makes it their application, so opening an
// image in a window runs it with the image's name as its tail, in the
// image's folder. It inserts the image in the diskette drive: B: when B:
// is a diskette drive, else A: when A: is one, else a new drive B: (given
// its desktop icon through the shell buffer, which the shell reads when it
// starts again). A drive that holds an image already is emptied only once
// the user agrees in an alert; a diskette drive that is a host folder takes
// no image, and an image that cannot be mapped (damaged, in use, a hard
// disk's) is refused with the reason, each in an alert. The shell then
// starts again, as after any program, and shows the new diskette.
#include <string>

#include "host/disk_system/disk_system.h"
#include "host/machine/machine.h"
#include "host/window_services/window_services.h"

namespace host {

constexpr const char* insert_program_name = "INSERT.COM";

program_entry insert_program(disk_system& disks, window_services& services);

}  // namespace host
