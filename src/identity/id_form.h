// The ID entry form and the two operations around it: Ask for IDs and Save IDs.
#pragma once

#include "platform/machine.h"
#include "identity/identity_state.h"

namespace qor {
struct Run;
}

namespace qor::identity {

// The form laid out on an ID record, and the record read back from the filled form.
platform::Form buildIdForm(const IdRecord& record);
void readIdForm(const platform::Form& form, IdRecord& record);

// Shows the form once per run; false when the user left it with ESC (or it could not be
// shown). Later calls return true at once.
bool askForIds(Run& run);
// Writes the state file with the working ID record; false when it cannot be written.
bool saveIds(Run& run);

// The ID record in force: the form's under ASK, else the state file's when it was read.
const IdRecord* currentIdRecord(Run& run);

}  // namespace qor::identity
