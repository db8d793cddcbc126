#include "output/postgres_writer.h"

#include "core/messages.h"
#include "core/option_table.h"
#include "core/run.h"
#include "output/output_lifecycle.h"
#include "output/output_state.h"
#include "output/postgres_connection.h"
#include "output/spool_file.h"
#include "output/sql_schema.h"
#include "output/writer.h"
#include "platform/host_defaults.h"
#include "platform/machine.h"
#include "platform/spool_folder.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace qor::output {
namespace {

constexpr const char* SpoolSuffix = ".QSP";
constexpr const char* AsideSuffix = ".BAD";
constexpr const char* ProfileSpool = "C:\\QOR\\SPOOL";
constexpr std::size_t StageAt = std::size_t{1024} * 1024;  // bytes of records a run holds in memory

// The COPY lines of a spooled run read back whole.
PostgresConnection::RowSource rowsOf(const SpooledRun& run) {
    return [&run, sent = false](std::string& piece) mutable {
        if (!sent) piece = run.rows;
        sent = true;
        return true;
    };
}

std::string timeText(const platform::DateTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return text;
}

// Spool files are named for the moment they were made, so that name order is age order
// (the host's clock: a machine profile's clock may stand still).
std::string spoolName(const std::string& runId) {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    char stamp[24];
    std::snprintf(stamp, sizeof stamp, "%016llX",
                  static_cast<unsigned long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count()));
    std::string id = runId;
    for (char& c : id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return std::string(stamp) + "-" + id + SpoolSuffix;
}

bool knownTable(const std::string& name) {
    for (const SqlTable& table : sqlTables())
        if (table.name == name) return true;
    return false;
}

std::string asideName(const std::string& name) {
    return name.substr(0, name.size() - std::strlen(SpoolSuffix)) + AsideSuffix;
}

// Makes a DOS folder path folder by folder; its host path, or none.
std::optional<std::string> madeDosFolder(Run& run, const std::string& dosPath) {
    const std::string full = run.machine.files().fullPath(dosPath);
    std::optional<std::string> host;
    for (std::size_t at = full.find('\\', 3);; at = full.find('\\', at + 1)) {
        host = run.machine.files().hostPath(at == std::string::npos ? full : full.substr(0, at));
        if (!host || !platform::makeSpoolFolder(*host)) return std::nullopt;
        if (at == std::string::npos) return host;
    }
}

class PostgresWriter : public Writer {
public:
    bool carriesHostNames() const override { return host_; }

    bool open(Run& run, const WriterOpen& request, const RecordBuffer& record) override {
        host_ = request.host;
        const SqlTable* table = sqlTableOf(run.output.kind);
        if (!table) {
            core::report(run, msg::InternalError,
                         "no database table for dataset kind " + std::to_string(static_cast<int>(run.output.kind)));
            return false;
        }
        records_.runId = makeRunId();
        if (records_.runId.empty()) {
            core::report(run, msg::InternalError, "no random bytes for a run id");
            return false;
        }
        records_.command = commandOf(run);
        records_.host = run.machine.dos().machineName().value_or("");
        records_.started = timeText(run.machine.dos().now());
        records_.version = programVersion();
        records_.table = table->name;
        records_.fields = spooledFields(record);
        // Records that name a file carry its host path and long name on the host.
        hostFile_ = columnIndex(*table, HostPathColumn) && columnIndex(*table, LongNameColumn);
        if (hostFile_)
            for (std::string_view name : {HostPathColumn, LongNameColumn})
                records_.fields.push_back({std::string(name), 'C'});
        return true;
    }

    std::optional<std::string> target(Run& run) override {
        const SqlTable* table = sqlTableOf(run.output.kind);
        return "PostgreSQL table " + (table ? table->name : std::string("?"));
    }

    bool write(Run& run, const RecordBuffer& record, std::uint32_t) override {
        if (hostFile_)
            appendRecord(records_, record, hostFileOf(record));
        else
            appendRecord(records_, record);
        if (records_.rows.size() >= StageAt) stage(run);
        return true;
    }

