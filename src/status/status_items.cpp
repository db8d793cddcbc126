/*
 * Takes each captured item to one of two places: a record in the open output dataset, or the item
 * list in the run's status state. The list is what findItem walks and the report prints, so items
 * written to the dataset are not found there. The list grows until clearItems empties it.
 */
#include "status/status_items.h"

#include "status/status_state.h"
#include "core/option_table.h"
#include "core/run.h"
#include "output/dataset.h"
#include "status/item_table.h"
#include "status/status_output.h"

namespace qor::status {

namespace {

// Field 0 holds the code, field 1 the text or else the number as text, and field 2 the description
// if switched on. The fields must be set before writebaserec writes the record.
void writeItemRecord(Run& run, item::Code code, std::int32_t number, std::optional<std::string_view> text) {
    output::addbasedata(run, 0, static_cast<std::int64_t>(code));
    if (text)
        output::addbasedata(run, 1, *text);
    else
        output::addbasedata(run, 1, std::to_string(number));
    if (descriptionSwitch(run)) output::addbasedata(run, 2, itemDescription(code));
    output::writebaserec(run);
}

// The item's text as the trace shows it. Environment strings can hold passwords and tokens:
// the trace file keeps their names only.
std::string tracedText(const StatusItem& item) {
    if (item.code != item::EnvironmentVariable) return item.text;
    // "USER=abc" is traced as "USER=...".
    return item.text.substr(0, item.text.find('=')) + "=...";
}

}  // namespace

bool descriptionSwitch(const Run& run) {
    if (state(run).switchesFixed) return state(run).description;
    return core::optionGiven(run, opt::DESC);
}

void addItem(Run& run, item::Code code, std::int32_t number, std::optional<std::string_view> text) {
    if (run.output.isOpen()) {
        writeItemRecord(run, code, number, text);
        return;
    }
    StatusItem item;
    item.code = static_cast<std::int16_t>(code);
    item.number = number;
    item.hasText = text.has_value();
    if (text) item.text = core::CountedText(run, *text);
    // The letter is tested here first so that the line is not formatted when tracing is off.
    if (debugHas(run, 'D')) traceLetter(run, 'D', format("Adding: %d %s", code, tracedText(item).c_str()));
    state(run).items.push_back(std::move(item));
}

const StatusItem* findItem(const Run& run, item::Code code, const StatusItem* after) {
    const auto& items = state(run).items;
    // `after` must point into the current list, as its position is worked out from the address.
    // Adding an item may move the list, so don't keep such a pointer across addItem.
    std::size_t start = after ? static_cast<std::size_t>(after - items.data()) + 1 : 0;
    for (std::size_t i = start; i < items.size(); ++i)
        if (items[i].code == code) return &items[i];
    return nullptr;
}

void clearItems(Run& run) { state(run).items.clear(); }

}  // namespace qor::status
