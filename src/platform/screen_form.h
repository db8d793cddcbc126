// The text-screen form on this host's terminal: ncurses on /dev/tty (never on standard
// output), an 80 x 25 window with a double-line border, the form's texts and entry fields.
#pragma once

#include "platform/machine.h"

namespace qor::platform {

// Shows the form and lets the user fill it; shown = false with a message when there is no
// terminal or it is smaller than 80 x 25. The screen is put back when the form closes.
FormResult runScreenForm(Form& form);

}  // namespace qor::platform
