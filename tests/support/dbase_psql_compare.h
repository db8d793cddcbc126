// A dBASE file compared with a PostgreSQL table: what dbfread reads from the file against
// what psql reads from the table, field by field.
#pragma once

#include "support/postgres_server.h"

#include <string>

namespace qortest {

enum class RowRule {
    OneRecord,           // the file and the table each hold exactly one record
    EveryRecordInOrder,  // as many rows as records, the table in insertion order
};

// Compares the records of the DBF at host path `dbf` (code page 437 texts) with the rows of
// `table` in `database`, column by column in the file's field order (a field name that comes
// again is the column name with "_2", "_3", ...). "same N\n" for N equal rows, otherwise the
// first difference.
std::string compareDbaseWithTable(const PostgresServer& server, const std::string& database, const std::string& dbf,
                                  const std::string& table, RowRule rule);

}  // namespace qortest
