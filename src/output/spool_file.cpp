/*
 * Turns a run's records into COPY text lines between a header and a trailer, and takes such a file
 * back only when its parts agree. spoolHeader needs no totals and can go out first; appendRecord
 * adds lines and keeps count and rowBytes in the SpooledRun; spoolTrailer writes those totals, so
 * it must come after the last record. decodeSpooledRun reads the header forwards, finds the
 * trailer from the end, then checks the rows between them.
 */
#include "output/spool_file.h"

#include "output/postgres_text.h"
#include "output/sql_schema.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace qor::output {
namespace {

constexpr std::string_view Magic = "QORSPOOL 1";

void appendLine(std::string& out, std::string_view key, std::string_view value) {
    out.append(key);
    out += '\t';
    appendCopyEscaped(out, value);
    out += '\n';
}

// The slot's mark is tested before the field's written type, so a value marked N is printed from
// numbers even in a C field. The bare \N is what COPY reads as null.
void appendValue(std::string& out, const RecordBuffer& record, std::size_t slot) {
    const char written = record.fields[slot].type;
    if (!record.hasValue(slot)) {
        out += "\\N";
    } else if (record.marks[slot] == 'N') {
        out += std::to_string(record.numbers[slot]);
    } else if (written == 'N') {  // a number given as text
        const std::string& text = record.texts[slot];
        long long value = 0;
        const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
        // The parse has to use up the whole text: "12" gives 12, while "", " 12" and "12.5" give
        // \N instead of a part of the number.
        if (parsed.ec == std::errc() && parsed.ptr == text.data() + text.size())
            out += std::to_string(value);
        else
            out += "\\N";
    } else if (written == 'D') {
        const std::optional<std::string> date = sqlDate(record.texts[slot]);
        out += date ? *date : std::string("\\N");
    } else {  // as wide as the field, as every other output has it
        const std::string& text = record.texts[slot];
        // At least 1, since a negative width would turn into a huge size_t. The cut comes before
        // sqlText, so the width counts bytes of the record's own text, not of its UTF-8 form.
        const auto width = static_cast<std::size_t>(std::max(record.fields[slot].width, 1));
        appendCopyEscaped(out, sqlText(std::string_view(text).substr(0, width)));
    }
}

// Reads "key<TAB>value\n" at `at`; false when the line is not that key.
bool readLine(const std::string& bytes, std::size_t& at, std::string_view key, std::string& value) {
    const std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos) return false;
    const std::string_view line(bytes.data() + at, end - at);
    // The tab after the key tells "end" from "ended". `at` has not moved yet, so after a failure
    // the caller can still read the same line as something else.
    if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != '\t') return false;
    value = copyUnescaped(line.substr(key.size() + 1));
    at = end + 1;
    return true;
}

bool readNumber(std::string_view text, std::uint64_t& value) {
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    return parsed.ec == std::errc() && parsed.ptr == text.data() + text.size();
}

}  // namespace

std::vector<SpooledField> spooledFields(const RecordBuffer& record) {
    std::vector<SpooledField> fields;
    for (const FieldDef& field : record.fields) fields.push_back({field.name, field.type});
    return fields;
}

void appendRecord(SpooledRun& run, const RecordBuffer& record, const std::vector<std::optional<std::string>>& extra) {
    // The rows may be emptied between calls once they are written elsewhere, so the bytes added
    // are measured here and summed; the length of the rows alone would not give the total.
    const std::size_t before = run.rows.size();
    appendCopyEscaped(run.rows, run.runId);
    for (std::size_t slot = 0; slot < record.fields.size(); ++slot) {
        run.rows += '\t';
        appendValue(run.rows, record, slot);
    }
    // Each extra value is one more column, so run.fields needs an entry for it too; otherwise
    // decodeSpooledRun refuses the line for its number of tabs.
    for (const std::optional<std::string>& value : extra) {
        run.rows += '\t';
        if (value)
            appendCopyEscaped(run.rows, sqlText(*value));
        else
            run.rows += "\\N";
    }
    run.rows += '\n';
    ++run.count;
    run.rowBytes += run.rows.size() - before;
}

