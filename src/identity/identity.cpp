// The identity stamps: the user name, computer ID and user ID stamped into output records,
// from the identity options or the saved ID record.
#include "identity/identity.h"

#include "identity/state_record.h"
#include "identity/identity_state.h"
#include "core/command_line.h"
#include "core/messages.h"
#include "core/option_table.h"
#include "core/run.h"
#include "core/text_utils.h"
#include "identity/id_form.h"
#include "identity/id_record.h"
#include "platform/host_defaults.h"
#include "platform/host_facts.h"

#include <vector>

namespace qor::identity {

namespace {

namespace at {
// The positions this file's messages and traces name: numbers fixed once, so that a
// message stays the same when the code around it moves.
enum Position : int {
    UnknownStampField = 71,
};
}  // namespace at

// A field of the saved ID record: the form's once the user saved it, else the state file's.
std::string savedRecordText(Run& run, std::size_t offset) {
    if (!state(run).formCompleted && !readStateRecord(run)) return "";
    return idrecord::text(savedIdRecord(run), offset);
}

// The login name of the user running qor, as a networked PC's login name would give it.
const std::string& loginName(Run& run) {
    auto& st = state(run);
    if (!st.loginName) st.loginName = run.machine.hostFacts().loginName().value_or("");
    return *st.loginName;
}

// The host's computer ID for the COMPID stamp (its short host name), read once; a simulated
// PC has none.
const std::string& hostComputerId(Run& run) {
    auto& st = state(run);
    if (!st.hostComputerId) st.hostComputerId = run.machine.hostDefaults().computerId().value_or("");
    return *st.hostComputerId;
}

}  // namespace

const std::string& idSeparators(Run& run) {
    auto& st = state(run);
    if (!st.idSeparatorsFixed) {
        st.idSeparatorsFixed = true;
        st.idSeparators = core::optionGiven(run, opt::TKPARSEID) ? core::optionValue(run, opt::TKPARSEID) : ", ";
    }
    return st.idSeparators;
}

std::string identityStampValue(Run& run, std::string_view field, std::size_t maxLength) {
    std::string name = core::upperCase(field.substr(0, 29));
    std::string value;
    if (name == "COMPID") {
        value = core::optionGiven(run, opt::COMPUTERID) ? core::optionValue(run, opt::COMPUTERID)
                                                        : savedRecordText(run, idrecord::Notes1);
        if (value.empty()) value = hostComputerId(run);
    } else if (name == "USERNAME") {
        value = core::optionGiven(run, opt::USERNAME) ? core::optionValue(run, opt::USERNAME)
                                                      : savedRecordText(run, idrecord::UserName);
    } else if (name == "USERID") {
        value = core::optionGiven(run, opt::USERID) ? core::optionValue(run, opt::USERID)
                                                    : savedRecordText(run, idrecord::UserId);
        if (value.empty()) value = state(run).netwareLogin.substr(0, 30);
        if (value.empty()) value = loginName(run).substr(0, 30);
    } else {
        core::reportInternalError(run, "eq", at::UnknownStampField);
        return "";
    }
    if (value.size() > maxLength) value.resize(maxLength);
    return value;
}

}  // namespace qor::identity
