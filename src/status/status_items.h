// The one entry through which every capture routine reports what it found: with an output
// dataset open an item becomes a status record at once, otherwise it joins the item list.
#pragma once

#include "status/item_codes.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace qor {
struct Run;
}

namespace qor::status {

struct StatusItem;

void addItem(Run& run, item::Code code, std::int32_t number, std::optional<std::string_view> text);
inline void addTextItem(Run& run, item::Code code, std::string_view text) { addItem(run, code, 0, text); }
inline void addNumberItem(Run& run, item::Code code, std::int32_t number) { addItem(run, code, number, std::nullopt); }

// Whether the description switch is on (fixed at the first STATUS, DESC until then).
bool descriptionSwitch(const Run& run);

// Walks the item list: `after` null starts at the head. Null when no further item has the code.
const StatusItem* findItem(const Run& run, item::Code code, const StatusItem* after = nullptr);

// Empties the item list (at the start of each STATUS).
void clearItems(Run& run);

}  // namespace qor::status