    void discardPending(Run&) override {
        finished_ = true;
        file_.reset();
        records_.rows.clear();
    }

    bool close(Run& run) override {
        if (finished_) return true;
        finished_ = true;
        records_.ended = timeText(run.machine.dos().now());
        if (file_) stage(run);
        const std::optional<SpoolPlace>& place = spoolFolder(run);
        std::string error;
        auto connection = PostgresConnection::open(core::optionValue(run, opt::PGCONN), error);
        if (connection && (!place || sendSpooled(run, *connection, *place, error))) {
            const SendResult result = connection->send(records_, ownRows(), error);
            if (result == SendResult::Sent || result == SendResult::AlreadyThere) {
                file_.reset();
                core::showLine(run, "Database: ", connection->description());
                return true;
            }
        }
        return spoolOwnRun(run, error);
    }

private:
    // The runs the spool folder holds, oldest first, each removed once the server has it.
    // One sender at a time: another run waits for the lock and then finds them gone. False
    // when the server went away or refused one (`error` says why); the rest stay.
    bool sendSpooled(Run& run, PostgresConnection& connection, const SpoolPlace& place, std::string& error) {
        if (platform::spooledNames(place.host, SpoolSuffix).empty()) return true;
        auto lock = platform::SpoolLock::take(place.host, lockWait(run));
        if (!lock) return true;  // another run is sending them; ours goes on its own
        platform::removeStaleSpoolTemporaries(place.host);
        int sent = 0;
        for (const std::string& name : platform::spooledNames(place.host, SpoolSuffix)) {
            const auto bytes = platform::readSpoolFile(place.host, name);
            std::string fault;
            auto spooled = bytes ? decodeSpooledRun(*bytes, fault) : std::nullopt;
            if (spooled && !knownTable(spooled->table)) {
                fault = "no table " + spooled->table + " in this program's schema";
                spooled.reset();
            }
            if (!spooled) {
                setAside(run, place, name, bytes ? fault : std::strerror(errno));
                continue;
            }
            const SendResult result = connection.send(*spooled, rowsOf(*spooled), error);
            if (result == SendResult::Unreached || result == SendResult::Refused) return false;
            platform::removeSpoolFile(place.host, name);
            ++sent;
        }
        if (sent > 0) core::showLine(run, "Spooled runs sent to the database: ", std::to_string(sent));
        return true;
    }

    void setAside(Run& run, const SpoolPlace& place, const std::string& name, const std::string& fault) {
        const std::string aside = asideName(name);
        platform::setSpoolFileAside(place.host, name, aside);
        core::report(run, msg::CorruptResource,
                     place.shown + (place.shown.find('\\') != std::string::npos ? "\\" : "/") + name + " (" + fault +
                         "; kept as " + aside + ")");
    }

    // The host path and long name of the file the record names (the walk and PROGRAMS put
    // them in on the host); none under a profile.
    static std::vector<std::optional<std::string>> hostFileOf(const RecordBuffer& record) {
        if (record.hostPath.empty()) return {std::nullopt, std::nullopt};
        return {record.hostPath, record.longName};
    }

    const std::optional<SpoolPlace>& spoolFolder(Run& run) {
        if (!placeLooked_) place_ = spoolPlace(run);
        placeLooked_ = true;
        return place_;
    }

    // A long run's records wait in its spool file, under its temporary name, instead of in
    // memory: the file is renamed into place only when the server cannot be reached, and
    // removed once the server has them.
    void stage(Run& run) {
        if (!file_) {
            const std::optional<SpoolPlace>& place = spoolFolder(run);
            if (!place)
                endOnWriteFailure(run, "spool folder " + core::optionValue(run, opt::SPOOLDIR) + ": cannot be made",
                                  ENOENT);
            file_ = platform::SpoolFileWriter::create(place->host, spoolName(records_.runId));
            if (!file_ || !file_->append(spoolHeader(records_))) stagingFailed(run);
            rowsAt_ = static_cast<std::int64_t>(spoolHeader(records_).size());
        }
        if (!file_->append(records_.rows)) stagingFailed(run);
        records_.rows.clear();
    }

