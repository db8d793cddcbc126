// The record buffer's side of the record-writing interface: defining fields, putting values.
#include "output/dataset.h"

#include "output/output_state.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/option_table.h"
#include "core/run.h"
#include "core/text_utils.h"
#include "output/field_table.h"
#include "output/output_lifecycle.h"
#include "output/record_buffer.h"
#include "output/stamps.h"
#include "output/writer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace qor::output {
namespace {

namespace at {
// The positions this file's messages and traces name: numbers fixed once, so that a
// message stays the same when the code around it moves.
enum Position : int {
    NoRecordSlot = 134,
    FieldNameTooLong = 163,
    FieldWidthZero = 171,
    UnknownFieldType = 245,
};
}  // namespace at

constexpr std::size_t MaxNameLength = 10;
constexpr std::size_t ShortTextLength = 7;  // texts this short are kept whole

bool given(const Run& run, int code) { return core::optionGiven(run, code); }

RecordBuffer& ensureBuffer(Run& run) {
    if (!state(run).buffer)
        state(run).buffer = std::allocate_shared<RecordBuffer>(core::CountedAllocator<RecordBuffer>(run));
    return *state(run).buffer;
}

// How a long text is cut for its field: one character shorter than the width, ending in
// "...". A field too narrow for that takes the text's first width characters.
void cutToField(std::string& text, int width) {
    const auto w = static_cast<std::size_t>(width);
    if (w < 4) {
        if (text.size() > w) text.resize(w);
        return;
    }
    if (text.size() > w - 4) text.resize(w - 4);
    text += "...";
}

std::string withApostrophe(const std::string& text) {
    std::string out(1, '\'');
    out.append(text);
    return out;
}

// The text goes straight into the record's slot, whose room the records before left there.
bool storeText(Run& run, RecordBuffer& record, std::size_t slot, std::string_view value) {
    const FieldDef& field = record.fields[slot];
    std::string& text = record.texts[slot];
    text.assign(value);
    if (text.size() > static_cast<std::size_t>(field.width)) {
        char detail[120];
        std::snprintf(detail, sizeof detail, " (rec=%lu,fld='%s',maxl=%d,actl=%d)",
                      static_cast<unsigned long>(state(run).recordNumber), field.name.c_str(), field.width,
                      static_cast<int>(text.size()));
        core::report(run, msg::TruncatedField, detail);
        if (text.size() > ShortTextLength) cutToField(text, field.width);
    }
    // A text of 300 characters or more is cut as any over-long text, never left out.
    if (text.size() > MaxTextLength) cutToField(text, static_cast<int>(MaxTextLength) + 1);
    if (run.output.type == OutputType::Worksheet && !text.empty() && text[0] == '\\')
        text = withApostrophe(text.substr(0, MaxTextLength - 1));
    record.marks[slot] = field.type;
    return true;
}

// A position above the last one a record can have is an internal error; any other position
// without a field there is message 70.
struct Slot {
    RecordBuffer& record;
    std::size_t index;
};

// `record`: the run's record buffer (null: none); `stamps`: the run's stamp field count (the
// stamp fields stand before position 0).
std::optional<Slot> checkedSlot(Run& run, RecordBuffer* record, std::size_t stamps, int position) {
    if (!record || position < 0 || position > MaxFields) {
        core::reportInternalError(run, "dbase", at::NoRecordSlot);
        return std::nullopt;
    }
    // The stamps of the run go in with position 0, the first value of every record.
    if (position == 0) putStamps(run, *record);
    const std::size_t index = static_cast<std::size_t>(position) + stamps;
    if (index >= record->fields.size()) {
        core::report(run, msg::InvalidFieldType, "", std::to_string(state(run).recordNumber));
        return std::nullopt;
    }
    return Slot{*record, index};
}

std::optional<Slot> checkedSlot(Run& run, int position) {
    return checkedSlot(run, state(run).buffer.get(), stampFieldCount(run), position);
}

bool putText(Run& run, const std::optional<Slot>& slot, std::string_view text) {
    if (!slot) return false;
    RecordBuffer& record = slot->record;
    if (record.fields[slot->index].type == 'N') {
        // A text put into a numeric field: its leading number, as the C library reads it.
        record.numbers[slot->index] = std::strtoll(std::string(text).c_str(), nullptr, 10);
        record.marks[slot->index] = 'N';
        return true;
    }
    return storeText(run, record, slot->index, text);
}

bool putNumber(Run& run, const std::optional<Slot>& slot, std::int64_t number) {
    if (!slot) return false;
    RecordBuffer& record = slot->record;
    if (record.fields[slot->index].type != 'N') return storeText(run, record, slot->index, std::to_string(number));
    record.numbers[slot->index] = number;
    record.marks[slot->index] = 'N';
    return true;
}

}  // namespace

