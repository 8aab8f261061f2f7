/*
 * Gathers a player's recording, log and progress store into memory as archive entries, packs them,
 * and puts the archive in place through a partial file and a rename. WriteBugReport does the work
 * and throws on failure; RunBugReport is the command line's way in, which passes no live store and
 * turns the throw into a message and an exit status. Sources that are absent are left out, but
 * finding none at all is an error.
 */
#include "app/BugReport.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <sys/stat.h>

#include "app/HeadlessRunner.h"
#include "app/SessionRecording.h"
#include "platform/log/SystemLog.h"
#include "platform/replay/TarGz.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// The file's modification time in Unix seconds (stat: the browser toolchain's library has no
// file_clock::to_sys).
std::int64_t UnixTime(const fs::path& path) {
    struct stat st {};
    // A failed stat gives 0, so the entry is dated to the epoch instead of being dropped.
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_mtime) : 0;
}

// Adds `path` as `name` when it is there.
void AddFile(const fs::path& path, const std::string& name, std::vector<platform::TarEntry>& entries) {
    std::error_code ec;
    // With an error_code a missing path is just false, not a throw: the rotated log, for one, need
    // not exist.
    if (!fs::is_regular_file(path, ec)) return;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // A failed open has set the stream's fail flag by now and the file is left out; an empty file
    // still goes in, with no bytes.
    if (!in && !in.eof()) return;
    entries.push_back({name, bytes.str(), UnixTime(path)});
}

}  // namespace

std::string WriteBugReport(const std::string& dataDir, const std::string& outPath, const nlohmann::json* storeNow) {
    const fs::path dir(dataDir);
    std::vector<platform::TarEntry> entries;
    const std::string recording = NewestRecording(dataDir);
    if (!recording.empty()) AddFile(recording, fs::path(recording).filename().string(), entries);
    AddFile(dir / platform::kLogFileName, platform::kLogFileName, entries);
    AddFile(dir / (std::string(platform::kLogFileName) + ".1"), std::string(platform::kLogFileName) + ".1", entries);
    AddFile(dir / "progress.sqlite", "progress.sqlite", entries);
    if (storeNow) {
        using namespace std::chrono;
        // progress.json has no file on disk to take a time from, so it is dated to the moment of
        // packing.
        const auto now = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
        entries.push_back({"progress.json", storeNow->dump(2) + "\n", now});
    }
    if (entries.empty()) throw std::runtime_error("nothing to pack: " + dataDir + " holds no recording, log or store");
    const std::string packed = platform::PackTarGz(entries);
    const std::string partial = outPath + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(packed.data(), static_cast<std::streamsize>(packed.size()));
        // Closing flushes the buffer, so a disk that fills up on the last bytes is noticed by the
        // test below and not missed.
        out.close();
        if (!out) {
            std::error_code ec;
            fs::remove(partial, ec);
            throw std::runtime_error("cannot write the bug report " + outPath);
        }
    }
    std::error_code ec;
    // The partial file lies beside the target, so the rename stays within one directory and
    // replaces an older report in one step.
    fs::rename(partial, outPath, ec);
    if (ec) {
        fs::remove(partial, ec);
        throw std::runtime_error("cannot write the bug report " + outPath + " (" + ec.message() + ")");
    }
    std::string names;
    for (const platform::TarEntry& e : entries) names += (names.empty() ? "" : ", ") + e.name;
    return names;
}

std::string NewBugReportPath(const std::string& dataDir) {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return (fs::path(dataDir) / ("bug-report-" + std::to_string(ms) + ".tar.gz")).string();
}

int RunBugReport(const CommandLine& line, std::ostream& out, std::ostream& err) {
    try {
        const std::string names = WriteBugReport(line.dataDir, line.bugReport, nullptr);
        out << "bug report " << line.bugReport << ": " << names << std::endl;
        // A report without a recording still counts as done: this is a warning, and the exit
        // status stays kExitOk.
        if (NewestRecording(line.dataDir).empty())
            err << "scraper: " << line.dataDir << " holds no session recording; the report has none" << std::endl;
    } catch (const std::exception& e) {
        err << "scraper: " << e.what() << std::endl;
        return kExitBadSetup;
    }
    return kExitOk;
}

}  // namespace game
