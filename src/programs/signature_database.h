// The software signature databases: QORSW1.DBF to QORSW8.DBF in INDIR, each searched through
// its index on NAME (created when missing), never read into memory and never written; when
// none can be used, the program table QORPROG1.DBF to QORPROG9.DBF read whole.
#pragma once

#include "dbase/index.h"
#include "dbase/table.h"

#include <string>

namespace qor {
struct Run;
}

namespace qor::programs {

// Fields of a signature record; a reference is the field's position, -1 when absent.
struct SignatureFields {
    int name = -1, desc = -1, size = -1, sizeVar = -1, date = -1, time = -1;
    int progMethod = -1, prodNo = -1, compNo = -1, progType = -1, version = -1;
};

struct SignatureDatabase {
    int number = 0;  // n of QORSWn.DBF
    std::string dosPath;
    dbase::Table table;
    dbase::Index index;
    SignatureFields fields;
};

// Loads the signature form, or the table form when no signature database can be used.
// False only when an index can be neither opened nor created: no program can be identified
// in this run. With neither form loaded the result is true and no records are available,
// so that the search can say there is nothing to search for. A signature database that
// cannot be opened ends the run.
bool loadSignatureDatabase(Run& run);
// Closes the databases and drops the program table.
void releaseSignatureDatabase(Run& run);

}  // namespace qor::programs
