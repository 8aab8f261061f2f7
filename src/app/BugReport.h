#pragma once
// Bug reports: one .tar.gz with what it takes to see a player's fault again: the newest
// session recording (replay it with scraper --replay), the log (scraper.log, and
// scraper.log.1 when there is one) and the progress store (progress.sqlite as it is on disk,
// and progress.json, the store's entries, when the game is running).

#include <iosfwd>
#include <string>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"

namespace game {

// Packs the bug report of `dataDir` into `outPath` (written whole or not at all); `storeNow`
// (when not null) goes in as progress.json. Returns the names packed, e.g. "session-....rec,
// scraper.log, progress.sqlite"; throws std::runtime_error with one line when nothing can be
// packed or the file cannot be written.
std::string WriteBugReport(const std::string& dataDir, const std::string& outPath, const nlohmann::json* storeNow);

// Where the settings panel's button puts a report: bug-report-<unix ms>.tar.gz in `dataDir` (the
// log names it).
std::string NewBugReportPath(const std::string& dataDir);

// `scraper --bug-report OUT.tar.gz [--data-dir DIR]`.
int RunBugReport(const CommandLine& line, std::ostream& out, std::ostream& err);

}  // namespace game
