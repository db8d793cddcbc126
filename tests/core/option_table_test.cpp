// The option table row by row against the published list of options: name, abbreviation,
// code, value kind, range and lock flags, and the code constants the program uses.
#include "core/option_codes.h"
#include "core/option_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

namespace {

using qor::core::OptionTable;
using qor::core::optionDefinitions;
using qor::core::optionRanges;
namespace optflag = qor::core::optflag;

struct ExpectedRow {
    const char* name;
    const char* abbreviation;  // "-" when none
    int code;
    const char* value;         // the value column: "switch", "number 1 to 1000", ...
    bool cannotBeLocked;
    int constant;              // the qor::opt constant of the option
};

// The list of options, in its published order.
const ExpectedRow kExpected[] = {
    {"DEBUG1", "DEB1", 28, "switch", false, qor::opt::DEBUG1},
    {"DEBUG2", "DEB2", 29, "switch", false, qor::opt::DEBUG2},
    {"TRACE", "TRA", 30, "switch", false, qor::opt::TRACE},
    {"DEBUG3", "DEB3", 21, "switch", false, qor::opt::DEBUG3},
    {"DEBUG4", "DEB4", 43, "switch", false, qor::opt::DEBUG4},
    {"DEBUGHEAP", "DH", 142, "switch", false, qor::opt::DEBUGHEAP},
    {"DEBUGFILE", "DF", 143, "switch", false, qor::opt::DEBUGFILE},
    {"DEBUGMALLOC", "DM", 105, "switch", false, qor::opt::DEBUGMALLOC},
    {"DEBUGMEMCPY", "DC", 144, "switch", false, qor::opt::DEBUGMEMCPY},
    {"SHOWLMBUF", "SHOWLB", 86, "switch", false, qor::opt::SHOWLMBUF},
    {"RECSLIMIT", "RXLIM", 122, "number", false, qor::opt::RECSLIMIT},
    {"RECSKIP", "RXSKP", 147, "switch", false, qor::opt::RECSKIP},
    {"RECSNOTIFY", "RXNFY", 146, "number 1 to 10000", false, qor::opt::RECSNOTIFY},
    {"APPEND", "APP", 25, "switch", false, qor::opt::APPEND},
    {"CRC", "CRC", 26, "switch", false, qor::opt::CRC},
    {"NOTE", "NOT", 27, "switch", false, qor::opt::NOTE},
    {"SORTE", "SE", 24, "switch", false, qor::opt::SORTE},
    {"TOTEXT", "TE", 4, "switch", false, qor::opt::TOTEXT},
    {"TOTALS", "TOT", 1, "switch", false, qor::opt::TOTALS},
    {"ALLEXT", "AE", 22, "switch", false, qor::opt::ALLEXT},
    {"NOSHOWDIR", "NSD", 3, "switch", false, qor::opt::NOSHOWDIR},
    {"SHOWDIR", "SD", 19, "switch", false, qor::opt::SHOWDIR},
    {"NOALIGNEXT", "NAE", 23, "switch", false, qor::opt::NOALIGNEXT},
    {"DOMAINS", "DOM", 18, "switch", false, qor::opt::DOMAINS},
    {"OMITFILES", "OF", 31, "switch", false, qor::opt::OMITFILES},
    {"FILENAME", "FN", 32, "text", false, qor::opt::FILENAME},
    {"LANDRIVES", "LAND", 14, "switch", false, qor::opt::LANDRIVES},
    {"LANDRIVESO", "LANDO", 67, "switch", false, qor::opt::LANDRIVESO},
    {"ATTRS", "AT", 10, "letters", false, qor::opt::ATTRS},
    {"PROTECTED", "PRO", 11, "switch", false, qor::opt::PROTECTED},
    {"NORMAL", "NOR", 12, "switch", false, qor::opt::NORMAL},
    {"ERRCODES", "ERR", 9, "switch", false, qor::opt::ERRCODES},
    {"NOFILESDEFAULT", "NOF", 15, "switch", false, qor::opt::NOFILESDEFAULT},
    {"COLON", "COL", 16, "switch", false, qor::opt::COLON},
    {"FORCE", "FOR", 33, "switch", false, qor::opt::FORCE},
    {"HIDE", "HIDE", 34, "switch", false, qor::opt::HIDE},
    {"NODESCEND", "NODES", 13, "switch", false, qor::opt::NODESCEND},
    {"DESCEND", "DES", 35, "switch", false, qor::opt::DESCEND},
    {"ID", "ID", 36, "switch", false, qor::opt::ID},
    {"LOG", "-", 37, "letters", false, qor::opt::LOG},
    {"NOPROTECT", "NPL", 38, "switch", false, qor::opt::NOPROTECT},
    {"DOSEARCH", "DS", 8, "switch", false, qor::opt::DOSEARCH},
    {"CASESENSITIVE", "CS", 5, "switch", false, qor::opt::CASESENSITIVE},
    {"SHOWOPTIONS", "SO", 40, "switch", false, qor::opt::SHOWOPTIONS},
    {"SHOWINT", "-", 44, "switch", false, qor::opt::SHOWINT},
    {"SIZEK", "SK", 45, "switch", false, qor::opt::SIZEK},
    {"SIZE", "SZ", 46, "text", false, qor::opt::SIZE},
    {"BIGFILES", "BF", 47, "switch", false, qor::opt::BIGFILES},
    {"SMALLFILES", "SF", 48, "switch", false, qor::opt::SMALLFILES},
    {"BIGFILESIZE", "BFS", 49, "number", false, qor::opt::BIGFILESIZE},
    {"SMALLFILESIZE", "SFS", 50, "number", false, qor::opt::SMALLFILESIZE},
    {"PAUSE", "P", 51, "switch", false, qor::opt::PAUSE},
    {"RINGBELL", "BELL", 52, "switch", false, qor::opt::RINGBELL},
    {"MOVEME", "MM", 53, "switch", false, qor::opt::MOVEME},
    {"QUIET", "QU", 54, "switch", false, qor::opt::QUIET},
    {"NODOTS", "-", 55, "switch", false, qor::opt::NODOTS},
    {"NBPSTO", "-", 56, "number 1 to 1000", false, qor::opt::NBPSTO},
    {"NBPRTO", "-", 57, "number 1 to 1000", false, qor::opt::NBPRTO},
    {"NBPRETRIES", "NBPTRY", 58, "number 1 to 100", false, qor::opt::NBPRETRIES},
    {"SHOWINI", "SINI", 59, "text", false, qor::opt::SHOWINI},
    {"USERNAME", "UN", 60, "text", false, qor::opt::USERNAME},
    {"COMPANYNAME", "CN", 61, "text", false, qor::opt::COMPANYNAME},
    {"COMPUTERID", "CID", 65, "text", false, qor::opt::COMPUTERID},
    {"HDRDATEFMT", "HDF", 62, "number 1 to 5", false, qor::opt::HDRDATEFMT},
    {"MENUDATEFMT", "MDF", 63, "number 1 to 5", false, qor::opt::MENUDATEFMT},
    {"OTHERDATEFMT", "ODF", 64, "number 1 to 5", false, qor::opt::OTHERDATEFMT},
    {"HDRLEVEL", "HDRL", 66, "number 0 to 3", false, qor::opt::HDRLEVEL},
    {"CLS", "-", 68, "switch", false, qor::opt::CLS},
    {"NOHELP", "NOH", 71, "switch", false, qor::opt::NOHELP},
    {"OVERRIDE", "OVR", 72, "option name", false, qor::opt::OVERRIDE},
    {"FILEDATE", "FDT", 73, "switch", false, qor::opt::FILEDATE},
    {"NEWFILES", "NEWF", 74, "switch", false, qor::opt::NEWFILES},
    {"OLDFILES", "OLDF", 75, "switch", false, qor::opt::OLDFILES},
    {"NEWDATE", "NEWD", 76, "switch", false, qor::opt::NEWDATE},
    {"OLDDATE", "OLDD", 77, "switch", false, qor::opt::OLDDATE},
    {"BATCHLINE", "BLINE", 78, "text", false, qor::opt::BATCHLINE},
    {"NOBATHDR", "NBH", 79, "switch", false, qor::opt::NOBATHDR},
    {"BATFILENAME", "BFN", 80, "text", false, qor::opt::BATFILENAME},
    {"SKIPDRIVES", "SKD", 81, "letters", true, qor::opt::SKIPDRIVES},
    {"INVSHORT", "INVS", 82, "switch", false, qor::opt::INVSHORT},
    {"BAKMETHOD", "BAKM", 83, "number 1 to 2", false, qor::opt::BAKMETHOD},
    {"NOSTATUS", "NST", 84, "list", true, qor::opt::NOSTATUS},
    {"NOSTATUSEND", "NSTS", 85, "list", true, qor::opt::NOSTATUSEND},
    {"NOUSERDATA", "NUD", 88, "switch", false, qor::opt::NOUSERDATA},
    {"NEEDSPACE", "NSPC", 2, "number", false, qor::opt::NEEDSPACE},
    {"NEEDDIR", "NDIR", 89, "switch", false, qor::opt::NEEDDIR},
    {"NEEDFILE", "NFIL", 90, "switch", false, qor::opt::NEEDFILE},
    {"ERLVLSC", "-", 91, "number 1 to 240", false, qor::opt::ERLVLSC},
    {"ERLVLFL", "-", 92, "number 1 to 240", false, qor::opt::ERLVLFL},
    {"TIMESTAMP", "TMS", 94, "switch", false, qor::opt::TIMESTAMP},
    {"SERVERS", "SRVS", 95, "switch", false, qor::opt::SERVERS},
    {"UCOND", "-", 96, "switch", false, qor::opt::UCOND},
    {"SEND", "-", 97, "switch", false, qor::opt::SEND},
    {"INDIR", "IND", 98, "text", false, qor::opt::INDIR},
    {"OUTDIR", "OUTD", 99, "text", false, qor::opt::OUTDIR},
    {"REPEAT", "RPT", 100, "switch", false, qor::opt::REPEAT},
    {"REPEATAFCI", "RPTCI", 110, "switch", false, qor::opt::REPEATAFCI},
    {"REPEATAFN", "RPTFN", 111, "switch", false, qor::opt::REPEATAFN},
    {"DIRNAME", "DIRN", 101, "switch", false, qor::opt::DIRNAME},
    {"FILETYPE", "FTYPE", 102, "word", false, qor::opt::FILETYPE},
    {"OVERWRITE", "OVWR", 103, "switch or letter", false, qor::opt::OVERWRITE},
    {"OUTDIRNOV", "OUTDN", 39, "switch", false, qor::opt::OUTDIRNOV},
    {"NOHW", "NOHW", 6, "switch or letters", false, qor::opt::NOHW},
    {"ROWS", "RW", 112, "text", false, qor::opt::ROWS},
    {"PRINTERID", "-", 113, "text", false, qor::opt::PRINTERID},
    {"MODEMID", "-", 114, "text", false, qor::opt::MODEMID},
    {"USERID", "-", 116, "text", false, qor::opt::USERID},
    {"MONITORID", "-", 115, "text", false, qor::opt::MONITORID},
    {"MISCID1", "-", 117, "text", false, qor::opt::MISCID1},
    {"MISCID2", "-", 118, "text", false, qor::opt::MISCID2},
    {"PARSEIDS", "-", 93, "switch", false, qor::opt::PARSEIDS},
    {"TKPARSEID", "-", 17, "text", false, qor::opt::TKPARSEID},
    {"SERVERTYPES", "STYPES", 119, "switch", false, qor::opt::SERVERTYPES},
    {"FINDEXTS", "FEXT", 120, "switch", false, qor::opt::FINDEXTS},
    {"FINDEXTSVAL", "FEXTVAL", 121, "switch", false, qor::opt::FINDEXTSVAL},
    {"3270", "HLL", 123, "switch", false, qor::opt::OPT3270},
    {"3270FILENAME", "3270FN", 108, "switch", false, qor::opt::OPT3270FILENAME},
    {"3270OPTIONS", "3270OPT", 109, "switch", false, qor::opt::OPT3270OPTIONS},
    {"DESC", "DE", 124, "switch", false, qor::opt::DESC},
    {"AUTORUN", "AUR", 125, "switch", false, qor::opt::AUTORUN},
    {"DRAG", "DRAG", 126, "switch", false, qor::opt::DRAG},
    {"DRIVES", "DRV", 127, "letters", false, qor::opt::DRIVES},
    {"DFCONTROL", "DFC", 132, "switch", false, qor::opt::DFCONTROL},
    {"DFDIR", "DFD", 128, "switch", false, qor::opt::DFDIR},
    {"DFROOM", "DFR", 129, "switch", false, qor::opt::DFROOM},
    {"DFMAXFS", "DFS", 130, "switch", false, qor::opt::DFMAXFS},
    {"DFMAXFILES", "DFF", 131, "switch", false, qor::opt::DFMAXFILES},
    {"FINDTEXT", "FIND", 133, "text", false, qor::opt::FINDTEXT},
    {"BANNER", "BNR", 134, "text", false, qor::opt::BANNER},
    {"CLEAR", "CLR", 135, "switch", false, qor::opt::CLEAR},
    {"PROGINFO", "PI", 136, "switch", false, qor::opt::PROGINFO},
    {"EDITOR", "EDT", 139, "switch", false, qor::opt::EDITOR},
    {"FILEMGR", "FMGR", 140, "switch", false, qor::opt::FILEMGR},
    {"VIEWER", "VWR", 141, "text", false, qor::opt::VIEWER},
    {"COMMAND", "CMD", 138, "text", false, qor::opt::COMMAND},
    {"SILENCEBELL", "SBELL", 145, "switch", false, qor::opt::SILENCEBELL},
    {"DIRTEXT", "DIRT", 148, "text", false, qor::opt::DIRTEXT},
    {"ENTIREDISK", "EDSK", 149, "switch", false, qor::opt::ENTIREDISK},
    {"ALLDISKS", "ADSK", 150, "switch", false, qor::opt::ALLDISKS},
    {"UPPERTEXT", "UPPER", 151, "switch", false, qor::opt::UPPERTEXT},
    {"FORCEGLOBAL", "GLBL", 152, "switch", false, qor::opt::FORCEGLOBAL},
    {"DEBUG", "-", 70, "letters", false, qor::opt::DEBUG},
    {"NOSIG", "-", 41, "switch", false, qor::opt::NOSIG},
    {"BREAK", "-", 42, "letter", false, qor::opt::BREAK},
    {"SAVEFILE", "-", 69, "switch", false, qor::opt::SAVEFILE},
    {"MCA2", "-", 104, "switch", false, qor::opt::MCA2},
    {"LINESPERPAGE", "LPP", 7, "number", false, qor::opt::LINESPERPAGE},
    {"SPACECHAR", "SPC", 137, "character", false, qor::opt::SPACECHAR},
    {"AUTORUNFILE", "ARF", 153, "text", false, qor::opt::AUTORUNFILE},
    {"NOREADMSG", "NRM", 154, "switch", false, qor::opt::NOREADMSG},
    {"ISMCA", "MCA", 155, "switch", false, qor::opt::ISMCA},
    {"NONUMBER", "NONUM", 156, "switch", false, qor::opt::NONUMBER},
    {"BATCH", "BATCH", 157, "switch", false, qor::opt::BATCH},
    {"AUTODAYS", "DAYS", 158, "number 1 to 1000", false, qor::opt::AUTODAYS},
    {"AUTOSPACE", "AUSP", 159, "number 1 to 10000", false, qor::opt::AUTOSPACE},
    {"ASK", "ASK", 107, "switch", false, qor::opt::ASK},
    {"FLOPPY", "FPY", 106, "switch", false, qor::opt::FLOPPY},
    {"NOMSG", "NMS", 160, "letters", false, qor::opt::NOMSG},
    {"VALUEWIDTH", "VWID", 161, "number", false, qor::opt::VALUEWIDTH},
    {"SAVEIDS", "SIDS", 162, "switch", false, qor::opt::SAVEIDS},
    {"ONERROR", "OE", 163, "letters", false, qor::opt::ONERROR},
    {"PROGSLIMIT", "PL", 164, "number", false, qor::opt::PROGSLIMIT},
    {"BUFSIZE", "BS", 165, "number", false, qor::opt::BUFSIZE},
    {"ESCAPE", "ESC", 167, "switch", false, qor::opt::ESCAPE},
    {"SKIPINT", "SINT", 169, "switch", false, qor::opt::SKIPINT},
    {"FIELDWIDTH", "FLDW", 168, "number", false, qor::opt::FIELDWIDTH},
    {"SKIPLAN", "SLAN", 170, "switch", false, qor::opt::SKIPLAN},
    {"MASHCHAR", "MCHAR", 171, "character", false, qor::opt::MASHCHAR},
    {"FASTPROG", "FP", 172, "switch", false, qor::opt::FASTPROG},
    {"NOTEXTFILES", "NTF", 174, "switch", false, qor::opt::NOTEXTFILES},
    {"DEPTID", "-", 173, "text", false, qor::opt::DEPTID},
    {"TEXTFILES", "TF", 175, "list", false, qor::opt::TEXTFILES},
    {"VIRUSCMD", "VC", 177, "text", false, qor::opt::VIRUSCMD},
    {"PROGMETHOD", "PM", 176, "letters", false, qor::opt::PROGMETHOD},
    {"RUN", "-", 178, "switch", false, qor::opt::RUN},
    {"MYDISK", "-", 179, "switch", false, qor::opt::MYDISK},
    {"MENUFILE", "MF", 180, "text", false, qor::opt::MENUFILE},
    {"MEMSIZE", "MS", 185, "number", false, qor::opt::MEMSIZE},
    {"ENVCHAR", "EC", 186, "text", false, qor::opt::ENVCHAR},
    {"NOEVSUB", "NOES", 187, "switch", false, qor::opt::NOEVSUB},
    {"NOENVMASK", "NEM", 184, "switch", false, qor::opt::NOENVMASK},
    {"QUICKSTATUS", "QS", 188, "switch", false, qor::opt::QUICKSTATUS},
    {"NOPROGRAMS", "NP", 189, "switch", false, qor::opt::NOPROGRAMS},
    {"UNPACKFIELDS", "UPF", 190, "switch", false, qor::opt::UNPACKFIELDS},
    {"DONTIDSW", "DIS", 191, "switch", false, qor::opt::DONTIDSW},
    {"UNKNOWNSW", "USW", 192, "switch", false, qor::opt::UNKNOWNSW},
    {"TEXTFILESCAN", "TFS", 193, "switch", false, qor::opt::TEXTFILESCAN},
    {"PROGDUPS", "PD", 194, "switch", false, qor::opt::PROGDUPS},
    {"SKIPDIRS", "SKR", 195, "switch", false, qor::opt::SKIPDIRS},
    {"ZIP", "Z", 183, "switch", false, qor::opt::ZIP},
    {"LOCKWAIT", "LKW", 182, "number 1 to 86400", false, qor::opt::LOCKWAIT},
    {"SQLITE", "-", 197, "switch", false, qor::opt::SQLITE},
    {"PGSQL", "-", 198, "switch", false, qor::opt::PGSQL},
    {"PGCONN", "PGC", 199, "text", false, qor::opt::PGCONN},
    {"SPOOLDIR", "SPD", 200, "text", false, qor::opt::SPOOLDIR},
};

// "number 1 to 1000" gives 1 and 1000; false for a value without a range.
bool rangeOf(const std::string& value, long& smallest, long& largest) {
    return std::sscanf(value.c_str(), "number %ld to %ld", &smallest, &largest) == 2;
}

std::string kindOf(const std::string& value) {
    long a = 0, b = 0;
    return rangeOf(value, a, b) ? "number" : value;
}

TEST(OptionTableRows, EveryRowMatchesThePublishedList) {
    const auto& defs = optionDefinitions();
    ASSERT_EQ(defs.size(), std::size(kExpected));
    for (std::size_t i = 0; i < defs.size(); ++i) {
        const ExpectedRow& want = kExpected[i];
        const auto& got = defs[i];
        SCOPED_TRACE(want.name);
        EXPECT_STREQ(got.name, want.name);
        EXPECT_EQ(std::string(got.abbreviation), std::string(want.abbreviation) == "-" ? "" : want.abbreviation);
        EXPECT_EQ(got.code, want.code);
        EXPECT_EQ(want.constant, want.code);
        EXPECT_EQ(got.kind, kindOf(want.value));
        long smallest = 0, largest = 0;
        const bool ranged = rangeOf(want.value, smallest, largest);
        EXPECT_EQ((got.flags & optflag::Ranged) != 0, ranged);
        EXPECT_EQ((got.flags & optflag::NoLock) != 0, want.cannotBeLocked);
        EXPECT_EQ(got.flags & optflag::Locked, 0);
        if (ranged) {
            const auto& ranges = optionRanges();
            auto it = std::find_if(ranges.begin(), ranges.end(), [&](const auto& r) { return r.code == want.code; });
            ASSERT_NE(it, ranges.end());
            EXPECT_EQ(it->smallest, smallest);
            EXPECT_EQ(it->largest, largest);
        }
    }
}

TEST(OptionTableRows, RangeTableHoldsOnlyRangedOptions) {
    OptionTable table;
    EXPECT_EQ(optionRanges().size(), 14u);
    for (const auto& range : optionRanges()) {
        bool found = false;
        for (const auto& def : optionDefinitions())
            if (def.code == range.code) found = (def.flags & optflag::Ranged) != 0;
        EXPECT_TRUE(found) << range.code;
    }
}

TEST(OptionTableRows, CodesAreUniqueAndWithinTheSwitchArray) {
    std::set<int> seen;
    for (const auto& def : optionDefinitions()) {
        EXPECT_TRUE(seen.insert(def.code).second) << def.name;
        EXPECT_GE(def.code, 1);
        EXPECT_LE(def.code, 200);
    }
}

struct FindCase {
    const char* name;
    const char* row;  // nullptr: not found
};

TEST(OptionTableFind, NamesAndAbbreviationsInAnyCase) {
    const FindCase cases[] = {
        {"HDRLEVEL", "HDRLEVEL"}, {"HDRL", "HDRLEVEL"}, {"hdrl", "HDRLEVEL"}, {"OutDir", "OUTDIR"},
        {"OUTD", "OUTDIR"},       {"3270", "3270"},     {"HLL", "3270"},      {"Z", "ZIP"},
        {"MCA", "ISMCA"},         {"MCA2", "MCA2"},     {"LOG", "LOG"},       {"", nullptr},
        {"-", nullptr},           {"OUTDIR:F:\\INV", nullptr}, {"HDRLEVELX", nullptr},
    };
    OptionTable table;
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int row = table.find(c.name);
        if (c.row == nullptr) {
            EXPECT_EQ(row, -1);
        } else {
            ASSERT_GE(row, 0);
            EXPECT_STREQ(table.definition(row).name, c.row);
        }
    }
}

