// The SQL schema of the database outputs: a table for every dataset kind with a layout,
// columns named as the fields, statements that a real SQLite prepares.
#include "output/field_table.h"
#include "output/sql_schema.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cctype>
#include <set>
#include <string>

namespace {

using namespace qor::output;

// A private in-memory database for one test, gone when the connection closes, so no test sees
// tables made by another.
struct Database {
    Database() { sqlite3_open(":memory:", &db); }
    ~Database() { sqlite3_close(db); }
    void exec(const std::string& sql) const {
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        // The message is copied and SQLite's buffer freed before the assertion, because a failing
        // ASSERT_EQ returns at once and would leak it. That return leaves only exec, so the
        // calling test goes on.
        const std::string text = error ? error : "";
        sqlite3_free(error);
        ASSERT_EQ(rc, SQLITE_OK) << sql << ": " << text;
    }
    sqlite3* db = nullptr;
};

std::string lower(std::string text) {
    // tolower is undefined for negative values, which a plain char above 0x7f can be; hence the
    // cast to unsigned char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

TEST(SqlSchema, EveryKindWithALayoutHasATableWithItsFieldNames) {
    // The field table has one row per field, so the set reduces it to one entry per kind.
    std::set<qor::core::DatasetKind> kinds;
    for (const FieldRow& row : fieldTable()) kinds.insert(row.kind);
    std::set<std::string> names;
    for (qor::core::DatasetKind kind : kinds) {
        const SqlTable* table = sqlTableOf(kind);
        ASSERT_NE(table, nullptr) << "kind " << static_cast<int>(kind);
        EXPECT_TRUE(names.insert(table->name).second) << table->name;
        std::set<std::string> columns;
        for (const SqlColumn& column : table->columns) EXPECT_TRUE(columns.insert(column.name).second) << column.name;
        for (const FieldRow& row : fieldTable()) {
            if (row.kind != kind) continue;
            // Checked one way only: each field needs a column, but a column without a field row
            // passes here.
            EXPECT_TRUE(columns.count(lower(row.name))) << table->name << " " << row.name;
        }
        // The run id is kept out of the column list because the insert statement takes it as one
        // more parameter after the columns.
        EXPECT_FALSE(columns.count(std::string(RunIdColumn)));
    }
    // A table for a kind without field rows would make these counts differ.
    EXPECT_EQ(sqlTables().size(), kinds.size());
    EXPECT_EQ(sqlTableOf(qor::core::DatasetKind::Exes), nullptr);
    EXPECT_EQ(sqlTableOf(qor::core::DatasetKind::Batch), nullptr);
}

TEST(SqlSchema, ColumnsFollowTheRecordsFieldOrderAndNames) {
    const SqlTable& status = *sqlTableOf(qor::core::DatasetKind::Status);
    std::vector<std::string> names;
    for (const SqlColumn& column : status.columns) names.push_back(column.name);
    const std::vector<std::string> start = {"tsdate", "tstime", "username", "compid", "userid", "id", "value", "desc"};
    // Has to stop the test when it fails, since begin() + 8 below would run past the end of a
    // shorter list.
    ASSERT_GE(names.size(), start.size());
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 8), start);
    // The lookup ignores case and counts from 0: tsdate is 0, so value is 6.
    EXPECT_EQ(*columnIndex(status, "VALUE"), 6u);
    EXPECT_FALSE(columnIndex(status, "NOSUCH"));
    // A name the record buffer gives a digit: the audit log's description "reason", the
    // unpacked SIZE after the programs' own.
    EXPECT_TRUE(columnIndex(*sqlTableOf(qor::core::DatasetKind::AuditLog), "REASON2"));
    EXPECT_TRUE(columnIndex(*sqlTableOf(qor::core::DatasetKind::Programs), "SIZE2"));
    EXPECT_EQ(status.columns[0].type, SqlType::Date);
    EXPECT_EQ(status.columns[5].type, SqlType::Integer);
    EXPECT_EQ(status.columns[6].type, SqlType::Text);
}

