// The file listing commands of the command table.
#pragma once

namespace qor {
struct Run;
}

namespace qor::inventory {

bool filesCommand(Run& run);      // FILES: list the files the specifications select
bool whereCommand(Run& run);      // WHERE: the specifications' names on every drive
bool baksCommand(Run& run);       // BAKS: every *.BAK file
bool destroyCommand(Run& run);    // DESTROY: a listing that needs a specification; deletes nothing
bool analDiskCommand(Run& run);   // ANALDISK: only the summaries and extension reports
bool showSizesCommand(Run& run);  // SHOWSIZES: the data structure sizes (all 0 here)

}  // namespace qor::inventory
