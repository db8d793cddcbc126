// The editing rules of a text-screen form, apart from any screen: which field is current,
// where the cursor stands, what a key does. Both the ncurses form and the key-driven form
// feed keys through it.
#pragma once

#include "platform/machine.h"

#include <functional>
#include <optional>

namespace qor::platform {

class FormEditor {
public:
    explicit FormEditor(Form& form);

    // Applies one key; the key itself when it is one of the form's end keys.
    std::optional<int> press(int key);

    int currentField() const { return current_; }
    int cursor() const { return cursor_; }  // position in the current field's text
    // First character of the current field's text shown in its window.
    int scrollOffset() const;

private:
    void enterField(int index);
    void type(char c);
    int limit() const;
    static int limitOf(const FormField& field);

    Form& form_;
    int current_ = 0;
    int cursor_ = 0;
    bool fresh_ = true;  // the first character typed replaces the field's text
};

// Runs the form on keys from `nextKey` (no screen): the key-driven entry of simulated PCs.
FormResult fillFormFromKeys(Form& form, const std::function<int()>& nextKey);

}  // namespace qor::platform
