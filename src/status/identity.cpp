// IDI and the identity stamps: the ten identity options, the fields of the ID record, and
// the user name, computer ID and user ID stamped into output records.
#include "status/identity.h"

#include "autorun/state_file.h"
#include "control/command_line.h"
#include "control/messages.h"
#include "control/option_table.h"
#include "control/run.h"
#include "control/text_utils.h"
#include "status/captures.h"
#include "status/id_form.h"
#include "status/id_record.h"
#include "status/status_items.h"

#include <vector>

namespace qor::status {

namespace {

struct IdentityOption {
    int option;
    int itemCode;
};

const IdentityOption kIdentityOptions[] = {
    {opt::USERNAME, 28},  {opt::USERID, 58},   {opt::COMPUTERID, 29}, {opt::COMPANYNAME, 30},
    {opt::PRINTERID, 55}, {opt::MODEMID, 56},  {opt::MONITORID, 57},  {opt::MISCID1, 59},
    {opt::MISCID2, 60},   {opt::DEPTID, 71},
};

struct RecordText {
    std::size_t offset;
    int itemCode;
    int unlessOption;  // 0: always
};

const RecordText kRecordTexts[] = {
    {idrecord::Notes1, 66, 0},
    {idrecord::Notes2, 67, 0},
    {idrecord::Location, 68, 0},
    {idrecord::UserId, 58, opt::USERID},
    {idrecord::UserName, 28, opt::USERNAME},
};

// An equipment row is reported when its joined text is longer than this: a type letter and a
// make of two characters ("C^AB^^") are too little to name a piece of equipment, a make of
// three ("C^ABC^^") is enough.
constexpr std::size_t kOtherIdMinimum = 6;

const std::string& idSeparators(Run& run) {
    auto& st = run.status;
    if (!st.idSeparatorsFixed) {
        st.idSeparatorsFixed = true;
        st.idSeparators = control::optionGiven(run, opt::TKPARSEID) ? control::optionValue(run, opt::TKPARSEID) : ", ";
    }
    return st.idSeparators;
}

void addOptionItems(Run& run) {
    bool parse = control::optionGiven(run, opt::PARSEIDS);
    for (const IdentityOption& identity : kIdentityOptions) {
        if (!control::optionGiven(run, identity.option)) continue;
        std::string value = control::optionValue(run, identity.option);
        if (!parse) {
            addTextItem(run, identity.itemCode, value);
            continue;
        }
        for (const std::string& token : control::splitWords(value, idSeparators(run)))
            addTextItem(run, identity.itemCode, token);
    }
}

void addRecordItems(Run& run, const IdRecord& record) {
    for (const RecordText& text : kRecordTexts) {
        if (text.unlessOption && control::optionGiven(run, text.unlessOption)) continue;
        std::string value = idrecord::text(record, text.offset);
        if (!value.empty()) addTextItem(run, text.itemCode, value);
    }
    for (std::size_t n = 0; n < idrecord::EquipmentRows; ++n) {
        std::string joined = control::joinFields(run, {
            idrecord::text(record, idrecord::equipmentField(n, 0), idrecord::TypeWidth),
            idrecord::text(record, idrecord::equipmentField(n, idrecord::MakeOffset)),
            idrecord::text(record, idrecord::equipmentField(n, idrecord::ModelOffset)),
            idrecord::text(record, idrecord::equipmentField(n, idrecord::SerialOffset)),
        });
        if (joined.size() > kOtherIdMinimum) addTextItem(run, 65, joined);
    }
}

// A field of the saved ID record: the form's once the user saved it, else the state file's.
std::string savedRecordText(Run& run, std::size_t offset) {
    if (!run.status.formCompleted && !autorun::readStateRecord(run)) return "";
    return idrecord::text(autorun::savedIdRecord(run), offset);
}

}  // namespace

bool captureIdentity(Run& run) {
    addOptionItems(run);
    if (const IdRecord* record = currentIdRecord(run)) addRecordItems(run, *record);
    return true;
}

std::string identityStampValue(Run& run, std::string_view field, std::size_t maxLength) {
    std::string name = control::upperCase(field.substr(0, 29));
    std::string value;
    if (name == "COMPID") {
        value = control::optionGiven(run, opt::COMPUTERID) ? control::optionValue(run, opt::COMPUTERID)
                                                           : savedRecordText(run, idrecord::Notes1);
    } else if (name == "USERNAME") {
        value = control::optionGiven(run, opt::USERNAME) ? control::optionValue(run, opt::USERNAME)
                                                         : savedRecordText(run, idrecord::UserName);
    } else if (name == "USERID") {
        value = control::optionGiven(run, opt::USERID) ? control::optionValue(run, opt::USERID)
                                                       : savedRecordText(run, idrecord::UserId);
        if (value.empty()) value = run.status.netwareLogin.substr(0, 30);
    } else {
        control::reportInternalError(run, "eq", __LINE__);
        return "";
    }
    if (value.size() > maxLength) value.resize(maxLength);
    return value;
}

}  // namespace qor::status
