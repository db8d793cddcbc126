// The fixed option table (189 rows in table order), the range table of the numeric options
// and the per-run table of values, set flags and the option switch array.
#include "core/option_table.h"

#include <algorithm>
#include <cassert>
#include <cctype>

namespace qor::core {

namespace {

constexpr std::uint16_t R = optflag::Ranged;
constexpr std::uint16_t N = optflag::NoLock;
constexpr std::size_t MaxOptions = 300;
constexpr std::size_t ValueLimit = 99;

const std::vector<OptionDef> kDefinitions = {
    {"DEBUG1", "DEB1", 28, 0, "switch"},
    {"DEBUG2", "DEB2", 29, 0, "switch"},
    {"TRACE", "TRA", 30, 0, "switch"},
    {"DEBUG3", "DEB3", 21, 0, "switch"},
    {"DEBUG4", "DEB4", 43, 0, "switch"},
    {"DEBUGHEAP", "DH", 142, 0, "switch"},
    {"DEBUGFILE", "DF", 143, 0, "switch"},
    {"DEBUGMALLOC", "DM", 105, 0, "switch"},
    {"DEBUGMEMCPY", "DC", 144, 0, "switch"},
    {"SHOWLMBUF", "SHOWLB", 86, 0, "switch"},
    {"RECSLIMIT", "RXLIM", 122, 0, "number"},
    {"RECSKIP", "RXSKP", 147, 0, "switch"},
    {"RECSNOTIFY", "RXNFY", 146, R, "number"},
    {"APPEND", "APP", 25, 0, "switch"},
    {"CRC", "CRC", 26, 0, "switch"},
    {"NOTE", "NOT", 27, 0, "switch"},
    {"SORTE", "SE", 24, 0, "switch"},
    {"TOTEXT", "TE", 4, 0, "switch"},
    {"TOTALS", "TOT", 1, 0, "switch"},
    {"ALLEXT", "AE", 22, 0, "switch"},
    {"NOSHOWDIR", "NSD", 3, 0, "switch"},
    {"SHOWDIR", "SD", 19, 0, "switch"},
    {"NOALIGNEXT", "NAE", 23, 0, "switch"},
    {"DOMAINS", "DOM", 18, 0, "switch"},
    {"OMITFILES", "OF", 31, 0, "switch"},
    {"FILENAME", "FN", 32, 0, "text"},
    {"LANDRIVES", "LAND", 14, 0, "switch"},
    {"LANDRIVESO", "LANDO", 67, 0, "switch"},
    {"ATTRS", "AT", 10, 0, "letters"},
    {"PROTECTED", "PRO", 11, 0, "switch"},
    {"NORMAL", "NOR", 12, 0, "switch"},
    {"ERRCODES", "ERR", 9, 0, "switch"},
    {"NOFILESDEFAULT", "NOF", 15, 0, "switch"},
    {"COLON", "COL", 16, 0, "switch"},
    {"FORCE", "FOR", 33, 0, "switch"},
    {"HIDE", "HIDE", 34, 0, "switch"},
    {"NODESCEND", "NODES", 13, 0, "switch"},
    {"DESCEND", "DES", 35, 0, "switch"},
    {"ID", "ID", 36, 0, "switch"},
    {"LOG", "", 37, 0, "letters"},
    {"NOPROTECT", "NPL", 38, 0, "switch"},
    {"DOSEARCH", "DS", 8, 0, "switch"},
    {"CASESENSITIVE", "CS", 5, 0, "switch"},
    {"SHOWOPTIONS", "SO", 40, 0, "switch"},
    {"SHOWINT", "", 44, 0, "switch"},
    {"SIZEK", "SK", 45, 0, "switch"},
    {"SIZE", "SZ", 46, 0, "text"},
    {"BIGFILES", "BF", 47, 0, "switch"},
    {"SMALLFILES", "SF", 48, 0, "switch"},
    {"BIGFILESIZE", "BFS", 49, 0, "number"},
    {"SMALLFILESIZE", "SFS", 50, 0, "number"},
    {"PAUSE", "P", 51, 0, "switch"},
    {"RINGBELL", "BELL", 52, 0, "switch"},
    {"MOVEME", "MM", 53, 0, "switch"},
    {"QUIET", "QU", 54, 0, "switch"},
    {"NODOTS", "", 55, 0, "switch"},
    {"NBPSTO", "", 56, R, "number"},
    {"NBPRTO", "", 57, R, "number"},
    {"NBPRETRIES", "NBPTRY", 58, R, "number"},
    {"SHOWINI", "SINI", 59, 0, "text"},
    {"USERNAME", "UN", 60, 0, "text"},
    {"COMPANYNAME", "CN", 61, 0, "text"},
    {"COMPUTERID", "CID", 65, 0, "text"},
    {"HDRDATEFMT", "HDF", 62, R, "number"},
    {"MENUDATEFMT", "MDF", 63, R, "number"},
    {"OTHERDATEFMT", "ODF", 64, R, "number"},
    {"HDRLEVEL", "HDRL", 66, R, "number"},
    {"CLS", "", 68, 0, "switch"},
    {"NOHELP", "NOH", 71, 0, "switch"},
    {"OVERRIDE", "OVR", 72, 0, "option name"},
    {"FILEDATE", "FDT", 73, 0, "switch"},
    {"NEWFILES", "NEWF", 74, 0, "switch"},
    {"OLDFILES", "OLDF", 75, 0, "switch"},
    {"NEWDATE", "NEWD", 76, 0, "switch"},
    {"OLDDATE", "OLDD", 77, 0, "switch"},
    {"BATCHLINE", "BLINE", 78, 0, "text"},
    {"NOBATHDR", "NBH", 79, 0, "switch"},
    {"BATFILENAME", "BFN", 80, 0, "text"},
    {"SKIPDRIVES", "SKD", 81, N, "letters"},
    {"INVSHORT", "INVS", 82, 0, "switch"},
    {"BAKMETHOD", "BAKM", 83, R, "number"},
    {"NOSTATUS", "NST", 84, N, "list"},
    {"NOSTATUSEND", "NSTS", 85, N, "list"},
    {"NOUSERDATA", "NUD", 88, 0, "switch"},
    {"NEEDSPACE", "NSPC", 2, 0, "number"},
    {"NEEDDIR", "NDIR", 89, 0, "switch"},
    {"NEEDFILE", "NFIL", 90, 0, "switch"},
    {"ERLVLSC", "", 91, R, "number"},
    {"ERLVLFL", "", 92, R, "number"},
    {"TIMESTAMP", "TMS", 94, 0, "switch"},
    {"SERVERS", "SRVS", 95, 0, "switch"},
    {"UCOND", "", 96, 0, "switch"},
    {"SEND", "", 97, 0, "switch"},
    {"INDIR", "IND", 98, 0, "text"},
    {"OUTDIR", "OUTD", 99, 0, "text"},
    {"REPEAT", "RPT", 100, 0, "switch"},
    {"REPEATAFCI", "RPTCI", 110, 0, "switch"},
    {"REPEATAFN", "RPTFN", 111, 0, "switch"},
    {"DIRNAME", "DIRN", 101, 0, "switch"},
    {"FILETYPE", "FTYPE", 102, 0, "word"},
    {"OVERWRITE", "OVWR", 103, 0, "switch or letter"},
    {"OUTDIRNOV", "OUTDN", 39, 0, "switch"},
    {"NOHW", "NOHW", 6, 0, "switch or letters"},
    {"ROWS", "RW", 112, 0, "text"},
    {"PRINTERID", "", 113, 0, "text"},
    {"MODEMID", "", 114, 0, "text"},
    {"USERID", "", 116, 0, "text"},
    {"MONITORID", "", 115, 0, "text"},
    {"MISCID1", "", 117, 0, "text"},
    {"MISCID2", "", 118, 0, "text"},
    {"PARSEIDS", "", 93, 0, "switch"},
    {"TKPARSEID", "", 17, 0, "text"},
    {"SERVERTYPES", "STYPES", 119, 0, "switch"},
    {"FINDEXTS", "FEXT", 120, 0, "switch"},
    {"FINDEXTSVAL", "FEXTVAL", 121, 0, "switch"},
    {"3270", "HLL", 123, 0, "switch"},
    {"3270FILENAME", "3270FN", 108, 0, "switch"},
    {"3270OPTIONS", "3270OPT", 109, 0, "switch"},
    {"DESC", "DE", 124, 0, "switch"},
    {"AUTORUN", "AUR", 125, 0, "switch"},
    {"DRAG", "DRAG", 126, 0, "switch"},
    {"DRIVES", "DRV", 127, 0, "letters"},
    {"DFCONTROL", "DFC", 132, 0, "switch"},
    {"DFDIR", "DFD", 128, 0, "switch"},
    {"DFROOM", "DFR", 129, 0, "switch"},
    {"DFMAXFS", "DFS", 130, 0, "switch"},
    {"DFMAXFILES", "DFF", 131, 0, "switch"},
    {"FINDTEXT", "FIND", 133, 0, "text"},
    {"BANNER", "BNR", 134, 0, "text"},
    {"CLEAR", "CLR", 135, 0, "switch"},
    {"PROGINFO", "PI", 136, 0, "switch"},
    {"EDITOR", "EDT", 139, 0, "switch"},
    {"FILEMGR", "FMGR", 140, 0, "switch"},
    {"VIEWER", "VWR", 141, 0, "text"},
    {"COMMAND", "CMD", 138, 0, "text"},
    {"SILENCEBELL", "SBELL", 145, 0, "switch"},
    {"DIRTEXT", "DIRT", 148, 0, "text"},
    {"ENTIREDISK", "EDSK", 149, 0, "switch"},
    {"ALLDISKS", "ADSK", 150, 0, "switch"},
    {"UPPERTEXT", "UPPER", 151, 0, "switch"},
    {"FORCEGLOBAL", "GLBL", 152, 0, "switch"},
    {"DEBUG", "", 70, 0, "letters"},
    {"NOSIG", "", 41, 0, "switch"},
    {"BREAK", "", 42, 0, "letter"},
    {"SAVEFILE", "", 69, 0, "switch"},
    {"MCA2", "", 104, 0, "switch"},
    {"LINESPERPAGE", "LPP", 7, 0, "number"},
    {"SPACECHAR", "SPC", 137, 0, "character"},
    {"AUTORUNFILE", "ARF", 153, 0, "text"},
    {"NOREADMSG", "NRM", 154, 0, "switch"},
    {"ISMCA", "MCA", 155, 0, "switch"},
    {"NONUMBER", "NONUM", 156, 0, "switch"},
    {"BATCH", "BATCH", 157, 0, "switch"},
    {"AUTODAYS", "DAYS", 158, R, "number"},
    {"AUTOSPACE", "AUSP", 159, R, "number"},
    {"ASK", "ASK", 107, 0, "switch"},
    {"FLOPPY", "FPY", 106, 0, "switch"},
    {"NOMSG", "NMS", 160, 0, "letters"},
    {"VALUEWIDTH", "VWID", 161, 0, "number"},
    {"SAVEIDS", "SIDS", 162, 0, "switch"},
    {"ONERROR", "OE", 163, 0, "letters"},
    {"PROGSLIMIT", "PL", 164, 0, "number"},
    {"BUFSIZE", "BS", 165, 0, "number"},
    {"ESCAPE", "ESC", 167, 0, "switch"},
    {"SKIPINT", "SINT", 169, 0, "switch"},
    {"FIELDWIDTH", "FLDW", 168, 0, "number"},
    {"SKIPLAN", "SLAN", 170, 0, "switch"},
    {"MASHCHAR", "MCHAR", 171, 0, "character"},
    {"FASTPROG", "FP", 172, 0, "switch"},
    {"NOTEXTFILES", "NTF", 174, 0, "switch"},
    {"DEPTID", "", 173, 0, "text"},
    {"TEXTFILES", "TF", 175, 0, "list"},
    {"VIRUSCMD", "VC", 177, 0, "text"},
    {"PROGMETHOD", "PM", 176, 0, "letters"},
    {"RUN", "", 178, 0, "switch"},
    {"MYDISK", "", 179, 0, "switch"},
    {"MENUFILE", "MF", 180, 0, "text"},
    {"MEMSIZE", "MS", 185, 0, "number"},
    {"ENVCHAR", "EC", 186, 0, "text"},
    {"NOEVSUB", "NOES", 187, 0, "switch"},
    {"QUICKSTATUS", "QS", 188, 0, "switch"},
    {"NOPROGRAMS", "NP", 189, 0, "switch"},
    {"UNPACKFIELDS", "UPF", 190, 0, "switch"},
    {"DONTIDSW", "DIS", 191, 0, "switch"},
    {"UNKNOWNSW", "USW", 192, 0, "switch"},
    {"TEXTFILESCAN", "TFS", 193, 0, "switch"},
    {"PROGDUPS", "PD", 194, 0, "switch"},
    {"SKIPDIRS", "SKR", 195, 0, "switch"},
    {"ZIP", "Z", 183, 0, "switch"},
};

const std::vector<OptionRange> kRanges = {
    {opt::NBPSTO, 1, 1000},
    {opt::NBPRTO, 1, 1000},
    {opt::NBPRETRIES, 1, 100},
    {opt::HDRDATEFMT, 1, 5},
    {opt::MENUDATEFMT, 1, 5},
    {opt::OTHERDATEFMT, 1, 5},
    {opt::HDRLEVEL, 0, 3},
    {opt::BAKMETHOD, 1, 2},
    {opt::ERLVLSC, 1, 240},
    {opt::ERLVLFL, 1, 240},
    {opt::RECSNOTIFY, 1, 10000},
    {opt::AUTOSPACE, 1, 10000},
    {opt::AUTODAYS, 1, 1000},
};

bool validCode(int code) { return code >= 0 && static_cast<std::size_t>(code) < MaxOptions; }

}  // namespace

bool namesMatch(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::toupper(x) == std::toupper(y);
           });
}

