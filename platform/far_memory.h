#pragma once
// Far memory: the addresses the shell hands to the resident services and the
// primitives that read and copy records they hand back. A far address is
// segment:offset in 32 bits, offset in the low word. Everything that crosses
// the service boundary lives in the machine's real-mode memory; the shell's
// own records live in its data segment there.
#include <cstdint>

#include "host/machine/far_address.h"

using far_address = host::far_address;

// Far address of an item: segment:offset in the data segment when the item
// lies there, otherwise the normalised address; 0 for a pointer outside the
// machine's memory (such an item cannot be handed to a service).
far_address far_address_of(const void* item);
far_address far_from_segment(std::uint16_t segment);
std::uint16_t far_segment_of(far_address address);

// Host pointer to `length` bytes at a far address, or nullptr when any of them
// lies outside memory. Used to read records the services own.
std::uint8_t* far_pointer(far_address address, std::uint32_t length = 1);

// The data segment the near addresses below are offsets in: its segment and
// its size in bytes. The program frame sets it at each start; segment 0 means
// no data segment yet, and every item then lies outside it.
void set_near_segment(std::uint16_t segment, std::uint32_t size);
std::uint16_t near_segment();

// 16-bit near addresses: offsets in the data segment. The formatter's %S
// conversion and the argument words of alerts carry texts this way. An
// offset of 0 or an item outside the data segment is the null near address.
std::uint16_t near_offset_of(const void* item);
char* near_pointer(std::uint16_t offset);

// Copies; nothing is copied where source or destination leaves memory.
void far_copy_words(unsigned count, far_address source, far_address destination);
void far_copy_bytes(unsigned count, far_address source, far_address destination);
// Copies a zero-terminated string including its terminator; returns its length.
unsigned far_copy_string(far_address source, far_address destination);
// Stores each byte of a zero-terminated string as one word, no terminator;
// returns the number of words stored.
unsigned far_string_to_words(far_address source, far_address destination);

std::uint8_t far_read_byte(far_address address);
std::uint16_t far_read_word(far_address address);
std::uint32_t far_read_long(far_address address);  // low word first
void far_write_word(far_address address, std::uint16_t value);
void far_write_long(far_address address, std::uint32_t value);
