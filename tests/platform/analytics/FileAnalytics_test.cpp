/*
 * Checks the JSON lines that the file-backed analytics and attribution services leave on disk.
 * Each test points a service at a temporary folder, sends events, has them written by ending the
 * service's scope or calling Flush, and then parses the file line by line. A recording log is
 * passed in too, and two of the tests check what was logged.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "TestWorld.h"
#include "platform/analytics/FileAnalytics.h"
#include "platform/analytics/FileAttribution.h"
#include "platform/log/Log.h"

using testing_support::TempDir;

namespace {

// Gives the raw text, so a search covers keys and values alike. A file that cannot be opened gives
// an empty string, in which a search finds nothing.
std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// ordered_json keeps keys in file order, where plain json would sort them. A malformed line throws
// from parse and fails the test.
std::vector<nlohmann::ordered_json> ReadOrderedLines(const std::filesystem::path& path) {
    std::vector<nlohmann::ordered_json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line));
    return lines;
}

TEST(FileAnalyticsTest, WritesEachEventWithItsParametersInTheOrderGiven) {
    TempDir dir;
    platform::RecordingLog log;
    {
        platform::FileAnalytics service(dir.path(), log);
        namespace a = platform::analytics;
        service.LogEvent(a::kEventAdImpression, {{a::kParameterAdPlatform, std::string("Applovin")},
                                                 {a::kParameterAdUnitName, std::string("unit-1")},
                                                 {a::kParameterCurrency, std::string("USD")},
                                                 {a::kParameterValue, 0.25}});
        service.LogEvent("level_bonus", {});
    }
    const auto lines = ReadOrderedLines(dir.path() / platform::kAnalyticsEventsFile);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "ad_impression");
    // Comparing the dumped text checks the order as well as the values; 0.25 is exact in binary
    // and prints back unchanged.
    EXPECT_EQ(lines[0]["parameters"].dump(),
              R"({"ad_platform":"Applovin","ad_unit_name":"unit-1","currency":"USD","value":0.25})");
    EXPECT_TRUE(lines[0]["unixMs"].is_number_integer());
    EXPECT_EQ(lines[1]["event"], "level_bonus");
    EXPECT_TRUE(lines[1]["parameters"].is_object());
    EXPECT_TRUE(lines[1]["parameters"].empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST(FileAnalyticsTest, TextThatIsNotUtf8IsWrittenWithReplacementsNotThrown) {
    TempDir dir;
    platform::RecordingLog log;
    platform::FileAnalytics service(dir.path(), log);
    // The bytes 0xff and 0xfe occur in no valid UTF-8 text, and the JSON library's dump throws on
    // such text by default.
    EXPECT_NO_THROW(service.LogEvent("bad\xff", {{"p", std::string("\xfe")}}));
    service.Flush();
    EXPECT_EQ(ReadOrderedLines(service.path()).size(), 1u);
}

TEST(FileAttributionTest, WritesAdRevenueAndRevenueEventsButNeverTheEventToken) {
    TempDir dir;
    platform::RecordingLog log;
    const std::string token = "tok3n-s3cr3t";
    {
        platform::FileAttribution service(dir.path(), log);
        service.TrackAdRevenue({"applovin_max_sdk", 0.002, "USD", "LocalNetwork", "rewarded-unit", ""});
        service.TrackEvent({token, 0.99, "USD", std::string("order-17")});
        service.TrackEvent({token, 1.5, "EUR", std::nullopt});
    }
    const std::filesystem::path path = dir.path() / platform::kAttributionEventsFile;
    const auto lines = ReadOrderedLines(path);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "ad_revenue");
    EXPECT_EQ(lines[0]["source"], "applovin_max_sdk");
    EXPECT_EQ(lines[0]["revenue"], 0.002);
    EXPECT_EQ(lines[0]["currency"], "USD");
    EXPECT_EQ(lines[0]["network"], "LocalNetwork");
    EXPECT_EQ(lines[0]["adUnit"], "rewarded-unit");
    EXPECT_EQ(lines[0]["placement"], "");
    EXPECT_EQ(lines[1]["event"], "revenue");
    EXPECT_EQ(lines[1]["hasEventToken"], true);
    EXPECT_EQ(lines[1]["revenue"], 0.99);
    EXPECT_EQ(lines[1]["transactionId"], "order-17");
    // Without a transaction id the key is left out; contains is used because a const json must not
    // be indexed by an absent key.
    EXPECT_FALSE(lines[2].contains("transactionId"));
    // The three lines asserted above show that the file could be read, so not finding the token
    // means something.
    EXPECT_EQ(Slurp(path).find(token), std::string::npos);
    EXPECT_FALSE(log.Contains(token));
}

}  // namespace
