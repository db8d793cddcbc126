/*
 * Turns an ID record into an editable screen form and back, and decides when the edited record
 * goes into the state file. Building and reading the form walk the same two tables in the same
 * order, because a value is matched to its place in the record by position alone. The form's
 * answers land in the working record shared through the run's identity state, and saving writes
 * that record out, so it must be filled first.
 */
#include "identity/id_form.h"

#include "identity/state_record.h"
#include "identity/identity_state.h"
#include "core/banner.h"
#include "core/messages.h"
#include "core/option_table.h"
#include "core/run.h"
#include "identity/id_record.h"

#include <string>

namespace qor::identity {

namespace {

struct TextField {
    const char* label;
    std::size_t offset;
};

const TextField kTextFields[] = {
    {"USER ID  ", idrecord::UserId}, {"USER NAME", idrecord::UserName}, {"LOCATION ", idrecord::Location},
    {"NOTES 1  ", idrecord::Notes1}, {"NOTES 2  ", idrecord::Notes2},
};

struct EquipmentColumn {
    std::size_t offset;
    int column;
    int displayWidth;
    int length;
};

// Offset 0 marks the type code, which the loops below give its own narrow width. Each length is
// one less than the field's bytes in the record, which leaves room for the NUL.
const EquipmentColumn kEquipmentColumns[] = {
    {0, 4, 1, 1},
    {idrecord::MakeOffset, 8, 20, 30},
    {idrecord::ModelOffset, 32, 20, 30},
    {idrecord::SerialOffset, 56, 20, 30},
};

const platform::FormText kFixedTexts[] = {
    {7, 3, "TYPE"},
    {7, 8, "MAKE"},
    {7, 32, "MODEL"},
    {7, 56, "SERIAL"},
    {17, 3, "Type Codes:"},
    {18, 4, "C=Computer P=Printer D=Display M=Modem T=Tape"},
    {20, 4, "INSTRUCTIONS: Use TAB or ARROW keys to move around the screen."},
    {21, 4, "Hit CTRL-W to save or ESC to abort."},
};

constexpr int kTextRow = 1;
constexpr int kEquipmentRow = 8;

std::string cutAndTrim(std::string text) {
    // Cutting comes before trimming, so blanks that the cut leaves at the end go too.
    if (text.size() > 30) text.resize(30);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

platform::FormField field(int row, int column, int width, int length, std::string value) {
    platform::FormField f;
    f.row = row;
    f.column = column;
    f.width = width;
    // A limit equal to the visible width is passed as 0: the type code (1 of 1) gives 0, a make
    // (30 characters in 20 columns) gives 30.
    f.maxLength = length == width ? 0 : length;
    f.upperCase = true;
    f.value = std::move(value);
    return f;
}

}  // namespace

platform::Form buildIdForm(const IdRecord& record) {
    platform::Form form;
    form.title = " ENTER ID INFORMATION ";
    // Only CTRL-W (save) and ESC (abort) leave the form; Enter moves on to the next field.
    form.endKeys = {platform::key::CtrlW, platform::key::Escape};
    int row = kTextRow;
    for (const TextField& text : kTextFields) {
        form.texts.push_back({row, 2, text.label});
        std::string value = idrecord::text(record, text.offset);
        if (text.offset == idrecord::UserId || text.offset == idrecord::UserName) value = cutAndTrim(value);
        form.fields.push_back(field(row, 12, 30, 30, value));
        ++row;
    }
    for (const platform::FormText& text : kFixedTexts) form.texts.push_back(text);
    for (std::size_t n = 0; n < idrecord::EquipmentRows; ++n) {
        // Rows 0 to 7 land on screen rows 8 to 15, between the column heads and the type codes.
        int r = kEquipmentRow + static_cast<int>(n);
        form.texts.push_back({r, 1, std::to_string(n + 1) + "."});
        for (const EquipmentColumn& column : kEquipmentColumns) {
            // The width must match the one readIdForm uses. The second row's make, for example, is
            // 31 bytes at 155 + 95 + 2 = 252.
            std::size_t width = column.offset == 0 ? idrecord::TypeWidth : idrecord::TextWidth;
            form.fields.push_back(field(r, column.column, column.displayWidth, column.length,
                                        idrecord::text(record, idrecord::equipmentField(n, column.offset), width)));
        }
    }
    return form;
}

void readIdForm(const platform::Form& form, IdRecord& record) {
    std::size_t index = 0;
    // Once the form's fields run out this yields empty texts, which clear the record fields that
    // remain.
    auto next = [&]() -> std::string { return index < form.fields.size() ? form.fields[index++].value : ""; };
    for (const TextField& text : kTextFields) idrecord::setText(record, text.offset, next());
    for (std::size_t n = 0; n < idrecord::EquipmentRows; ++n)
        for (const EquipmentColumn& column : kEquipmentColumns) {
            std::size_t width = column.offset == 0 ? idrecord::TypeWidth : idrecord::TextWidth;
            idrecord::setText(record, idrecord::equipmentField(n, column.offset), next(), width);
        }
}

bool askForIds(Run& run) {
    auto& st = state(run);
    if (st.formShown) return true;
    // Set before the form runs, so a form that was left or could not be shown does not come up
    // again in this run.
    st.formShown = true;
    st.working = readStateRecord(run) ? savedIdRecord(run) : IdRecord{};
    platform::Form form = buildIdForm(st.working);
    platform::FormResult result = run.machine.console().runForm(form);
    if (!result.shown) {
        if (!result.message.empty()) core::showLine(run, result.message);
        return false;
    }
    if (result.endKey != platform::key::CtrlW) return false;
    readIdForm(form, st.working);
    // Changes memory only. The stamps read this copy, and formCompleted then lets them use it
    // without a state file.
    setSavedIdRecord(run, st.working);
    st.formCompleted = true;
    core::showBanner(run, core::BannerCall::First, run.commandWord);
    return true;
}

bool saveIds(Run& run) {
    auto& st = state(run);
    // This has to come before the copy below, since a read that succeeds here replaces the whole
    // state record, IDs included. With no readable record the other fields start as zeros.
    if (!readStateRecord(run)) st.stateRecord.fill(0);
    setSavedIdRecord(run, st.working);
    // The flag is a 16-bit 1, low byte first.
    st.stateRecord[staterec::IdsSaved] = 1;
    st.stateRecord[staterec::IdsSaved + 1] = 0;
    return writeStateRecord(run);
}

// The pointer leads into the run's state, so later changes to the working record show through it.
// Null means no ASK and no readable state file.
const IdRecord* currentIdRecord(Run& run) {
    auto& st = state(run);
    if (core::optionGiven(run, opt::ASK)) return &st.working;
    if (readStateRecord(run)) {
        st.working = savedIdRecord(run);
        return &st.working;
    }
    return nullptr;
}

}  // namespace qor::identity
