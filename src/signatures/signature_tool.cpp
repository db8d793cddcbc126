/*
 * Carries one run from the package manager to the finished database. The packages are read first,
 * each is then searched for programs that go into one common list, and that list is written in a
 * single call. Each stage ends the run with exit code 1 and a message when it fails, so the output
 * folder is not even created unless the packages could be read.
 */
#include "signatures/signature_tool.h"

#include "platform/host_program_files.h"
#include "signatures/dpkg_database.h"
#include "signatures/program_files.h"
#include "signatures/rpm_database.h"
#include "signatures/signature_files.h"

#include <set>

namespace qor::signatures {

namespace {

// Gives both package managers one shape; when `error` is not empty the packages are not used.
struct InstalledPackages {
    std::vector<InstalledPackage> packages;
    std::string programType;  // PROGTYPE: "DEB" or "RPM"
    std::string error;
};

InstalledPackages readPackages(const ToolOptions& options) {
    // A named source is taken without a look at the disk; only the automatic choice probes for the
    // status file.
    const bool dpkg = options.source == PackageSource::Dpkg ||
                      (options.source == PackageSource::Automatic &&
                       platform::hostFileFacts(options.adminDirectory + "/status").has_value());
    if (dpkg) {
        DpkgRead read = readDpkgDatabase(options.adminDirectory);
        return {std::move(read.packages), "DEB", read.error};
    }
    RpmRead read = readRpmDatabase(options.root);
    // Under the automatic choice the user has named no manager, so the message tells why dpkg was
    // passed over as well as why rpm failed.
    if (!read.error.empty() && options.source == PackageSource::Automatic)
        read.error = "no dpkg status file in " + options.adminDirectory + ", and " + read.error;
    return {std::move(read.packages), "RPM", read.error};
}

}  // namespace

ToolRun runSignatureTool(const ToolOptions& options) {
    ToolRun run;
    const InstalledPackages read = readPackages(options);
    if (!read.error.empty()) {
        run.exitCode = 1;
        run.error = "qor-signatures: " + read.error + "\n";
        return run;
    }
    std::vector<Signature> signatures;
    // One set for all packages, so a file that two packages list is recorded once.
    std::set<std::pair<std::uint64_t, std::uint64_t>> seen;
    std::size_t tooLong = 0;
    for (const InstalledPackage& package : read.packages)
        collectPrograms(package, options.root, kNameWidth, seen, signatures, tooLong);
    if (!platform::makeHostDirectory(options.outputDirectory)) {
        run.exitCode = 1;
        run.error = "qor-signatures: cannot create the folder " + options.outputDirectory + "\n";
        return run;
    }
    // Taken before the vector is moved into the writer, after which its size would no longer tell
    // the number.
    const std::size_t count = signatures.size();
    WriteSettings settings;
    settings.folder = options.outputDirectory;
    settings.method = options.method;
    settings.programType = read.programType;
    settings.recordsPerFile = options.recordsPerFile;
    const WriteResult written = writeSignatureFiles(std::move(signatures), settings);
    if (!written.error.empty()) {
        run.exitCode = 1;
        run.error =
            "qor-signatures: " + written.error + "; the database in " + options.outputDirectory + " is as it was\n";
        return run;
    }
    run.summary = "qor-signatures: " + std::to_string(count) + " programs of " + std::to_string(read.packages.size()) +
                  " packages written to " + options.outputDirectory + " (" + std::to_string(written.files) +
                  (written.files == 1 ? " database file" : " database files") + ")";
    // Names that did not fit the NAME field are reported here, but they do not make the run fail.
    if (tooLong > 0)
        run.summary += "; " + std::to_string(tooLong) + " with names longer than " + std::to_string(kNameWidth) +
                       " characters left out";
    run.summary += "\n";
    return run;
}

}  // namespace qor::signatures
