#include "app/shell_completion.h"

#include "app/command_table.h"
#include "app/option_forms.h"
#include "core/option_table.h"
#include "core/output_request.h"
#include "status/request_types.h"

#include <string_view>

namespace qor::app {

namespace {

std::string commandWords() {
    std::string words;
    for (const CommandRow& row : commandTable()) {
        words += std::string(words.empty() ? "" : " ") + row.name;
        if (*row.alias && std::string_view(row.alias) != row.name) words += std::string(" ") + row.alias;
    }
    return words;
}

// Options that take a value complete to "NAME=", switches to "NAME".
std::string optionWords() {
    std::string words;
    for (const core::OptionDef& option : core::optionDefinitions()) {
        words += std::string(words.empty() ? "" : " ") + option.name;
        if (valueForm(option).front() == '=') words += "=";
    }
    return words;
}

std::string statusTypeWords() {
    std::string words;
    for (const status::RequestType& type : status::requestTypes())
        words += std::string(words.empty() ? "" : " ") + type.name;
    return words;
}

const char* const completionFunction = R"(
_qor()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    local upper=${cur^^}
    COMPREPLY=()
    if [[ $prev == "=" || $prev == ":" ]] && (( COMP_CWORD > 1 )) &&
       [[ ${COMP_WORDS[COMP_CWORD-2]^^} == [/-]@(FILETYPE|FTYPE) ]]; then
        COMPREPLY=($(compgen -W "$_qor_filetypes" -- "$upper"))
    elif [[ $prev == "=" || $prev == ":" ]] && (( COMP_CWORD > 1 )); then
        COMPREPLY=($(compgen -f -- "$cur"))
    elif (( COMP_CWORD == 1 )); then
        if [[ $cur == [/-]* ]]; then
            COMPREPLY=($(compgen -W "--help -h /? --version" -- "$cur"))
        else
            COMPREPLY=($(compgen -W "$_qor_commands" -- "$upper"))
        fi
    elif [[ $cur == [/-]* ]]; then
        COMPREPLY=($(compgen -P "${cur:0:1}" -W "$_qor_options" -- "${upper:1}"))
        if [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]]; then
            compopt -o nospace 2>/dev/null
        fi
    elif [[ ${COMP_WORDS[1]^^} == @(STATUS|ST) ]]; then
        COMPREPLY=($(compgen -W "$_qor_status_types" -- "$upper"))
    else
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
}
complete -F _qor qor
)";

}  // namespace

std::string bashCompletion() {
    return "# bash completion for qor: command words, aliases, option names and FILETYPE words.\n"
           "# Made from the program's command and option tables by the build; do not edit.\n"
           "_qor_commands=\"" +
           commandWords() +
           "\"\n"
           "_qor_options=\"" +
           optionWords() +
           "\"\n"
           "_qor_status_types=\"" +
           statusTypeWords() +
           "\"\n"
           "_qor_filetypes=\"" +
           core::fileTypeWords() + "\"\n" + completionFunction;
}

}  // namespace qor::app