const std::vector<OptionDef>& optionDefinitions() { return kDefinitions; }
const std::vector<OptionRange>& optionRanges() { return kRanges; }

OptionTable::OptionTable() : rows_(kDefinitions.size()) {
    assert(!(kDefinitions.size() > MaxOptions) && "!(max_argoptions > MAX_OPTIONS)");
    for (std::size_t i = 0; i < rows_.size(); ++i) rows_[i].flags = kDefinitions[i].flags;
}

int OptionTable::find(std::string_view name) const {
    for (std::size_t i = 0; i < kDefinitions.size(); ++i) {
        const OptionDef& d = kDefinitions[i];
        if (namesMatch(name, d.name)) return static_cast<int>(i);
        if (d.abbreviation[0] != '\0' && namesMatch(name, d.abbreviation))
            return static_cast<int>(i);
    }
    return -1;
}

const OptionDef& OptionTable::definition(int row) const { return kDefinitions.at(row); }
std::size_t OptionTable::size() const { return rows_.size(); }

bool OptionTable::given(int code) const { return validCode(code) && switches_[code]; }

std::string OptionTable::value(std::string_view name) const {
    int row = find(name);
    if (row < 0 || !rows_[row].set || !rows_[row].value) return {};
    return rows_[row].value->substr(0, ValueLimit);
}

std::string OptionTable::valueOf(int code) const {
    for (std::size_t i = 0; i < kDefinitions.size(); ++i)
        if (kDefinitions[i].code == code) return value(kDefinitions[i].name);
    return {};
}

bool OptionTable::isSet(int row) const { return rows_.at(row).set; }
std::uint16_t OptionTable::flags(int row) const { return rows_.at(row).flags; }

void OptionTable::clearSwitches() { switches_.fill(false); }

void OptionTable::copySetFlagsToSwitches() {
    for (std::size_t i = 0; i < rows_.size(); ++i) switches_[kDefinitions[i].code] = rows_[i].set;
}

void OptionTable::store(int row, std::string value) {
    Row& r = rows_.at(row);
    r.set = true;
    r.value = std::move(value);
    switches_[kDefinitions[row].code] = true;
}

void OptionTable::unset(int row) {
    rows_.at(row).set = false;
    switches_[kDefinitions[row].code] = false;
}

void OptionTable::lock(int row) { rows_.at(row).flags |= optflag::Locked; }

}  // namespace qor::core
