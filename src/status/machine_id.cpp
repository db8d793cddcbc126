/*
 * Works out the PC model, bus type, BIOS date and processor class from BIOS data and a port probe.
 * The model and bus queries share the configuration table, which readConfigTable copies into the
 * run's status state on first use. The date and processor are asked of the BIOS on each call and
 * are not kept here.
 */
#include "status/machine_id.h"

#include "status/status_state.h"
#include "core/option_table.h"
#include "core/run.h"
#include "core/text_utils.h"
#include "status/status_output.h"

#include <array>
#include <optional>

namespace qor::status {

namespace {

struct ModelRow {
    int code;
    std::optional<std::uint8_t> revision;  // none: any revision (or every other revision)
    const char* name;
};

// A code's rows with a revision come first; the row without one takes every other revision.
const ModelRow kModels[] = {
    {0x00F8, {}, "PS/2-80 16MHz"},
    {0x00F9, {}, "PC-Convertible"},
    {0x00FA, {}, "PS/2-30"},
    {0x00FB, 0x01, "PC-XT w/Enh Kbd, 3.5in support"},
    {0x00FB, {}, "PC-XT"},
    {0x00FC, 0x01, "PC-AT 2x9"},
    {0x00FC, 0xFF, "PC-AT"},
    {0x00FC, {}, "Industrial AT 7531/2"},
    {0x01F8, {}, "PS/2-80 20MHz"},
    {0x01FA, {}, "PS/2-25"},
    {0x01FB, {}, "PC-XT/2"},
    {0x01FC, 0x00, "PC-AT 3x9 or clone"},
    {0x01FC, 0xFF, "PC-AT 3x9 or clone"},
    {0x01FC, 0x30, "Tandy 3000NL"},
    {0x01FC, {}, "Compaq 286/386 or clone"},
    {0x02FC, {}, "PC-XT/286"},
    {0x04F8, {}, "PS/2-70"},
    {0x04FC, 0x03, "PS/2-50Z"},
    {0x04FC, {}, "PS/2-50"},
    {0x05FC, {}, "PS/2-60"},
    {0x06FC, {}, "7552 Gearbox"},
    {0x09F8, {}, "PS/2-70"},
    {0x09FC, {}, "PS/2-30 286"},
    {0x0CF8, {}, "PS/2-55SX"},
    {0x0DF8, {}, "PS/2-70 A21"},
    {0x1BF8, {}, "PS/2-70 486"},
    {0x81FC, {}, "AT clone with Phoenix 386 BIOS"},
};

void readConfigTable(Run& run) {
    auto& st = state(run);
    if (st.configTableRead) return;
    // Set before the table is asked for, so a BIOS without one is not asked again; the model then
    // stays empty.
    st.configTableRead = true;
    auto table = run.machine.bios().configTable();
    if (!table) return;
    st.model = table->model;
    st.submodel = table->submodel;
    st.revision = table->revision;
    st.feature1 = table->feature1;
    traceLetter(run, 'I', format("DOS: model = %02X  submodel = %02X \n", table->model, table->submodel));
}

}  // namespace

int modelCode(Run& run) {
    readConfigTable(run);
    if (!state(run).model) return 0;
    // readConfigTable sets model and submodel together, so a present model implies a submodel.
    // Submodel 0x04 and model 0xF8 give 0x04F8.
    return *state(run).submodel * 256 + *state(run).model;
}

std::string modelName(int code, std::uint8_t revision) {
    // The first match wins: 0x01FC with revision 0x30 is "Tandy 3000NL", while revision 0x05 falls
    // through to the row without a revision.
    for (const ModelRow& row : kModels)
        if (row.code == code && (!row.revision || *row.revision == revision)) return row.name;
    // The whole text is put in upper case, so 0x12AB gives "UNKNOWN (12AB)".
    return core::upperCase(format("Unknown (%04x)", static_cast<unsigned>(code)));
}

std::string modelName(Run& run) { return modelName(modelCode(run), state(run).revision.value_or(0)); }

std::string busType(Run& run) {
    readConfigTable(run);
    // A clear top bit means EISA. This test comes first, so it wins over the ISMCA option.
    if ((run.machine.ports().eisaProbe() & 0x80) == 0) return "EISA";
    // Without a configuration table the feature byte counts as 0, which leaves ISA unless the
    // option is given.
    if (core::optionGiven(run, opt::ISMCA) || (state(run).feature1.value_or(0) & 0x02)) return "MCA";
    return "ISA";
}

std::string biosDate(Run& run) {
    auto bytes = run.machine.bios().biosDateBytes();
    std::string text;
    for (std::uint8_t b : bytes) {
        if (b == 0) break;
        text.push_back(static_cast<char>(b));
    }
    // The size test comes first so that text[5] exists. "01/15/88" passes; a text cut short by an
    // early zero byte becomes "Unknown".
    if (text.size() < 6 || text[2] != '/' || text[5] != '/') text = "Unknown";
    traceLetter(run, 'I', format("Bios date is: %s\n", text.c_str()));
    return text;
}

std::string processorText(Run& run) {
    int cls = run.machine.bios().processorClass();
    // Class 0 gives an empty text, for which captureMain adds no item.
    if (cls == 0) return "";
    if (cls < 286) cls = 86;  // PUSH SP behaves alike on the 8086 and the 186
    return std::to_string(cls).substr(0, 20);
}

}  // namespace qor::status
