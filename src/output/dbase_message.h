// The dBASE library opens files by their host paths and its messages start with the path it
// was given; what the user reads names the file by its DOS path instead.
#pragma once

#include "dbase/result.h"

#include <string>

namespace qor::output {

// The result's message with a leading `hostPath` replaced by `dosPath`
// ("/tmp/x/f/INV/QORINV.DBF: ..." becomes "F:\INV\QORINV.DBF: ..."); other text as it stands.
std::string dosMessage(const dbase::Result& result, const std::string& hostPath, const std::string& dosPath);

// The same result, its message naming the DOS path.
dbase::Result inDosTerms(const dbase::Result& result, const std::string& hostPath, const std::string& dosPath);

}  // namespace qor::output