TEST(OptionTableValues, ReadBackCutTo99Characters) {
    OptionTable table;
    const int row = table.find("BANNER");
    table.store(row, std::string(150, 'X'));
    EXPECT_EQ(table.value("BANNER"), std::string(99, 'X'));
    EXPECT_EQ(table.valueOf(qor::opt::BANNER), std::string(99, 'X'));
    EXPECT_TRUE(table.given(qor::opt::BANNER));
}

TEST(OptionTableValues, UnsetHidesTheValueAndClearsTheSwitch) {
    OptionTable table;
    const int row = table.find("OUTDIR");
    EXPECT_EQ(table.value("OUTDIR"), "");
    table.store(row, "F:\\INV");
    EXPECT_EQ(table.value("OUTD"), "F:\\INV");
    table.unset(row);
    EXPECT_FALSE(table.isSet(row));
    EXPECT_FALSE(table.given(qor::opt::OUTDIR));
    EXPECT_EQ(table.value("OUTDIR"), "");
}

TEST(OptionTableValues, SwitchArrayFollowsTheSetFlags) {
    OptionTable table;
    table.store(table.find("TOTALS"), "");
    table.clearSwitches();
    EXPECT_FALSE(table.given(qor::opt::TOTALS));
    table.copySetFlagsToSwitches();
    EXPECT_TRUE(table.given(qor::opt::TOTALS));
    EXPECT_FALSE(table.given(qor::opt::APPEND));
    EXPECT_FALSE(table.given(-1));
    EXPECT_FALSE(table.given(300));
    EXPECT_EQ(table.value("NOSUCHOPTION"), "");
}

}  // namespace
