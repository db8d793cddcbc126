// Setting options (weak names, OVERRIDE, COMMAND, locks, ranges), reading them back, and
// the settings derived from other options once the command line has been read.
#include "core/env_substitution.h"
#include "core/messages.h"
#include "core/number_utils.h"
#include "core/option_table.h"
#include "core/memory.h"
#include "core/run.h"
#include "core/trace.h"
#include "core/user_commands.h"
#include "core/output_request.h"

#include <cstdint>
#include <optional>

namespace qor::core {

namespace {

bool isOneOf(std::string_view name, std::string_view full, std::string_view abbreviation) {
    return namesMatch(name, full) || namesMatch(name, abbreviation);
}

const OptionRange* rangeOf(int code) {
    for (const OptionRange& range : optionRanges())
        if (range.code == code) return &range;
    return nullptr;
}

bool lockOption(Run& run, std::string_view target) {
    const int row = run.options.find(target);
    if (row < 0 || (run.options.flags(row) & optflag::NoLock)) {
        report(run, msg::InvalidOption, target, "for OVERRIDE");
        return false;
    }
    run.options.lock(row);
    return true;
}

bool inRange(Run& run, int row, std::string_view name, std::string_view value) {
    const OptionRange* range = rangeOf(run.options.definition(row).code);
    if (range == nullptr) {
        reportInternalError(run, "opt", __LINE__);
        return false;
    }
    const std::int64_t number = leadingDecimal(value);
    if (number < range->smallest || number > range->largest) {
        report(run, msg::OutOfRange, name, "");
        return false;
    }
    return true;
}

}  // namespace

bool setOption(Run& run, std::string_view name, bool unset, std::string_view value) {
    CheckpointScope checks(run, "opt", 100);
    bool weak = false;
    if (!name.empty() && name.back() == '^') {
        name.remove_suffix(1);
        weak = true;
    }
    if (isOneOf(name, "OVERRIDE", "OVR")) return lockOption(run, value);
    if (isOneOf(name, "COMMAND", "CMD")) {
        defineUserCommand(run, value);
        return true;
    }

    OptionTable& table = run.options;
    const int row = table.find(name);
    if (row < 0) {
        report(run, msg::InvalidOption, name, "");
        return false;
    }
    if (table.isSet(row) && (table.flags(row) & optflag::Locked)) {
        report(run, msg::OptionLocked, name);
        return false;
    }
    if (weak && table.isSet(row)) return true;
    if (unset) {
        table.unset(row);
    } else {
        if ((table.flags(row) & optflag::Ranged) && !inRange(run, row, name, value)) return false;
        table.store(row, substituteEnvironment(run, value));
    }
    if (const int code = table.definition(row).code; code == opt::DEBUG || code == opt::MEMSIZE) refreshAccounting(run);
    return true;
}

bool optionGiven(const Run& run, int code) { return run.options.given(code); }
std::string optionValue(const Run& run, std::string_view name) { return run.options.value(name); }
std::string optionValue(const Run& run, int code) { return run.options.valueOf(code); }

namespace {

std::string batchTemplate(std::string_view line) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '_') {
            out += ' ';
        } else if (line[i] == '%' && i + 1 < line.size() && line[i + 1] == 'S') {
            out += "%s";
            ++i;
        } else {
            out += line[i];
        }
    }
    if (out.empty() || out.find("%s") == std::string::npos) return "%1 %s %2";
    return out;
}

void setDerived(Run& run, std::string_view name, std::string_view value = {}) {
    setOption(run, name, false, value);
}

void chooseOutputType(Run& run) {
    run.output.requested = false;
    // SQLITE set by name (an INI line) stands for FILETYPE=SQLITE, as /SQLITE does on the command line.
    if (optionGiven(run, opt::SQLITE) && !optionGiven(run, opt::FILETYPE)) setDerived(run, "FILETYPE", "SQLITE");
    if (!optionGiven(run, opt::FILETYPE)) return;
    const std::string word = optionValue(run, opt::FILETYPE);
    const std::optional<int> type = outputTypeOf(word);
    if (!type) {
        report(run, msg::InvalidOption, word, "for FILETYPE");
        return;
    }
    run.output.type = *type;
    if (*type == TypeBatch) run.output.batchTemplate = batchTemplate(optionValue(run, opt::BATCHLINE));
    run.output.requested = true;
}

// The row's set flag: the switch array may still lack what QOROPT set before it was cleared.
bool rowSet(const Run& run, std::string_view name) {
    const int row = run.options.find(name);
    return row >= 0 && run.options.isSet(row);
}

}  // namespace

void postProcessOptions(Run& run) {
    CheckpointScope checks(run, "opt", 110);
    if (rowSet(run, "DESCEND")) setOption(run, "NODESCEND", true, "");
    if (rowSet(run, "FORCEGLOBAL")) {
        setDerived(run, "ENTIREDISK");
        setDerived(run, "ALLDISKS");
    }
    run.options.copySetFlagsToSwitches();
    if (optionGiven(run, opt::BATCH)) {
        for (std::string_view name : {"QUIET", "NOREADMSG", "OVERWRITE", "HIDE"}) setDerived(run, name);
        if (!optionGiven(run, opt::FILETYPE)) setDerived(run, "FILETYPE", "DBASE");
    }
    if (optionGiven(run, opt::FLOPPY)) {
        setDerived(run, "OUTDIR", "A:\\");
        setDerived(run, "NEEDSPACE^", "50");
        setDerived(run, "FILENAME^", "TEMP");
    }
    if (optionGiven(run, opt::RINGBELL)) run.ringBell = true;
    if (optionGiven(run, opt::MOVEME) && run.machine.dos().dosVersion().major >= 10)
        report(run, msg::IncompatibleOption, "MOVEME", "OS/2");
    chooseOutputType(run);
}

bool keepsCase(const Run& run, std::string_view name) {
    if (!name.empty() && name.back() == '^') name.remove_suffix(1);
    const int row = run.options.find(name);
    return row >= 0 && (run.options.definition(row).flags & optflag::KeepCase) != 0;
}

}  // namespace qor::core