TEST(SqlSchema, StatementsPrepareAndInsertInARealSqlite) {
    Database db;
    for (const SqlTable& table : sqlTables()) {
        for (const std::string& sql : createStatements(table, SqlDialect::Sqlite)) db.exec(sql);
        for (const std::string& sql : createStatements(table, SqlDialect::Sqlite)) db.exec(sql);  // again: no-op
        sqlite3_stmt* insert = nullptr;
        const std::string sql = insertStatement(table, SqlDialect::Sqlite);
        // SQLite resolves table and column names while preparing, so the create statements must
        // have run first.
        ASSERT_EQ(sqlite3_prepare_v2(db.db, sql.c_str(), -1, &insert, nullptr), SQLITE_OK)
            << sql << sqlite3_errmsg(db.db);
        EXPECT_EQ(sqlite3_bind_parameter_count(insert), static_cast<int>(table.columns.size() + 1));
        // Bind positions start at 1, which puts the run id last at size + 1. The other parameters
        // stay unbound and go in as NULL, so the step also shows that the columns accept NULL.
        sqlite3_bind_text(insert, static_cast<int>(table.columns.size() + 1), "r1", -1, SQLITE_STATIC);
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE) << table.name;
        // sqlite3_close refuses to close a connection that still has unfinalized statements.
        sqlite3_finalize(insert);
    }
    // This prepares only if the runs table exists, and nothing but the createStatements calls
    // above can have made it.
    sqlite3_stmt* run = nullptr;
    const std::string sql = insertRunStatement(SqlDialect::Sqlite);
    ASSERT_EQ(sqlite3_prepare_v2(db.db, sql.c_str(), -1, &run, nullptr), SQLITE_OK) << sql;
    EXPECT_EQ(sqlite3_bind_parameter_count(run), static_cast<int>(RunColumnCount));
    sqlite3_finalize(run);
    db.exec("ATTACH '' AS staging");
    // The loop has already made this table in the main database; the third argument puts another
    // in the attached schema.
    db.exec(createTableStatement(*sqlTableOf(qor::core::DatasetKind::Status), SqlDialect::Sqlite, "staging"));
}

TEST(SqlSchema, PostgresStatementsNumberTheirParametersAndUseItsTypes) {
    const SqlTable& space = *sqlTableOf(qor::core::DatasetKind::DiskSpace);
    const std::string insert = insertStatement(space, SqlDialect::Postgres);
    // With n columns the run id is parameter n + 1. The closing parenthesis pins the number down:
    // "$1" alone would also match "$12".
    EXPECT_NE(insert.find("$" + std::to_string(space.columns.size() + 1) + ")"), std::string::npos) << insert;
    EXPECT_EQ(insert.find('?'), std::string::npos);
    const std::string create = createTableStatement(space, SqlDialect::Postgres);
    EXPECT_NE(create.find("\"total\" BIGINT"), std::string::npos) << create;
    EXPECT_NE(create.find("\"tsdate\" DATE"), std::string::npos) << create;
    EXPECT_NE(createRunsStatement(SqlDialect::Postgres).find("\"start_time\" TIMESTAMP"), std::string::npos);
    EXPECT_NE(insertRunStatement(SqlDialect::Postgres).find("$8)"), std::string::npos);
}

TEST(SqlSchema, RunIdsAre128RandomBitsInHex) {
    const std::string a = makeRunId();
    const std::string b = makeRunId();
    // 128 bits at 4 bits per hex digit make 32 digits.
    EXPECT_EQ(a.size(), 32u);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos) << a;
    EXPECT_NE(a, b);
}

TEST(SqlSchema, DatesAndTexts) {
    EXPECT_EQ(sqlDate("19930301"), "1993-03-01");
    EXPECT_EQ(sqlDate("        "), std::nullopt);
    // Eight digits are not enough: month 13 gives no date.
    EXPECT_EQ(sqlDate("19931301"), std::nullopt);
    EXPECT_EQ(sqlDate(""), std::nullopt);
    EXPECT_EQ(sqlText("PLAIN"), "PLAIN");
    // These two bytes are also valid code page 437 characters, so UTF-8 has to be recognised
    // before the code page is tried.
    EXPECT_EQ(sqlText("caf\xc3\xa9"), "caf\xc3\xa9");                            // UTF-8 stays
    // 0x82 is a continuation byte with no lead byte, so the text is not UTF-8 and is converted
    // from the code page.
    EXPECT_EQ(sqlText("caf\x82"), "caf\xc3\xa9");                                // code page 437 e acute
    EXPECT_EQ(sqlText("\xc9\xcd\xbb"), "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97");  // box corners
    // 0xe2 announces three bytes but only one follows, so each byte is converted by itself: 0xe2
    // to a capital gamma, 0x95 to an o grave.
    EXPECT_EQ(sqlText("\xe2\x95"), "\xce\x93\xc3\xb2");                          // cut UTF-8 is no UTF-8
}

}  // namespace