// decodeSpooledRun reads these lines in this fixed order and does not search for keys, so a change
// of order has to be made in both.
std::string spoolHeader(const SpooledRun& run) {
    std::string out(Magic);
    out += '\n';
    appendLine(out, "run", run.runId);
    appendLine(out, "command", run.command);
    appendLine(out, "host", run.host);
    appendLine(out, "started", run.started);
    appendLine(out, "version", run.version);
    appendLine(out, "table", run.table);
    for (const SpooledField& field : run.fields)
        appendLine(out, "field", field.name + " " + std::string(1, field.type));
    out += "rows\n";
    return out;
}

std::string spoolTrailer(const SpooledRun& run) {
    std::string out;
    appendLine(out, "ended", run.ended);
    appendLine(out, "end", std::to_string(run.count) + " " + std::to_string(run.rowBytes));
    return out;
}

std::optional<SpooledRun> decodeSpooledRun(const std::string& bytes, std::string& fault) {
    SpooledRun run;
    if (bytes.compare(0, Magic.size() + 1, std::string(Magic) + "\n") != 0) {
        fault = bytes.starts_with("QORSPOOL ") ? "a version this program does not read" : "no spool file";
        return std::nullopt;
    }
    std::size_t at = Magic.size() + 1;
    // Set ahead, so that the returns up to the start of the rows carry this reason.
    fault = "header cut short or damaged";
    if (!readLine(bytes, at, "run", run.runId) || run.runId.empty() || !readLine(bytes, at, "command", run.command) ||
        !readLine(bytes, at, "host", run.host) || !readLine(bytes, at, "started", run.started) ||
        !readLine(bytes, at, "version", run.version) || !readLine(bytes, at, "table", run.table) || run.table.empty())
        return std::nullopt;
    std::string value;
    while (readLine(bytes, at, "field", value)) {
        // The shortest value is a name of one character, a blank and the type letter, as in "A C".
        if (value.size() < 3 || value[value.size() - 2] != ' ' ||
            std::string_view("CND").find(value.back()) == std::string_view::npos)
            return std::nullopt;
        run.fields.push_back({value.substr(0, value.size() - 2), value.back()});
    }
    if (run.fields.empty() || bytes.compare(at, 5, "rows\n") != 0) return std::nullopt;
    const std::size_t rowsAt = at + 5;

    // The trailer: its last line holds the count and length of the rows, which end where
    // its "ended" line begins.
    fault = "records cut short or damaged";
    if (bytes.size() < rowsAt + 1 || bytes.back() != '\n') return std::nullopt;
    // The search starts before the closing newline and so finds the one that ends the line above;
    // with none, npos + 1 gives 0.
    const std::size_t endLine = bytes.rfind('\n', bytes.size() - 2) + 1;
    std::size_t cursor = endLine;
    if (endLine == 0 || !readLine(bytes, cursor, "end", value) || cursor != bytes.size()) return std::nullopt;
    const std::size_t space = value.find(' ');
    if (space == std::string::npos || !readNumber(std::string_view(value).substr(0, space), run.count) ||
        !readNumber(std::string_view(value).substr(space + 1), run.rowBytes) || rowsAt + run.rowBytes > endLine)
        return std::nullopt;
    cursor = rowsAt + run.rowBytes;
    // The "ended" line must begin right after the rows and stop where the last line begins, which
    // leaves no room for stray bytes.
    if (!readLine(bytes, cursor, "ended", run.ended) || cursor != endLine) return std::nullopt;
    run.rows = bytes.substr(rowsAt, run.rowBytes);

    std::uint64_t lines = 0;
    const std::size_t columns = run.fields.size() + 1;  // the run id first
    for (std::size_t from = 0; from < run.rows.size(); ++lines) {
        const std::size_t end = run.rows.find('\n', from);
        if (end == std::string::npos) return std::nullopt;
        std::size_t tabs = 0;
        // Tabs within values are escaped, so raw tabs separate columns: two fields and the run id
        // make three columns and two tabs.
        for (std::size_t i = from; i < end; ++i)
            if (run.rows[i] == '\t') ++tabs;
        if (tabs + 1 != columns || run.rows.compare(from, run.runId.size() + 1, run.runId + "\t") != 0)
            return std::nullopt;
        from = end + 1;
    }
    // A run without records passes, with 0 lines for a count of 0.
    if (lines != run.count) return std::nullopt;
    fault.clear();
    return run;
}

}  // namespace qor::output
