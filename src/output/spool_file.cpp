#include "output/spool_file.h"

#include "output/postgres_text.h"
#include "output/sql_schema.h"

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
        if (parsed.ec == std::errc() && parsed.ptr == text.data() + text.size()) out += std::to_string(value);
        else out += "\\N";
    } else if (written == 'D') {
        const std::optional<std::string> date = sqlDate(record.texts[slot]);
        out += date ? *date : std::string("\\N");
    } else {
        appendCopyEscaped(out, sqlText(record.texts[slot]));
    }
}

// Reads "key<TAB>value\n" at `at`; false when the line is not that key.
bool readLine(const std::string& bytes, std::size_t& at, std::string_view key, std::string& value) {
    const std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos) return false;
    const std::string_view line(bytes.data() + at, end - at);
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

void appendRecord(SpooledRun& run, const RecordBuffer& record) {
    for (std::size_t slot = 0; slot < record.fields.size(); ++slot) {
        if (slot > 0) run.rows += '\t';
        appendValue(run.rows, record, slot);
    }
    run.rows += '\n';
    ++run.count;
}

std::string encodeSpooledRun(const SpooledRun& run) {
    std::string out(Magic);
    out += '\n';
    appendLine(out, "run", run.runId);
    appendLine(out, "command", run.command);
    appendLine(out, "host", run.host);
    appendLine(out, "started", run.started);
    appendLine(out, "ended", run.ended);
    appendLine(out, "version", run.version);
    appendLine(out, "table", run.table);
    for (const SpooledField& field : run.fields) appendLine(out, "field", field.name + " " + std::string(1, field.type));
    appendLine(out, "records", std::to_string(run.count) + " " + std::to_string(run.rows.size()));
    out += run.rows;
    out += "end\n";
    return out;
}

std::optional<SpooledRun> decodeSpooledRun(const std::string& bytes, std::string& fault) {
    SpooledRun run;
    if (bytes.compare(0, Magic.size() + 1, std::string(Magic) + "\n") != 0) {
        fault = bytes.starts_with("QORSPOOL ") ? "a version this program does not read" : "no spool file";
        return std::nullopt;
    }
    std::size_t at = Magic.size() + 1;
    fault = "header cut short or damaged";
    if (!readLine(bytes, at, "run", run.runId) || run.runId.empty() || !readLine(bytes, at, "command", run.command) ||
        !readLine(bytes, at, "host", run.host) || !readLine(bytes, at, "started", run.started) ||
        !readLine(bytes, at, "ended", run.ended) || !readLine(bytes, at, "version", run.version) ||
        !readLine(bytes, at, "table", run.table) || run.table.empty())
        return std::nullopt;
    std::string value;
    while (readLine(bytes, at, "field", value)) {
        if (value.size() < 3 || value[value.size() - 2] != ' ' || std::string_view("CND").find(value.back()) == std::string_view::npos)
            return std::nullopt;
        run.fields.push_back({value.substr(0, value.size() - 2), value.back()});
    }
    std::uint64_t length = 0;
    if (run.fields.empty() || !readLine(bytes, at, "records", value)) return std::nullopt;
    const std::size_t space = value.find(' ');
    if (space == std::string::npos || !readNumber(std::string_view(value).substr(0, space), run.count) ||
        !readNumber(std::string_view(value).substr(space + 1), length))
        return std::nullopt;
    fault = "records cut short or damaged";
    if (bytes.size() - at < length || bytes.compare(at + length, std::string::npos, "end\n") != 0) return std::nullopt;
    run.rows = bytes.substr(at, length);
    std::uint64_t lines = 0;
    for (char c : run.rows) lines += c == '\n' ? 1 : 0;
    if (lines != run.count || (!run.rows.empty() && run.rows.back() != '\n')) return std::nullopt;
    const std::size_t columns = run.fields.size();
    for (std::size_t from = 0; from < run.rows.size();) {
        const std::size_t end = run.rows.find('\n', from);
        std::size_t tabs = 0;
        for (std::size_t i = from; i < end; ++i) tabs += run.rows[i] == '\t' ? 1 : 0;
        if (tabs + 1 != columns) return std::nullopt;
        from = end + 1;
    }
    fault.clear();
    return run;
}

}  // namespace qor::output
