/*
 * Turns each attribution record into one JSON object, stamped with the time of the call, and hands
 * it to a BackgroundFile; ordered_json keeps the keys in the order they are assigned.
 */
#include "platform/analytics/FileAttribution.h"

#include <nlohmann/json.hpp>

#include "platform/analytics/UnixTime.h"

namespace platform {

FileAttribution::FileAttribution(const std::filesystem::path& dataDir, Log& log)
    : file_(dataDir / kAttributionEventsFile, FileStart::Append, "attribution records", log) {}

void FileAttribution::TrackAdRevenue(const AttributionAdRevenue& record) {
    nlohmann::ordered_json line;
    line["event"] = "ad_revenue";
    line["source"] = record.source;
    line["revenue"] = record.revenue;
    line["currency"] = record.currency;
    line["network"] = record.network;
    line["adUnit"] = record.adUnit;
    line["placement"] = record.placement;
    line["unixMs"] = UnixMs();
    // Indent -1 keeps the record on one line, and the replace handler swaps invalid UTF-8 for a
    // substitute character instead of throwing.
    file_.AppendLine(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

void FileAttribution::TrackEvent(const AttributionEvent& event) {
    nlohmann::ordered_json line;
    line["event"] = "revenue";
    line["hasEventToken"] = !event.eventToken.empty();  // never the token itself
    line["revenue"] = event.revenue;
    line["currency"] = event.currency;
    // Without a transaction id the key is left out rather than written as null.
    if (event.transactionId) line["transactionId"] = *event.transactionId;
    line["unixMs"] = UnixMs();
    file_.AppendLine(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

}  // namespace platform
