// IDI: the identity options, then the fields of the current ID record, as status items.
#include "core/command_line.h"
#include "core/option_table.h"
#include "core/run.h"
#include "core/text_utils.h"
#include "identity/id_form.h"
#include "identity/id_record.h"
#include "identity/identity.h"
#include "status/captures.h"
#include "status/status_items.h"

namespace qor::status {

namespace {

using identity::IdRecord;
namespace idrecord = identity::idrecord;

// The identity options and the item each one reports as.
struct IdentityOption {
    int option;
    item::Code itemCode;
};

constexpr IdentityOption kIdentityOptions[] = {
    {opt::USERNAME, item::UserName},       {opt::USERID, item::UserId},         {opt::COMPUTERID, item::ComputerId},
    {opt::COMPANYNAME, item::CompanyName}, {opt::PRINTERID, item::PrinterInfo}, {opt::MODEMID, item::ModemInfo},
    {opt::MONITORID, item::MonitorInfo},   {opt::MISCID1, item::MiscId1},       {opt::MISCID2, item::MiscId2},
    {opt::DEPTID, item::DeptId},
};

struct RecordText {
    std::size_t offset;
    item::Code itemCode;
    int unlessOption;  // 0: always
};

const RecordText kRecordTexts[] = {
    {idrecord::Notes1, item::Notes1, 0},
    {idrecord::Notes2, item::Notes2, 0},
    {idrecord::Location, item::Location, 0},
    {idrecord::UserId, item::UserId, opt::USERID},
    {idrecord::UserName, item::UserName, opt::USERNAME},
};

// An equipment row is reported when its joined text is longer than this: a type letter and a
// make of two characters ("C^AB^^") are too little to name a piece of equipment, a make of
// three ("C^ABC^^") is enough.
constexpr std::size_t kOtherIdMinimum = 6;

void addOptionItems(Run& run) {
    bool parse = core::optionGiven(run, opt::PARSEIDS);
    for (const IdentityOption& option : kIdentityOptions) {
        if (!core::optionGiven(run, option.option)) continue;
        std::string value = core::optionValue(run, option.option);
        if (!parse) {
            addTextItem(run, option.itemCode, value);
            continue;
        }
        for (const std::string& token : core::splitWords(value, identity::idSeparators(run)))
            addTextItem(run, option.itemCode, token);
    }
}

void addRecordItems(Run& run, const IdRecord& record) {
    for (const RecordText& text : kRecordTexts) {
        if (text.unlessOption && core::optionGiven(run, text.unlessOption)) continue;
        std::string value = idrecord::text(record, text.offset);
        if (!value.empty()) addTextItem(run, text.itemCode, value);
    }
    for (std::size_t n = 0; n < idrecord::EquipmentRows; ++n) {
        std::string joined =
            core::joinFields(run, {
                                      idrecord::text(record, idrecord::equipmentField(n, 0), idrecord::TypeWidth),
                                      idrecord::text(record, idrecord::equipmentField(n, idrecord::MakeOffset)),
                                      idrecord::text(record, idrecord::equipmentField(n, idrecord::ModelOffset)),
                                      idrecord::text(record, idrecord::equipmentField(n, idrecord::SerialOffset)),
                                  });
        if (joined.size() > kOtherIdMinimum) addTextItem(run, item::OtherId, joined);
    }
}

}  // namespace

bool captureIdentity(Run& run) {
    addOptionItems(run);
    if (const IdRecord* record = identity::currentIdRecord(run)) addRecordItems(run, *record);
    return true;
}

}  // namespace qor::status
