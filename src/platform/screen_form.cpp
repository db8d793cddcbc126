#include "platform/screen_form.h"

#include "platform/break_signal.h"
#include "platform/form_editor.h"
#include "platform/terminal.h"

#include <clocale>
#include <cstdio>
#include <iostream>
#include <string>
// the wide-character curses calls (wborder_set and the WACS_D_ line characters)
#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <poll.h>

namespace qor::platform {

namespace {

constexpr int formRows = 25;
constexpr int formColumns = 80;
// A key wait gives up this often to look for a user break: curses restarts its read after a
// signal, so Ctrl-C alone would not end the wait.
constexpr int breakLookMs = 100;

struct KeyMap {
    int curses;
    int key;
};

// ncurses key codes -> the PC key codes the form editor takes
const KeyMap keyMap[] = {
    {KEY_UP, key::Up},         {KEY_DOWN, key::Down}, {KEY_LEFT, key::Left},           {KEY_RIGHT, key::Right},
    {KEY_BTAB, key::ShiftTab}, {KEY_F(10), key::F10}, {KEY_BACKSPACE, key::Backspace}, {0x7F, key::Backspace},
    {KEY_ENTER, key::Enter},   {'\n', key::Enter},
};

int pcKey(int c) {
    for (const auto& m : keyMap)
        if (c == m.curses) return m.key;
    return c >= 0 && c < 0x100 ? c : 0;
}

// The character set of the user's locale for the life of a form, so curses can draw line
// characters on a UTF-8 terminal (in any other locale it falls back to what the terminal
// has). Only the character type category is taken: numbers and dates the program writes keep
// the C locale. The previous setting comes back when the form closes.
class TerminalCharacters {
public:
    TerminalCharacters() {
        if (const char* now = std::setlocale(LC_CTYPE, nullptr)) previous_ = now;
        std::setlocale(LC_CTYPE, "");
    }
    ~TerminalCharacters() { std::setlocale(LC_CTYPE, previous_.c_str()); }
    TerminalCharacters(const TerminalCharacters&) = delete;
    TerminalCharacters& operator=(const TerminalCharacters&) = delete;

private:
    std::string previous_ = "C";
};

// The terminal session of one form: newterm on /dev/tty, undone by endwin and delscreen.
class CursesSession {
public:
    CursesSession() {
        tty_ = std::fopen("/dev/tty", "r+");
        if (!tty_) return;
        screen_ = newterm(nullptr, tty_, tty_);
    }
    ~CursesSession() {
        if (screen_) {
            endwin();
            delscreen(screen_);
        }
        if (tty_) std::fclose(tty_);
    }
    CursesSession(const CursesSession&) = delete;
    CursesSession& operator=(const CursesSession&) = delete;
    bool open() const { return screen_ != nullptr; }
    int fd() const { return tty_ ? fileno(tty_) : -1; }

private:
    std::FILE* tty_ = nullptr;
    SCREEN* screen_ = nullptr;
};

void drawFrame(WINDOW* w, const Form& form) {
    werase(w);
    wborder_set(w, WACS_D_VLINE, WACS_D_VLINE, WACS_D_HLINE, WACS_D_HLINE, WACS_D_ULCORNER, WACS_D_URCORNER,
                WACS_D_LLCORNER, WACS_D_LRCORNER);
    if (!form.title.empty()) {
        const int column = (formColumns - static_cast<int>(form.title.size())) / 2;
        mvwaddnstr(w, 0, column > 0 ? column : 0, form.title.c_str(), formColumns);
    }
    for (const auto& t : form.texts) mvwaddnstr(w, t.row, t.column, t.text.c_str(), formColumns - t.column);
}

void drawField(WINDOW* w, const FormField& f, int scroll) {
    const std::string shown =
        scroll < static_cast<int>(f.value.size()) ? f.value.substr(static_cast<std::size_t>(scroll)) : "";
    wattron(w, A_REVERSE);
    for (int i = 0; i < f.width; ++i)
        mvwaddch(
            w, f.row, f.column + i,
            i < static_cast<int>(shown.size()) ? static_cast<unsigned char>(shown[static_cast<std::size_t>(i)]) : ' ');
    wattroff(w, A_REVERSE);
}

void drawFields(WINDOW* w, const Form& form, const FormEditor& editor) {
    for (std::size_t i = 0; i < form.fields.size(); ++i)
        drawField(w, form.fields[i], static_cast<int>(i) == editor.currentField() ? editor.scrollOffset() : 0);
    if (!form.fields.empty()) {
        const auto& f = form.fields[static_cast<std::size_t>(editor.currentField())];
        wmove(w, f.row, f.column + editor.cursor() - editor.scrollOffset());
    }
    wrefresh(w);
}

FormResult notShown(const std::string& why) { return {false, key::Escape, why}; }

// After a key wait that ended without a key: true when the terminal has gone (hung up, or
// readable twice in a row with no key coming out of it, which is the end of its input).
bool terminalGone(int fd, int& readableWithoutKey) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 0) < 0) return false;
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return true;
    readableWithoutKey = (p.revents & POLLIN) ? readableWithoutKey + 1 : 0;
    return readableWithoutKey >= 2;
}

}  // namespace

FormResult runScreenForm(Form& form) {
    Terminal probe;
    if (!probe.available()) return notShown("No terminal to show the form on");
    std::cout << std::flush;
    TerminalCharacters characters;
    CursesSession session;
    if (!session.open()) return notShown("The terminal cannot show a text-screen form");
    if (LINES < formRows || COLS < formColumns) return notShown("The terminal is smaller than 80 x 25");
    cbreak();
    noecho();
    set_escdelay(50);
    WINDOW* w = newwin(formRows, formColumns, 0, 0);
    if (!w) return notShown("The terminal cannot show a text-screen form");
    keypad(w, TRUE);
    wtimeout(w, breakLookMs);
    FormEditor editor(form);
    drawFrame(w, form);
    drawFields(w, form, editor);
    FormResult result{true, key::Escape, {}};
    int readableWithoutKey = 0;
    for (;;) {
        const int c = wgetch(w);
        if (c == ERR) {
            // a user break, or the terminal gone: as abandoned
            if (BreakSignal::pending() || terminalGone(session.fd(), readableWithoutKey)) break;
            continue;
        }
        readableWithoutKey = 0;
        if (const auto end = editor.press(pcKey(c))) {
            result.endKey = *end;
            break;
        }
        drawFields(w, form, editor);
    }
    delwin(w);
    return result;
}

}  // namespace qor::platform
