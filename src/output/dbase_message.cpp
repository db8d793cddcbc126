/*
 * Rewrites dBASE library results so that their messages name the DOS path, keeping the error code
 * and system error for callers that test them.
 */
#include "output/dbase_message.h"

namespace qor::output {

std::string dosMessage(const dbase::Result& result, const std::string& hostPath, const std::string& dosPath) {
    const std::string& message = result.message();
    // An empty host path would match every message and put dosPath before it.
    if (hostPath.empty() || message.compare(0, hostPath.size(), hostPath) != 0) return message;
    return dosPath + message.substr(hostPath.size());
}

dbase::Result inDosTerms(const dbase::Result& result, const std::string& hostPath, const std::string& dosPath) {
    if (result.ok()) return result;
    return {result.code(), dosMessage(result, hostPath, dosPath), result.systemError()};
}

}  // namespace qor::output
