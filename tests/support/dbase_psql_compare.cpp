/*
 * Builds a Python script around the given names and lets it do the comparison: dbfread reads the
 * file, psql exports the table as CSV, and the script walks both in step. The script's printed
 * text is the result. A psql error or a Python traceback therefore comes back as text too, in
 * place of the "same" line.
 */
#include "support/dbase_psql_compare.h"

#include "support/capture.h"

namespace qortest {

std::string compareDbaseWithTable(const PostgresServer& server, const std::string& database, const std::string& dbf,
                                  const std::string& table, RowRule rule) {
    // Python text, evaluated inside the script. With no rows and no records OneRecord reports a
    // difference, while EveryRecordInOrder gives "same 0".
    const std::string rowCheck =
        rule == RowRule::OneRecord ? "len(rows) != 1 or len(recs) != 1" : "len(rows) != len(recs)";
    // The count check must come before the loop, because zip stops at the shorter list. Trailing
    // blanks are ignored on both sides, and a missing value in the file equals an empty one in the
    // table. ORDER BY ctid follows the rows' physical place, which matches insertion order for a
    // table that was only inserted into.
    return python(
               "import csv, io, subprocess, os\n"
               "from dbfread import DBF\n"
               "t = DBF('" +
               dbf +
               "', encoding='cp437')\n"
               "names = [f.name.lower() for f in t.fields]\n"
               "cols, seen = [], {}\n"
               "for n in names:\n"
               "    seen[n] = seen.get(n, 0) + 1\n"
               "    cols.append(n if seen[n] == 1 else '%s_%d' % (n, seen[n]))\n"
               "sql = 'SELECT ' + ', '.join('\"%s\"' % c for c in cols) + ' FROM " +
               table +
               " ORDER BY ctid'\n"
               "env = dict(os.environ, PGPASSWORD='" +
               PostgresServer::Password +
               "')\n"
               "out = subprocess.run(['psql', '-X', '--csv', '-h', '" +
               server.socketFolder() +
               "', '-U', 'qortest',\n"
               "    '-d', '" +
               database +
               "', '-c', sql], capture_output=True, text=True, env=env)\n"
               "if out.returncode: print(out.stderr); raise SystemExit\n"
               "rows = list(csv.reader(io.StringIO(out.stdout)))[1:]\n"
               "recs = list(t)\n"
               "def norm(v):\n"
               "    if v is None: return ''\n"
               "    if hasattr(v, 'isoformat'): return v.isoformat()\n"
               "    return str(v).rstrip()\n"
               "if " +
               rowCheck +
               ": print('rows', len(rows), 'records', len(recs)); raise SystemExit\n"
               "for i, (r, rec) in enumerate(zip(rows, recs)):\n"
               "    for c, n, f in zip(cols, r, t.fields):\n"
               "        if norm(rec[f.name]) != n.rstrip(): print('row', i, c, repr(rec[f.name]), repr(n)); raise "
               "SystemExit\n"
               "print('same', len(rows))\n")
        .out;
}

}  // namespace qortest
