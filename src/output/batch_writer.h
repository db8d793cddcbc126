// The batch-file writer's line template.
#pragma once

#include <string>
#include <string_view>

namespace qor::output {

inline constexpr const char* DefaultBatchTemplate = "%1 %s %2";

// The line template a BATCHLINE value gives: "_" is a blank and "%S" the file's place ("%s");
// a value without that place (or none) gives the default template.
std::string batchTemplate(std::string_view batchline);

// The path as one word for the DOS command interpreter: as it stands when it holds nothing
// the interpreter treats specially, else in double quotes with each % doubled.
std::string quotedForInterpreter(std::string_view path);

// The line for one file: every "%s" of the template becomes the path, quoted for the
// interpreter; every other "%" sequence (%1, %2, %%) reaches the batch file as it stands.
std::string batchLine(std::string_view lineTemplate, std::string_view path);

}  // namespace qor::output
