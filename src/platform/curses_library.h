// ncurses, loaded the first time a run shows the text-screen form. Linked in, it and its
// terminal library were mapped and bound at the start of every run, the form shown or not.
#pragma once

// the wide-character curses calls (wborder_set and the double-line characters): curses.h
// declares them under this name of the X/Open standard
#ifndef _XOPEN_SOURCE_EXTENDED
// NOLINTNEXTLINE(bugprone-reserved-identifier)
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

#include <string>

namespace qor::platform {

// The functions of ncurses this program calls, under their own names, and the variables it
// reads once a screen is open (the screen's size, the wide line characters).
struct Curses {
// The argument is a function's name, put after "::" and as a member's name: it cannot be
// parenthesised.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define QOR_CURSES_FUNCTION(name) decltype(&::name) name = nullptr;
#include "platform/curses_functions.def"
#undef QOR_CURSES_FUNCTION
    int* lines = nullptr;
    int* columns = nullptr;
    cchar_t** lineCharacters = nullptr;  // indexed by the VT100 line-drawing letter

    // A line character by its letter, as the WACS_ names of curses.h give it.
    const cchar_t* lineCharacter(char letter) const { return &(*lineCharacters)[static_cast<unsigned char>(letter)]; }
};

// ncurses, loaded once per process; null when the library or one of its names cannot be
// loaded, `error` then says why.
const Curses* curses(std::string& error);

}  // namespace qor::platform
