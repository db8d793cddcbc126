#include "output/field_table.h"

#include <array>

namespace qor::output {
namespace {

constexpr FieldCondition WithDesc = FieldCondition::WithDesc;
constexpr FieldCondition WithServers = FieldCondition::WithServers;

constexpr std::array<const char*, LastKind> suffixes = {
    "PROG",  "EXES",     "MCA",   "FILES", "",      "DSKSP", "INV.INV", "KXCL",
    "BATCH", "MCA.DAT",  "PROGS.DAT", "RUN$", "SRVST", "ST2ST3", "ST4", "RES4",
    "WKSTA", "PROGI.DBF", "RESRC", "AUDIT", "GROUP", "PRNTQ", "USERS",  "SERVE",
    "LACCS", "GROUP",    "ERROR", "OPNFL", "MSG1.TXT", "RES14", "RES15",
};

constexpr FieldRow rows[] = {
    // 1: programs found
    {1, "PROGNO", 'N', 6, 0}, {1, "PROGNAME", 'C', 70, 0}, {1, "FILENAME", 'C', 15, 0},
    {1, "DRIVE", 'C', 3, 0}, {1, "PATH", 'C', 100, 0}, {1, "SIZE", 'N', 12, 0},
    {1, "DATE", 'D', 8, 0}, {1, "TIME", 'C', 6, 0}, {1, "SERVER", 'C', 30, 0, WithDesc},
    // 4: files found
    {4, "DRIVE", 'C', 3, 0}, {4, "DIRNAME", 'C', 60, 0}, {4, "FILENAME", 'C', 8, 0},
    {4, "EXT", 'C', 3, 0}, {4, "ATTRS", 'C', 6, 0}, {4, "SIZE", 'N', 12, 0},
    {4, "DATE", 'D', 8, 0}, {4, "TIME", 'C', 6, 0}, {4, "SERVER", 'C', 30, 0, WithServers},
    // 5: identity stamps
    {5, "USERNAME", 'C', 30, 0}, {5, "COMPID", 'C', 30, 0}, {5, "USERID", 'C', 30, 0},
    // 6: disk space
    {6, "DRIVE", 'C', 1, 0}, {6, "TOTAL", 'N', 15, 0}, {6, "USED", 'N', 15, 0},
    {6, "FREE", 'N', 15, 0}, {6, "USEDP", 'N', 3, 0}, {6, "FREEP", 'N', 3, 0},
    {6, "SERVER", 'C', 50, 0, WithServers},
    // 7: status items
    {7, "ID", 'N', 6, 0}, {7, "VALUE", 'C', 150, 0}, {7, "DESC", 'C', 30, 0, WithDesc},
    // 10: adapter-name table shell
    {10, "id", 'C', 4, 0}, {10, "descrip", 'C', 100, 0}, {10, "flag", 'C', 1, 0},
    {10, "misc", 'C', 10, 0},
    // 13: server statistics
    {13, "SERVER", 'C', 17, 0}, {13, "START", 'N', 10, 0}, {13, "FOPENS", 'N', 10, 0},
    {13, "DEVOPENS", 'N', 10, 0}, {13, "JOBSQUEUED", 'N', 10, 0}, {13, "SOPENS", 'N', 10, 0},
    {13, "STIMEDOUT", 'N', 10, 0}, {13, "SERROROUT", 'N', 10, 0}, {13, "PWERRORS", 'N', 10, 0},
    {13, "PERMERRORS", 'N', 10, 0}, {13, "SYSERRORS", 'N', 10, 0}, {13, "BYTESENTL", 'N', 10, 0},
    {13, "BYTESENTH", 'N', 10, 0}, {13, "BYTESRCVDL", 'N', 10, 0}, {13, "BYTESRCVDH", 'N', 10, 0},
    {13, "AVRESPONSE", 'N', 10, 0}, {13, "REQBUFNEED", 'N', 10, 0}, {13, "BIGBUFNEED", 'N', 10, 0},
    // 17: workstation settings
    {17, "ROOT", 'C', 10, 0}, {17, "COMPNAME", 'C', 10, 0}, {17, "USERNAME", 'C', 10, 0},
    {17, "LANGROUP", 'C', 10, 0}, {17, "VERSION", 'C', 10, 0}, {17, "CHARWAIT", 'N', 10, 0},
    {17, "CHARTIME", 'N', 10, 0}, {17, "CHARCOUNT", 'N', 10, 0}, {17, "KEEPCONN", 'N', 10, 0},
    {17, "KEEPSEARCH", 'N', 10, 0}, {17, "maxthreads", 'N', 10, 0}, {17, "maxcmds", 'N', 10, 0},
    {17, "numworkbuf", 'N', 10, 0}, {17, "sizworkbuf", 'N', 10, 0}, {17, "maxwrkcach", 'N', 10, 0},
    {17, "sesstimeot", 'N', 10, 0}, {17, "sizerror", 'N', 10, 0}, {17, "numalerts", 'N', 10, 0},
    {17, "nservices", 'N', 10, 0}, {17, "errlogsz", 'N', 10, 0}, {17, "printbuft", 'N', 10, 0},
    {17, "numcharbuf", 'N', 10, 0}, {17, "sizcharbuf", 'N', 10, 0}, {17, "logonservr", 'C', 20, 0},
    {17, "wrkheur", 'C', 40, 0}, {17, "mailslots", 'N', 10, 0}, {17, "logondoman", 'C', 20, 0},
    {17, "othdomains", 'C', 30, 0}, {17, "numdgram", 'N', 10, 0},
    // 18: software signature table shell
    {18, "progname", 'C', 15, 0}, {18, "version", 'C', 8, 0}, {18, "size", 'N', 15, 0},
    {18, "crc32", 'N', 15, 0}, {18, "compmethod", 'C', 1, 0}, {18, "dirmethod", 'C', 1, 0},
    {18, "progtype", 'C', 1, 0}, {18, "dirbein", 'C', 30, 0}, {18, "dirnobein", 'C', 30, 0},
    {18, "descrip", 'C', 60, 0}, {18, "runcode", 'C', 1, 0}, {18, "progid", 'N', 10, 0},
    // 19: shared resources
    {19, "server", 'C', 17, 0}, {19, "netname", 'C', 20, 0}, {19, "type", 'N', 20, 0},
    {19, "remark", 'C', 70, 0}, {19, "permission", 'C', 20, 0}, {19, "maxuses", 'N', 10, 0},
    {19, "currentuse", 'N', 10, 0}, {19, "path", 'C', 70, 0}, {19, "pswd", 'C', 20, 0},
    {19, "typedesc", 'C', 40, 0, WithDesc},
    // 20: audit log
    {20, "startcode", 'N', 2, 0}, {20, "server", 'C', 17, 0}, {20, "date", 'D', 8, 0},
    {20, "time", 'C', 12, 0}, {20, "aetype", 'N', 10, 0}, {20, "ss_status", 'N', 10, 0},
    {20, "compname", 'C', 20, 0}, {20, "username", 'C', 20, 0}, {20, "privilege", 'N', 10, 0},
    {20, "reason", 'N', 10, 0}, {20, "netname", 'C', 20, 0}, {20, "connid", 'N', 10, 0},
    {20, "resname", 'C', 70, 0}, {20, "operation", 'N', 10, 0}, {20, "restype", 'N', 10, 0},
    {20, "fileid", 'N', 10, 0}, {20, "returncode", 'N', 10, 0}, {20, "duration", 'C', 15, 0},
    {20, "svcstatus", 'N', 10, 0}, {20, "svcname", 'C', 70, 0}, {20, "svccode", 'N', 15, 0},
    {20, "svctext", 'N', 10, 0}, {20, "svcretval", 'N', 10, 0}, {20, "action", 'N', 10, 0},
    {20, "rectype", 'N', 10, 0}, {20, "authflags", 'N', 10, 0}, {20, "limit", 'N', 10, 0},
    {20, "auditype", 'C', 40, 0, WithDesc}, {20, "reason", 'C', 60, 0, WithDesc}, {20, "operation", 'C', 20, 0, WithDesc},
    {20, "ss_statusd", 'C', 10, 0, WithDesc}, {20, "privdesc", 'C', 15, 0, WithDesc}, {20, "actiondesc", 'C', 15, 0, WithDesc},
    {20, "rectyped", 'C', 15, 0, WithDesc}, {20, "limitdesc", 'C', 20, 0, WithDesc},
    // 22: print queues
    {22, "name", 'C', 13, 0}, {22, "priority", 'N', 5, 0}, {22, "startime", 'N', 10, 0},
    {22, "untiltime", 'N', 10, 0}, {22, "sepfile", 'C', 70, 0}, {22, "prproc", 'C', 70, 0},
    {22, "dests", 'C', 70, 0}, {22, "parms", 'C', 70, 0}, {22, "comment", 'C', 70, 0},
    {22, "status", 'N', 5, 0}, {22, "jobs", 'N', 10, 0}, {22, "statusdesc", 'C', 20, 0, WithDesc},
    // 23: user accounts
    {23, "SERVER", 'C', 17, 0}, {23, "name", 'C', 22, 0}, {23, "password", 'C', 18, 0},
    {23, "pswdage", 'N', 10, 0}, {23, "priv", 'N', 5, 0}, {23, "homedir", 'C', 70, 0},
    {23, "comment", 'C', 50, 0}, {23, "flags", 'C', 10, 0}, {23, "scriptpath", 'C', 70, 0},
    {23, "authflags", 'N', 5, 0}, {23, "fullname", 'C', 50, 0}, {23, "usrcomment", 'C', 50, 0},
    {23, "parms", 'C', 50, 0}, {23, "wkstations", 'C', 70, 0}, {23, "lastlogon", 'N', 12, 0},
    {23, "lastlogond", 'D', 8, 0}, {23, "lastlogont", 'C', 12, 0}, {23, "lastlogoff", 'N', 12, 0},
    {23, "lastlogofd", 'D', 8, 0}, {23, "lastlogoft", 'C', 12, 0}, {23, "acctexpire", 'N', 12, 0},
    {23, "acctexpird", 'D', 8, 0}, {23, "acctexpirt", 'C', 12, 0}, {23, "maxstorage", 'N', 15, 0},
    {23, "unitspweek", 'N', 10, 0}, {23, "logonhours", 'C', 30, 0}, {23, "badpwcount", 'N', 10, 0},
    {23, "numlogons", 'N', 10, 0}, {23, "logonsrver", 'C', 20, 0}, {23, "countrycod", 'N', 10, 0},
    {23, "codepage", 'N', 10, 0}, {23, "flag1desc", 'C', 4, 0, WithDesc}, {23, "flag2desc", 'C', 4, 0, WithDesc},
    {23, "flag3desc", 'C', 4, 0, WithDesc}, {23, "flag4desc", 'C', 4, 0, WithDesc}, {23, "flag5desc", 'C', 4, 0, WithDesc},
    {23, "flag6desc", 'C', 4, 0, WithDesc}, {23, "authdesc", 'C', 40, 0, WithDesc}, {23, "privdesc", 'C', 20, 0, WithDesc},
    // 24: server settings
    {24, "server", 'C', 17, 0}, {24, "vermajor", 'N', 5, 0}, {24, "verminor", 'N', 5, 0},
    {24, "type", 'N', 10, 0}, {24, "comment", 'C', 60, 0}, {24, "ULISTMTIME", 'N', 12, 0},
    {24, "ULISTDATE", 'D', 8, 0}, {24, "ULISTTIME", 'C', 12, 0}, {24, "GLISTMTIME", 'N', 12, 0},
    {24, "GLISTDATE", 'D', 8, 0}, {24, "GLISTTIME", 'C', 12, 0}, {24, "ALISTMTIME", 'N', 12, 0},
    {24, "ALISTDATE", 'D', 8, 0}, {24, "ALISTTIME", 'C', 12, 0}, {24, "USERS", 'N', 15, 0},
    {24, "DISC", 'N', 15, 0}, {24, "ALERTS", 'C', 60, 0}, {24, "SECURITY", 'N', 5, 0},
    {24, "AUDITING", 'N', 5, 0}, {24, "NUMADMIN", 'N', 5, 0}, {24, "LANMASK", 'N', 17, 0},
    {24, "HIDDEN", 'N', 5, 0}, {24, "ANNOUNCE", 'N', 15, 0}, {24, "ANNDELTA", 'N', 15, 0},
    {24, "GUESTACCT", 'C', 21, 0}, {24, "USERPATH", 'C', 70, 0}, {24, "CHDEVS", 'N', 10, 0},
    {24, "CHDEVQ", 'N', 10, 0}, {24, "CHDEVJOBS", 'N', 10, 0}, {24, "CONNECTS", 'N', 10, 0},
    {24, "SHARES", 'N', 10, 0}, {24, "OPENFILES", 'N', 10, 0}, {24, "SESSOPENS", 'N', 10, 0},
    {24, "SESSVCS", 'N', 10, 0}, {24, "SESSREQS", 'N', 10, 0}, {24, "OPENSEARCH", 'N', 10, 0},
    {24, "ACTIVELOCK", 'N', 10, 0}, {24, "NUMREQBUF", 'N', 10, 0}, {24, "SIZREQBUF", 'N', 10, 0},
    {24, "NUMBIGBUF", 'N', 10, 0}, {24, "NUMFLTASKS", 'N', 10, 0}, {24, "ALERTSCHED", 'N', 10, 0},
    {24, "ERRORALERT", 'N', 10, 0}, {24, "LOGONALERT", 'N', 10, 0}, {24, "ACCESSALRT", 'N', 10, 0},
    {24, "DISKALERT", 'N', 10, 0}, {24, "NETIOALERT", 'N', 10, 0}, {24, "MAXAUDITSZ", 'N', 10, 0},
    {24, "SRVHEUR", 'C', 25, 0}, {24, "AUDITEVENT", 'N', 20, 0}, {24, "AUTOPROFIL", 'N', 10, 0},
    {24, "AUTOPATH", 'C', 70, 0}, {24, "VERSION", 'C', 10, 0, WithDesc}, {24, "TYPEDESC", 'C', 100, 0, WithDesc},
    {24, "SECURDESC", 'C', 15, 0, WithDesc}, {24, "AUDITDESC", 'C', 20, 0, WithDesc}, {24, "HIDDENDESC", 'C', 20, 0, WithDesc},
    {24, "EVNT1DESC", 'C', 60, 0, WithDesc}, {24, "EVNT2DESC", 'C', 60, 0, WithDesc}, {24, "EVNT3DESC", 'C', 60, 0, WithDesc},
    {24, "EVNT4DESC", 'C', 60, 0, WithDesc}, {24, "EVNT5DESC", 'C', 60, 0, WithDesc}, {24, "EVNT6DESC", 'C', 60, 0, WithDesc},
    {24, "EVNT7DESC", 'C', 60, 0, WithDesc}, {24, "EVNT8DESC", 'C', 60, 0, WithDesc}, {24, "EVNT9DESC", 'C', 60, 0, WithDesc},
    {24, "EVNT10DESC", 'C', 60, 0, WithDesc}, {24, "EVNT11DESC", 'C', 60, 0, WithDesc}, {24, "EVNT12DESC", 'C', 60, 0, WithDesc},
    {24, "EVNT13DESC", 'C', 60, 0, WithDesc}, {24, "EVNT14DESC", 'C', 60, 0, WithDesc}, {24, "EVNT15DESC", 'C', 60, 0, WithDesc},
    {24, "APROFLDESC", 'C', 30, 0, WithDesc},
    // 25: access permissions
    {25, "SERVER", 'C', 17, 0}, {25, "RESOURCE", 'C', 70, 0}, {25, "AUDITATTRS", 'N', 10, 0},
    {25, "ACLCOUNT", 'N', 10, 0}, {25, "UGNAME", 'C', 21, 0}, {25, "ACCESS", 'N', 15, 0},
    {25, "ATTRSDESC", 'C', 20, 0, WithDesc}, {25, "ACCDESC", 'C', 15, 0, WithDesc},
    // 26: groups and members
    {26, "server", 'C', 17, 0}, {26, "groupname", 'C', 20, 0}, {26, "numusers", 'N', 10, 0},
    {26, "groupcmt", 'C', 50, 0}, {26, "username", 'C', 20, 0},
    // 27: error log
    {27, "startcode", 'N', 2, 0}, {27, "server", 'C', 17, 0}, {27, "eltime", 'N', 12, 0},
    {27, "erdate", 'D', 8, 0}, {27, "ertime", 'C', 12, 0}, {27, "errorcode", 'N', 10, 0},
    {27, "name", 'C', 15, 0}, {27, "numstrings", 'N', 3, 0}, {27, "string1", 'C', 30, 0},
    {27, "string2", 'C', 30, 0}, {27, "string3", 'C', 30, 0}, {27, "string4", 'C', 30, 0},
    {27, "string5", 'C', 30, 0}, {27, "string6", 'C', 30, 0}, {27, "string7", 'C', 30, 0},
    {27, "string8", 'C', 30, 0}, {27, "string9", 'C', 30, 0}, {27, "message", 'C', 254, 0, WithDesc},
    // 29: unpacked fields
    {29, "NAME", 'C', 13, 0}, {29, "SIZE", 'N', 14, 0}, {29, "DATE", 'D', 8, 0},
    {29, "TIME", 'C', 6, 0}, {29, "PRODNO", 'N', 6, 0}, {29, "COMPNO", 'N', 6, 0},
    {29, "SIZE2", 'N', 14, 0}, {29, "SIZE3", 'N', 14, 0}, {29, "PATH", 'C', 66, 0},
    {29, "VERSION", 'C', 10, 0}, {29, "TYPE", 'C', 5, 0}, {29, "DUPS", 'N', 4, 0},
    {29, "MSTYPE", 'C', 1, 0}, {29, "MISC1", 'C', 1, 0}, {29, "MISC2", 'C', 1, 0},
};

static_assert(std::size(rows) == 309, "the field table has 309 rows");

}  // namespace

std::span<const FieldRow> fieldTable() { return rows; }

std::string_view kindSuffix(int kind) {
    if (kind < 1 || kind > LastKind) return {};
    return suffixes[static_cast<std::size_t>(kind - 1)];
}

}  // namespace qor::output
