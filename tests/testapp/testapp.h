#pragma once
// A small program of the machine that uses the window services only through
// the shell's call layers: a menu bar from a tree of its own, three
// overlapping windows with every part, a desktop tree with one
// program-drawn object, a dialog with editable fields and a radio group,
// alerts. Session scripts drive it; it writes one line on the DOS console
// for everything it hears, so a script's dump shows what arrived.
//
// Console lines (all numbers decimal):
//   start W H                       after the menu bar and windows are up
//   menu TITLE ITEM                 message 10
//   redraw H X Y W H                message 20 (before drawing it)
//   topped H / closed H / full H    messages 21, 22, 23
//   arrowed H ACTION                message 24
//   slid H POSITION vertical|horizontal   messages 25, 26
//   sized H X Y W H / moved H X Y W H     messages 27, 28
//   button CLICKS X Y               a button event the program received
//   band W H                        a rubber band pulled on the empty desktop
//   key CODE                        a key (hexadecimal code)
//   speed N                         keys 0-4 set the double-click speed
//   visible H X Y W H               key v: each window's visible rectangles
//   callback OBJECT PREVIOUS CURRENT X Y W H   the desktop's type 24 object drawn
//   dialog EXIT DOUBLE name=TEXT number=TEXT radio=N   after the dialog
//   touch                           the dialog's touch-exit button
//   alert BUTTON / error BUTTON     after an alert
//   quit                            before it ends
#include <cstdint>

// The program's entry, started with the segment of its program prefix.
void testapp_entry(std::uint16_t psp_segment);
