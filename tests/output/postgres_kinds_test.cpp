// Every dataset kind with a record layout, written through the record-writing interface to a
// dBASE file and to PostgreSQL, one record with a value in every field (descriptions and
// server names included): psql reads back what dbfread reads, field by field.
#include "output_test_run.h"
#include "support/dbase_psql_compare.h"
#include "support/postgres_server.h"

#include "output/field_table.h"
#include "output/record_buffer.h"
#include "output/sql_schema.h"

namespace {

using namespace qor;

// One record in which every field holds a value of its type, different in each field.
void writeFullRecord(qortest::OutputRun& r, core::OutputType type, core::DatasetKind kind) {
    r.output(type, kind);
    ASSERT_TRUE(output::openbasedata(*r.run));
    const auto& fields = output::state(*r.run).buffer->fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {  // no stamp fields: positions are the fields
        const int position = static_cast<int>(i);
        const output::FieldDef& field = fields[i];
        if (field.type == 'N')
            output::addbasedata(*r.run, position, static_cast<std::int64_t>(i * 7 + 1));
        else if (field.type == 'D')
            output::addbasedata(*r.run, position, std::string("19930301"));
        else
            output::addbasedata(*r.run, position,
                                std::string("T") + std::to_string(i) + (field.width > 4 ? " \x84x" : ""));
    }
    output::writebaserec(*r.run);
    output::closebasedata(*r.run);
}

TEST(PostgresKinds, EveryLayoutReadsBackAsItsDbaseFile) {
    qortest::PostgresServer& server = qortest::sharedPostgres();
    QOR_NEED_POSTGRES(server);
    for (const output::SqlTable& table : output::sqlTables()) {
        if (table.kind == core::DatasetKind::Identity || table.kind == core::DatasetKind::Unpacked)
            continue;  // no file of their own
        SCOPED_TRACE(table.name);
        const std::string database = server.newDatabase();
        qortest::OutputRun r;
        r.set("DESC");
        r.set("SERVERS");
        r.set("OVERWRITE");
        r.set("PGCONN", server.uri(database));
        r.set("SPOOLDIR", (r.dir / "spool").string());
        writeFullRecord(r, core::OutputType::Dbase, table.kind);
        const std::string dbf = r.run->output.path;
        writeFullRecord(r, core::OutputType::Postgres, table.kind);
        const auto host = r.machine->files().hostPath(dbf);
        ASSERT_TRUE(host);
        const std::string compared =
            qortest::compareDbaseWithTable(server, database, *host, table.name, qortest::RowRule::OneRecord);
        EXPECT_EQ(compared.substr(0, 5), "same ") << compared;
    }
}

}  // namespace
