#pragma once
// The three interrupt handlers that stand in the vector table while the
// formatter runs, so that it runs unattended and leaves the screen alone:
//
//   16h keyboard  00h (read) and 01h (status) both take the next key word of
//                 the script, Enter, N, Enter, over and over; the zero flag
//                 comes back clear (a key is there). Others go on.
//   10h video     every request returns at once.
//   21h DOS       console reads (01h, 07h, 08h, 06h with DL = FFh) take the
//                 next key word; console output (02h, 09h, 06h otherwise)
//                 returns at once; 0Ah answers "N" and a carriage return;
//                 0Bh says a key is ready; 0Ch runs the function in AL. The
//                 third line request (08h or 0Ah) ends the program with
//                 exit code 0. Every other function goes on.
//
// Installed in the order hook_dos, hook_keyboard, hook_video and removed in
// the reverse order; each removal puts back the vector its hook saved.
#include <cstdint>

void hook_dos();
// Also sets the script position and the line-request count to 0.
void hook_keyboard();
void hook_video();
void unhook_video();
// -> the line requests counted while it was installed.
std::uint16_t unhook_keyboard();
void unhook_dos();
