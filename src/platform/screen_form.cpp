#include "platform/screen_form.h"

#include "platform/break_signal.h"
#include "platform/form_editor.h"
#include "platform/terminal.h"

#include "platform/curses_library.h"

#include <clocale>
#include <cstdio>
#include <iostream>
#include <poll.h>
#include <string>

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
    explicit CursesSession(const Curses& c) : c_(c) {
        tty_ = std::fopen("/dev/tty", "r+");
        if (!tty_) return;
        screen_ = c_.newterm(nullptr, tty_, tty_);
    }
    ~CursesSession() {
        if (screen_) {
            c_.endwin();
            c_.delscreen(screen_);
        }
        if (tty_) std::fclose(tty_);
    }
    CursesSession(const CursesSession&) = delete;
    CursesSession& operator=(const CursesSession&) = delete;
    bool open() const { return screen_ != nullptr; }
    int fd() const { return tty_ ? fileno(tty_) : -1; }

private:
    const Curses& c_;
    std::FILE* tty_ = nullptr;
    SCREEN* screen_ = nullptr;
};

// The double-line border, by the letters of the line characters curses.h names WACS_D_*.
void drawBorder(const Curses& c, WINDOW* w) {
    const cchar_t* vertical = c.lineCharacter('Y');
    const cchar_t* horizontal = c.lineCharacter('R');
    c.wborder_set(w, vertical, vertical, horizontal, horizontal, c.lineCharacter('C'), c.lineCharacter('B'),
                  c.lineCharacter('D'), c.lineCharacter('A'));
}

void addText(const Curses& c, WINDOW* w, int row, int column, const std::string& text, int most) {
    if (c.wmove(w, row, column) != ERR) c.waddnstr(w, text.c_str(), most);
}

void drawFrame(const Curses& c, WINDOW* w, const Form& form) {
    c.werase(w);
    drawBorder(c, w);
    if (!form.title.empty()) {
        const int column = (formColumns - static_cast<int>(form.title.size())) / 2;
        addText(c, w, 0, column > 0 ? column : 0, form.title, formColumns);
    }
    for (const auto& t : form.texts) addText(c, w, t.row, t.column, t.text, formColumns - t.column);
}

void drawField(const Curses& c, WINDOW* w, const FormField& f, int scroll) {
    const std::string shown =
        scroll < static_cast<int>(f.value.size()) ? f.value.substr(static_cast<std::size_t>(scroll)) : "";
    c.wattr_on(w, A_REVERSE, nullptr);
    for (int i = 0; i < f.width; ++i) {
        const chtype ch =
            i < static_cast<int>(shown.size()) ? static_cast<unsigned char>(shown[static_cast<std::size_t>(i)]) : ' ';
        if (c.wmove(w, f.row, f.column + i) != ERR) c.waddch(w, ch);
    }
    c.wattr_off(w, A_REVERSE, nullptr);
}

void drawFields(const Curses& c, WINDOW* w, const Form& form, const FormEditor& editor) {
    for (std::size_t i = 0; i < form.fields.size(); ++i)
        drawField(c, w, form.fields[i], static_cast<int>(i) == editor.currentField() ? editor.scrollOffset() : 0);
    if (!form.fields.empty()) {
        const auto& f = form.fields[static_cast<std::size_t>(editor.currentField())];
        c.wmove(w, f.row, f.column + editor.cursor() - editor.scrollOffset());
    }
    c.wrefresh(w);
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
    std::string why;
    const Curses* library = curses(why);
    if (!library) return notShown("The terminal cannot show a text-screen form: " + why);
    const Curses& c = *library;
    std::cout << std::flush;
    TerminalCharacters characters;
    CursesSession session(c);
    if (!session.open()) return notShown("The terminal cannot show a text-screen form");
    if (*c.lines < formRows || *c.columns < formColumns) return notShown("The terminal is smaller than 80 x 25");
    c.cbreak();
    c.noecho();
    c.set_escdelay(50);
    WINDOW* w = c.newwin(formRows, formColumns, 0, 0);
    if (!w) return notShown("The terminal cannot show a text-screen form");
    c.keypad(w, TRUE);
    c.wtimeout(w, breakLookMs);
    FormEditor editor(form);
    drawFrame(c, w, form);
    drawFields(c, w, form, editor);
    FormResult result{true, key::Escape, {}};
    int readableWithoutKey = 0;
    for (;;) {
        const int key = c.wgetch(w);
        if (key == ERR) {
            // a user break, or the terminal gone: as abandoned
            if (BreakSignal::pending() || terminalGone(session.fd(), readableWithoutKey)) break;
            continue;
        }
        readableWithoutKey = 0;
        if (const auto end = editor.press(pcKey(key))) {
            result.endKey = *end;
            break;
        }
        drawFields(c, w, form, editor);
    }
    c.delwin(w);
    return result;
}

}  // namespace qor::platform
