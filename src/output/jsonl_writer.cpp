// The JSON Lines writer: one JSON object per record and line (LF), its keys the dataset's
// field names. Numbers are JSON numbers, dates ISO 8601 texts ("1993-03-01"), a number or
// date that was not put is null, a text that was not put is "". Every text is valid UTF-8:
// a simulated PC's texts are read as code page 437, the host's as its own bytes with what is
// not UTF-8 escaped (jsonl_text.h). On the host a record that names a file also carries
// "HOSTPATH" and "LONGNAME". The file, the staging of an append and the copy in under the
// lock are the delimited writer's (line_format.h).
#include "output/jsonl_text.h"
#include "output/line_format.h"
#include "output/writer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>
#include <string>
#include <vector>

namespace qor::output {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* HostPathKey = "HOSTPATH";
constexpr const char* LongNameKey = "LONGNAME";

bool isDateDigits(const std::string& text) {
    if (text.size() != 8) return false;
    for (const char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

bool isBlank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

// Printable ASCII without a quote or backslash: the same in every code page, and a JSON
// string as it stands between its quotes. Every other text goes through the library.
bool plainAscii(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') return false;
    }
    return true;
}

// The keys of a field list: the field names, a name that comes again (the audit log's
// descriptions with DESC) with "_2", "_3", ... so that no key stands twice in an object.
std::vector<std::string> keysOf(const RecordBuffer& record) {
    std::vector<std::string> keys;
    for (const FieldDef& field : record.fields) {
        std::string key = field.name;
        for (int n = 2; std::find(keys.begin(), keys.end(), key) != keys.end(); ++n)
            key = field.name + "_" + std::to_string(n);
        keys.push_back(key);
    }
    return keys;
}

// A line is put together member by member: each key is written by the library once, at the
// open, and each text value that needs escaping or conversion through one reused JSON string,
// so that a record costs no object of its own.
class JsonLinesFormat : public LineFormat {
public:
    void open(const WriterOpen& request, const RecordBuffer& record) override {
        host_ = request.host;
        keys_ = keysOf(record);
        members_.clear();
        for (const std::string& key : keys_) members_.push_back(dumped(Json(key)) + ":");
    }

    void appendLine(const RecordBuffer& record, std::string& out) override {
        out += '{';
        for (std::size_t i = 0; i < record.fields.size() && i < members_.size(); ++i) {
            if (i > 0) out += ',';
            out += members_[i];
            appendValue(record, i, out);
        }
        if (!record.hostPath.empty()) {
            out += ",\"" + std::string(HostPathKey) + "\":";
            appendText(utf8FromHostBytes(record.hostPath), out);
            out += ",\"" + std::string(LongNameKey) + "\":";
            appendText(utf8FromHostBytes(record.longName), out);
        }
        out += '}';
    }

    bool dosLineEnds() const override { return false; }

    // The last line must be one JSON object with the keys of these fields, in their order
    // (the host keys aside).
    LineFit fits(const std::string& lastLine, const RecordBuffer& record) const override {
        if (lastLine.empty()) return LineFit::Fits;
        const Json parsed = Json::parse(lastLine, nullptr, false);
        if (parsed.is_discarded() || !parsed.is_object()) return LineFit::Damaged;
        std::vector<std::string> keys;
        for (const auto& [key, value] : parsed.items())
            if (key != HostPathKey && key != LongNameKey) keys.push_back(key);
        return keys == keysOf(record) ? LineFit::Fits : LineFit::Differs;
    }

    bool carriesHostNames() const override { return host_; }

private:
    static std::string dumped(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

    std::string text(const std::string& stored) const {
        return host_ ? utf8FromHostBytes(stored) : utf8FromCp437(stored);
    }

    void appendText(std::string utf8, std::string& out) {
        scratch_.get_ref<std::string&>() = std::move(utf8);
        out += dumped(scratch_);
    }

    void appendStored(const std::string& stored, std::string& out) {
        if (!plainAscii(stored)) return appendText(text(stored), out);
        out += '"';
        out += stored;
        out += '"';
    }

    void appendValue(const RecordBuffer& record, std::size_t i, std::string& out) {
        const char type = record.fields[i].type;
        if (!record.hasValue(i)) {
            out += type == 'C' ? "\"\"" : "null";
        } else if (record.marks[i] == 'N') {
            char digits[24];
            const auto written = std::to_chars(digits, digits + sizeof digits, record.numbers[i]);
            out.append(digits, written.ptr);
        } else if (type != 'D') {
            appendStored(record.texts[i], out);
        } else if (const std::string& stored = record.texts[i]; isDateDigits(stored)) {
            out += '"' + stored.substr(0, 4) + "-" + stored.substr(4, 2) + "-" + stored.substr(6, 2) + '"';
        } else {
            isBlank(stored) ? void(out += "null") : appendStored(stored, out);
        }
    }

    bool host_ = false;
    std::vector<std::string> keys_;
    std::vector<std::string> members_;  // each key as JSON, with its colon
    Json scratch_ = "";                 // the string value being written
};

}  // namespace

std::unique_ptr<Writer> makeJsonLinesWriter() { return makeLineWriter(std::make_unique<JsonLinesFormat>()); }

}  // namespace qor::output
