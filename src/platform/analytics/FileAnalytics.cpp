/*
 * Turns each event into one JSON object with its parameters nested under their names and hands the
 * line to a BackgroundFile.
 */
#include "platform/analytics/FileAnalytics.h"

#include <nlohmann/json.hpp>

#include "platform/analytics/UnixTime.h"

namespace platform {

FileAnalytics::FileAnalytics(const std::filesystem::path& dataDir, Log& log)
    : file_(dataDir / kAnalyticsEventsFile, FileStart::Append, "analytics events", log) {}

void FileAnalytics::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    // A name given twice keeps its first place but takes the last value.
    for (const AnalyticsParameter& p : parameters)
        std::visit([&](const auto& v) { values[p.name] = v; }, p.value);
    nlohmann::ordered_json line;
    line["event"] = name;
    line["parameters"] = std::move(values);
    line["unixMs"] = UnixMs();
    // Invalid UTF-8 is replaced, as dump would otherwise throw.
    file_.AppendLine(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

}  // namespace platform
