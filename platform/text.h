#pragma once
// Byte-string routines on zero-terminated 8-bit texts. None checks the size
// of a destination: every caller provides room. Copying routines take the
// source first and the destination second.
#include <cstdint>

// Copies including the terminator; returns the address just past it.
char* copy_text(const char* source, char* destination);
// Copies source onto the end of destination; returns the address just past
// the new terminator.
char* append_text(const char* source, char* destination);
unsigned text_length(const char* text);
// 1 when both texts hold the same bytes, else 0.
std::int16_t texts_equal(const char* a, const char* b);
// The byte of a minus the byte of b (unsigned bytes) at the first difference,
// 0 when the texts are equal.
std::int16_t text_compare(const char* a, const char* b);
// The first occurrence of c, or the terminator when c is absent.
const char* find_char(const char* text, char c);
char* find_char(char* text, char c);
void copy_bytes(unsigned count, const void* source, void* destination);
void fill_bytes(unsigned count, std::uint8_t value, void* destination);

// Copies pattern into destination, expanding conversions that consume the
// argument words in order: %W an unsigned word, %L an unsigned long (two
// words, low first), %S a text given by its near address, %% a "%". Any
// other character after "%" writes nothing and takes no argument; a "%" at
// the end of the pattern ends the output. The result is terminated.
void format_text(char* destination, const char* pattern, const std::uint16_t* arguments);

// NAME.EXT to the 11-character dialog field form (base padded to 8 with
// blanks, then the extension, no dot) and back.
void name_to_field(const char* name, char* field);
void field_to_name(const char* field, char* name);
// 1 when field_to_name makes of the field exactly the name it shows, one
// a DOS disk can hold: a base of 1 to 8 name characters padded with blanks,
// then up to 3 name characters of extension with no blank among them. A
// blank inside the base, a blank in the extension or a character DOS does
// not allow ('.', '\\', ':', '*', '?', ...) gives 0.
std::int16_t field_holds_dos_name(const char* field);

// 1 when one of the comma-separated patterns matches the name, else 0.
std::int16_t wildcard_match(const char* pattern_list, const char* name);
