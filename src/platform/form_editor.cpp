/*
 * Turns key codes into edits of the caller's own form, one key per call of press. A key is tried
 * as an end key first, then as a move between fields, then as an editing key, and last as a
 * printable character. Entering a field marks it fresh: a typed character then replaces its text,
 * while Backspace, Left or Right keeps the text for editing. The key-driven loop runs press until
 * an end key comes.
 */
#include "platform/form_editor.h"

#include "platform/letter_case.h"

#include <algorithm>
#include <cctype>

namespace qor::platform {

namespace {

struct Move {
    int key;
    int step;  // +1 next field, -1 previous field
};
// Enter reaches this table only when it does not end the form.
const Move moves[] = {{key::Tab, +1}, {key::Enter, +1}, {key::Down, +1}, {key::ShiftTab, -1}, {key::Up, -1}};

}  // namespace

FormEditor::FormEditor(Form& form) : form_(form) {
    // Values longer than their field allows are cut here. The max with 0 matters because a
    // negative limit would turn into a huge size_t.
    for (auto& f : form_.fields) f.value = f.value.substr(0, static_cast<std::size_t>(std::max(limitOf(f), 0)));
    enterField(0);
}

int FormEditor::limitOf(const FormField& f) { return f.maxLength > 0 ? f.maxLength : f.width; }

int FormEditor::limit() const { return limitOf(form_.fields[static_cast<std::size_t>(current_)]); }

void FormEditor::enterField(int index) {
    const int count = static_cast<int>(form_.fields.size());
    if (count == 0) return;
    // Wraps at both ends. In C++ -1 % 3 is -1, so adding count first turns a step back from field
    // 0 of 3 into field 2.
    current_ = ((index % count) + count) % count;
    cursor_ = static_cast<int>(form_.fields[static_cast<std::size_t>(current_)].value.size());
    fresh_ = true;
}

int FormEditor::scrollOffset() const {
    if (form_.fields.empty()) return 0;
    const int width = form_.fields[static_cast<std::size_t>(current_)].width;
    // One cell stays free for the cursor after the text: width 10 with the cursor at 10 scrolls by
    // 1.
    return std::max(0, cursor_ - width + 1);
}

void FormEditor::type(char c) {
    auto& field = form_.fields[static_cast<std::size_t>(current_)];
    if (field.upperCase) c = upperLetter(c);
    // Clearing comes before the length test, so a full field can still be typed over.
    if (fresh_) {
        field.value.clear();
        cursor_ = 0;
        fresh_ = false;
    }
    if (static_cast<int>(field.value.size()) >= limit()) return;
    field.value.insert(static_cast<std::size_t>(cursor_), 1, c);
    ++cursor_;
}

std::optional<int> FormEditor::press(int k) {
    if (std::find(form_.endKeys.begin(), form_.endKeys.end(), k) != form_.endKeys.end()) return k;
    // Without fields only end keys count; the code below indexes the current field.
    if (form_.fields.empty()) return std::nullopt;
    for (const auto& m : moves)
        if (k == m.key) {
            enterField(current_ + m.step);
            return std::nullopt;
        }
    auto& field = form_.fields[static_cast<std::size_t>(current_)];
    if (k == key::Backspace) {
        fresh_ = false;
        if (cursor_ > 0) field.value.erase(static_cast<std::size_t>(--cursor_), 1);
    } else if (k == key::Left) {
        fresh_ = false;
        cursor_ = std::max(cursor_ - 1, 0);
    } else if (k == key::Right) {
        fresh_ = false;
        cursor_ = std::min(cursor_ + 1, static_cast<int>(field.value.size()));
    } else if (k >= 0x20 && k < 0x7F) {
        type(static_cast<char>(k));
    }
    return std::nullopt;
}

FormResult fillFormFromKeys(Form& form, const std::function<int()>& nextKey) {
    FormEditor editor(form);
    for (;;) {
        if (const auto end = editor.press(nextKey())) return {true, *end, {}};
    }
}

}  // namespace qor::platform