// Field names of one file must differ: a name already defined (the audit log's description
// fields "reason" and "operation", a stamp or unpacked field a layout also has) gets a digit,
// cut to fit ten characters: REASON2, OPERATION2.
static std::string uniqueName(const RecordBuffer& record, const std::string& name) {
    auto taken = [&](const std::string& candidate) {
        return std::any_of(record.fields.begin(), record.fields.end(),
                           [&](const FieldDef& f) { return f.name == candidate; });
    };
    if (!taken(name)) return name;
    for (char digit = '2'; digit <= '9'; ++digit) {
        std::string candidate = name.substr(0, MaxNameLength - 1) + digit;
        if (!taken(candidate)) return candidate;
    }
    return name;
}

bool addbasefield(Run& run, std::string_view name, char type, int width, int decimals) {
    RecordBuffer& record = ensureBuffer(run);
    if (name.size() > MaxNameLength) {
        core::reportInternalError(run, "dbase", at::FieldNameTooLong);
        name = name.substr(0, MaxNameLength);
    }
    FieldDef field{uniqueName(record, core::upperCase(name)), core::upperLetter(type), width, decimals};
    if (field.type == 'D') {
        field.width = 8;
        field.decimals = 0;
    }
    if (field.width < 1) core::reportInternalError(run, "dbase", at::FieldWidthZero);
    if (record.fields.size() >= static_cast<std::size_t>(MaxFields)) {
        core::report(run, msg::InternalError, "maximum number of data fields exceeded");
        return false;
    }
    record.fields.push_back(field);
    record.recordSize += field.width + field.decimals;
    if (record.recordSize > MaxRecordSize) {
        core::report(run, msg::InternalError, "Maximum record size exceeded");
        return false;
    }
    return true;
}

bool addbasekind(Run& run, DatasetKind kind) {
    const bool desc = given(run, opt::DESC);
    const bool servers = given(run, opt::SERVERS);
    bool ok = true;
    for (const FieldRow& row : fieldTable()) {
        if (row.kind != kind) continue;
        if ((row.when == FieldCondition::WithDesc && !desc) || (row.when == FieldCondition::WithServers && !servers))
            continue;
        ok = addbasefield(run, row.name, row.type, row.width, row.decimals) && ok;
    }
    return ok;
}

static void defineFieldList(Run& run) {
    RecordBuffer& record = ensureBuffer(run);
    if (!takesFields(run)) return;
    record.clearDefinitions();
    if (given(run, opt::TIMESTAMP)) {
        addbasefield(run, "TSDATE", 'D', 8, 0);
        addbasefield(run, "TSTIME", 'C', 8, 0);
    }
    if (given(run, opt::ID)) addbasekind(run, DatasetKind::Identity);
    addbasekind(run, run.output.kind);
    if (given(run, opt::UNPACKFIELDS)) addbasekind(run, DatasetKind::Unpacked);
}

bool openbasedata(Run& run) {
    defineFieldList(run);
    return openOutputFile(run);
}

bool addbasedata(Run& run, int position, std::string_view text) {
    return putText(run, checkedSlot(run, position), text);
}

bool addbasedata(Run& run, int position, std::int64_t number) {
    return putNumber(run, checkedSlot(run, position), number);
}

RecordFill::RecordFill(Run& run) : run_(run), record_(state(run).buffer.get()), stamps_(stampFieldCount(run)) {}

bool RecordFill::text(int position, std::string_view text) {
    return putText(run_, checkedSlot(run_, record_, stamps_, position), text);
}

bool RecordFill::number(int position, std::int64_t number) {
    return putNumber(run_, checkedSlot(run_, record_, stamps_, position), number);
}

bool takesFields(const Run& run) {
    const OutputTypeRow* row = outputTypeRow(run.output.type);
    return !row || row->takesFields;
}

bool takesPaths(const Run& run) {
    const OutputTypeRow* row = outputTypeRow(run.output.type);
    return row && row->takesPaths;
}

void addbasepath(Run& run, std::string_view path) { ensureBuffer(run).path = path; }

DatasetKind datasetKindOf(const Run& run, DatasetKind commandKind) {
    const OutputTypeRow* row = outputTypeRow(run.output.type);
    return row && row->ownKind != DatasetKind::None ? row->ownKind : commandKind;
}

bool addbasetyped(Run& run, char type, int position, std::string_view text, std::int64_t number) {
    switch (core::upperLetter(type)) {
        case 'C': return addbasedata(run, position, text);
        case 'N': return addbasedata(run, position, number);
        default: core::reportInternalError(run, "dbase", at::UnknownFieldType); return false;
    }
}

}  // namespace qor::output
