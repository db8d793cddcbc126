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

namespace at {
// The positions this file's messages and traces name: numbers fixed once, so that a
// message stays the same when the code around it moves.
enum Position : int {
    NoRangeRow = 43,
};
}  // namespace at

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
        reportInternalError(run, "opt", at::NoRangeRow);
        return false;
    }
    const std::int64_t number = leadingDecimal(value);
    if (number < range->smallest || number > range->largest) {
        report(run, msg::OutOfRange, name, "");
        return false;
    }
    return true;
}

enum class Change { Set, Unset };

// The rules after the row is known; `name` is the name as given, for the messages.
bool changeRow(Run& run, int row, std::string_view name, Change change, std::string_view value, Strength strength) {
    OptionTable& table = run.options;
    const int code = table.definition(row).code;
    if (code == opt::OVERRIDE) return lockOption(run, value);
    if (code == opt::COMMAND) {
        defineUserCommand(run, value);
        return true;
    }
    if (table.isSet(row) && (table.flags(row) & optflag::Locked)) {
        report(run, msg::OptionLocked, name);
        return false;
    }
    if (strength == Strength::Weak && table.isSet(row)) return true;
    if (change == Change::Unset) {
        table.unset(row);
    } else {
        if ((table.flags(row) & optflag::Ranged) && !inRange(run, row, name, value)) return false;
        table.store(row, substituteEnvironment(run, value));
    }
    if (code == opt::DEBUG || code == opt::MEMSIZE) refreshAccounting(run);
    return true;
}

bool changeByCode(Run& run, opt::Code code, Change change, std::string_view value, Strength strength) {
    return withCheckpoints(run, "opt", 100, [&] {
        const int row = run.options.rowOf(code);
        if (row < 0) {
            report(run, msg::InvalidOption, decimal(code), "");
            return false;
        }
        return changeRow(run, row, run.options.definition(row).name, change, value, strength);
    });
}

}  // namespace

bool setOption(Run& run, opt::Code code, std::string_view value, Strength strength) {
    return changeByCode(run, code, Change::Set, value, strength);
}

bool unsetOption(Run& run, opt::Code code) { return changeByCode(run, code, Change::Unset, {}, Strength::Strong); }

bool setOptionByName(Run& run, std::string_view name, std::string_view value) {
    return withCheckpoints(run, "opt", 100, [&] {
        Strength strength = Strength::Strong;
        if (!name.empty() && name.back() == '^') {
            name.remove_suffix(1);
            strength = Strength::Weak;
        }
        const int row = run.options.find(name);
        if (row < 0) {
            report(run, msg::InvalidOption, name, "");
            return false;
        }
        return changeRow(run, row, name, Change::Set, value, strength);
    });
}

bool optionGiven(const Run& run, int code) { return run.options.given(code); }
std::string optionValue(const Run& run, std::string_view name) { return run.options.value(name); }
std::string optionValue(const Run& run, int code) { return run.options.valueOf(code); }

namespace {

void chooseOutputType(Run& run) {
    run.output.requested = false;
    // JSONL set by name (an INI line) stands for FILETYPE=JSONL, as /JSONL does on the command line.
    if (optionGiven(run, opt::JSONL) && !optionGiven(run, opt::FILETYPE)) setOption(run, opt::FILETYPE, "JSONL");
    // SQLITE set by name (an INI line) stands for FILETYPE=SQLITE, as /SQLITE does on the command line.
    if (optionGiven(run, opt::SQLITE) && !optionGiven(run, opt::FILETYPE)) setOption(run, opt::FILETYPE, "SQLITE");
    if (!optionGiven(run, opt::FILETYPE)) return;
    const std::string word = optionValue(run, opt::FILETYPE);
    const std::optional<OutputType> type = outputTypeOf(word);
    if (!type) {
        report(run, msg::InvalidOption, word, "for FILETYPE");
        return;
    }
    run.output.type = *type;
    run.output.requested = true;
}

// The row's set flag: the switch array may still lack what QOROPT set before it was cleared.
bool rowSet(const Run& run, opt::Code code) {
    const int row = run.options.rowOf(code);
    return row >= 0 && run.options.isSet(row);
}

}  // namespace

void postProcessOptions(Run& run) {
    withCheckpoints(run, "opt", 110, [&] {
        if (rowSet(run, opt::DESCEND)) unsetOption(run, opt::NODESCEND);
        if (rowSet(run, opt::FORCEGLOBAL)) {
            setOption(run, opt::ENTIREDISK);
            setOption(run, opt::ALLDISKS);
        }
        run.options.copySetFlagsToSwitches();
        if (optionGiven(run, opt::BATCH)) {
            for (opt::Code code : {opt::QUIET, opt::NOREADMSG, opt::OVERWRITE, opt::HIDE}) setOption(run, code);
            if (!optionGiven(run, opt::FILETYPE)) setOption(run, opt::FILETYPE, "DBASE");
        }
        if (optionGiven(run, opt::FLOPPY)) {
            setOption(run, opt::OUTDIR, "A:\\");
            setOption(run, opt::NEEDSPACE, "50", Strength::Weak);
            setOption(run, opt::FILENAME, "TEMP", Strength::Weak);
        }
        if (optionGiven(run, opt::RINGBELL)) run.ringBell = true;
        if (optionGiven(run, opt::MOVEME) && run.machine.dos().dosVersion().major >= 10)
            report(run, msg::IncompatibleOption, "MOVEME", "OS/2");
        chooseOutputType(run);
    });
}

bool keepsCase(const Run& run, std::string_view name) {
    if (!name.empty() && name.back() == '^') name.remove_suffix(1);
    const int row = run.options.find(name);
    return row >= 0 && (run.options.definition(row).flags & optflag::KeepCase) != 0;
}

}  // namespace qor::core