    [[noreturn]] void stagingFailed(Run& run) {
        const int error = errno;
        endOnWriteFailure(
            run, spoolFolder(run)->shown + ": cannot write the run's records (" + std::strerror(error) + ")", error);
    }

    // The run's own COPY lines: from its spool file when they went there, else from memory.
    PostgresConnection::RowSource ownRows() {
        if (!file_) {
            return [this, sent = false](std::string& piece) mutable {
                if (!sent) piece = records_.rows;
                sent = true;
                return true;
            };
        }
        return [this, at = rowsAt_,
                end = rowsAt_ + static_cast<std::int64_t>(records_.rowBytes)](std::string& piece) mutable {
            constexpr std::size_t Piece = std::size_t{256} * 1024;
            const std::size_t wanted = static_cast<std::size_t>(std::min<std::int64_t>(end - at, Piece));
            piece.resize(wanted);
            const std::int64_t got = wanted == 0 ? 0 : file_->readAt(at, piece.data(), wanted);
            if (got < 0 || (wanted > 0 && got == 0)) return false;
            piece.resize(static_cast<std::size_t>(got));
            at += got;
            return true;
        };
    }

    // The server is away: the run's records go to the spool folder whole, and the run ends
    // with exit code 185; a spool that cannot be written is a write failure (exit code 1).
    bool spoolOwnRun(Run& run, const std::string& error) {
        state(run).failed = true;  // no count line: nothing reached the database
        const std::optional<SpoolPlace>& place = spoolFolder(run);
        if (!place) {
            core::report(run, msg::OpenOrReadError,
                         "spool folder " + core::optionValue(run, opt::SPOOLDIR) + ": cannot be made (" + error + ")",
                         std::to_string(ENOENT));
            return false;
        }
        bool kept = false;
        if (!file_) file_ = platform::SpoolFileWriter::create(place->host, spoolName(records_.runId));
        if (file_) {
            const bool header = rowsAt_ != 0 || file_->append(spoolHeader(records_));
            kept = header && file_->append(records_.rows) && file_->append(spoolTrailer(records_)) && file_->keep();
        }
        const int why = errno;
        file_.reset();
        if (!kept) {
            core::report(run, msg::OpenOrReadError,
                         place->shown + ": cannot keep the run (" + std::strerror(why) + "; " + error + ")",
                         std::to_string(why));
            return false;
        }
        core::report(run, msg::RunSpooled, place->shown, error);
        return false;
    }

    SpooledRun records_;
    std::unique_ptr<platform::SpoolFileWriter> file_;  // the run's own spool file, once staged
    std::int64_t rowsAt_ = 0;                          // where its rows begin
    std::optional<SpoolPlace> place_;
    bool placeLooked_ = false;
    bool hostFile_ = false;  // the table has the host path and long name columns
    bool host_ = false;      // the machine is this host: records may name host files
    bool finished_ = false;
};

}  // namespace

std::optional<SpoolPlace> spoolPlace(Run& run) {
    const std::string given = core::optionGiven(run, opt::SPOOLDIR) ? core::optionValue(run, opt::SPOOLDIR) : "";
    std::optional<std::string> host;
    std::string shown = given;
    if (!given.empty() && given.front() == '/') {
        host = platform::makeSpoolFolder(given) ? std::optional<std::string>(given) : std::nullopt;
    } else if (!given.empty()) {
        host = madeDosFolder(run, given);
        shown = run.machine.files().fullPath(given);
    } else if (const auto folder = run.machine.hostDefaults().spoolFolder()) {
        host = platform::makeSpoolFolder(*folder) ? folder : std::nullopt;
        shown = *folder;
    } else {
        host = madeDosFolder(run, ProfileSpool);
        shown = ProfileSpool;
    }
    if (!host) return std::nullopt;
    return SpoolPlace{*host, shown};
}

std::unique_ptr<Writer> makePostgresWriter() { return std::make_unique<PostgresWriter>(); }

}  // namespace qor::output
