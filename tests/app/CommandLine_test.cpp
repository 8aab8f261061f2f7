/*
 * Checks how command-line words turn into a CommandLine and how bad ones turn into a
 * CommandLineError. Parse supplies fixed default directories, so results do not depend on the
 * machine's home directory. FramesToRun then turns the parsed frames or seconds into a frame
 * count. The error tables compare whole messages, so rewording one in the parser means changing
 * its row here.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

using namespace game;

namespace {

// The data directory comes first, then the assets directory. They show up in the result when no
// option replaces them.
const CommandLineDefaults kDefaults{"/home/p/.local/share/scraper", "/src/assets"};

CommandLine Parse(std::vector<std::string> args) { return ParseCommandLine(args, kDefaults); }

TEST(CommandLineTest, DefaultsWhenNothingIsGiven) {
    const CommandLine line = Parse({});
    EXPECT_FALSE(line.headless);
    EXPECT_EQ(line.dataDir, kDefaults.dataDir);
    EXPECT_EQ(line.assetsDir, kDefaults.assetsDir);
    EXPECT_EQ(line.seed, 1u);
    EXPECT_EQ(line.scene, 0);
    EXPECT_FALSE(line.dumpStore);
    EXPECT_TRUE(line.inputFile.empty());
    EXPECT_EQ(FramesToRun(line), 600);  // 10 s
    EXPECT_EQ(line.windowWidth, 540);
    EXPECT_EQ(line.windowHeight, 960);
}

TEST(CommandLineTest, WindowSizeInBothSpellings) {
    // A value may be the next word or follow an equals sign, and both must parse alike.
    for (const auto& args : {std::vector<std::string>{"--window", "720x960"}, std::vector<std::string>{"--window=720x960"}}) {
        const CommandLine line = Parse(args);
        EXPECT_EQ(line.windowWidth, 720);
        EXPECT_EQ(line.windowHeight, 960);
    }
}

TEST(CommandLineTest, EveryOptionInBothSpellings) {
    // Both lists hold the same options. --headless and --dump-store take no value, so they look
    // the same in each.
    for (const auto& args : {std::vector<std::string>{"--headless", "--frames", "90", "--data-dir", "/d", "--seed",
                                                      "77", "--assets", "/a", "--scene", "3", "--dump-store",
                                                      "--input", "run.txt"},
                             std::vector<std::string>{"--headless", "--frames=90", "--data-dir=/d", "--seed=77",
                                                      "--assets=/a", "--scene=3", "--dump-store", "--input=run.txt"}}) {
        const CommandLine line = Parse(args);
        EXPECT_TRUE(line.headless);
        EXPECT_EQ(line.frames, 90);
        EXPECT_EQ(line.dataDir, "/d");
        EXPECT_EQ(line.seed, 77u);
        EXPECT_EQ(line.assetsDir, "/a");
        // Tells a path given on the command line from the default one, which assetsDir alone
        // cannot.
        EXPECT_TRUE(line.assetsGiven);
        EXPECT_EQ(line.scene, 3);
        EXPECT_TRUE(line.dumpStore);
        EXPECT_EQ(line.inputFile, "run.txt");
        EXPECT_EQ(FramesToRun(line), 90);
    }
}

TEST(CommandLineTest, SecondsBecomeFramesAtSixtyASecondRoundedUp) {
    // A part of a frame counts as a whole one: 0.01 s is 0.6 frames and gives 1, and 2.51 s is
    // 150.6 and gives 151. Exact products such as 0.5 s, 30 frames, gain nothing. The last row is
    // the longest run allowed.
    const struct {
        const char* seconds;
        long long frames;
    } cases[] = {{"0", 0}, {"1", 60}, {"3", 180}, {"0.5", 30}, {"0.01", 1}, {"2.51", 151}, {"1000000", 60000000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(FramesToRun(Parse({"--seconds", c.seconds})), c.frames);
    }
}

TEST(CommandLineTest, BadArgumentsGiveOneLineErrors) {
    // The rows sit on both sides of the parser's limits. 60000001 frames is one above the maximum
    // and is told the limit, while the twenty-digit number does not fit in 64 bits and is refused
    // as not a whole number. Times such as 1e300 get the limit message, so they must be caught
    // before being turned into an integer frame count, where they would overflow. Options that are
    // fine alone but clash, such as --frames with --seconds, have rows too.
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"stray"}, "unexpected argument 'stray'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "--frames needs a whole number of at least 0, not 'ten'"},
        {{"--frames", "-5"}, "--frames needs a whole number of at least 0, not '-5'"},
        {{"--frames", "1.5"}, "--frames needs a whole number of at least 0, not '1.5'"},
        {{"--seconds", "-1"}, "--seconds needs a number of seconds of at least 0, not '-1'"},
        {{"--seconds", "inf"}, "--seconds needs a number of seconds of at least 0, not 'inf'"},
        {{"--seconds", "1e300"}, "--seconds allows at most 1000000 seconds, not '1e300'"},
        {{"--seconds", "1e17"}, "--seconds allows at most 1000000 seconds, not '1e17'"},
        {{"--seconds", "1000000.5"}, "--seconds allows at most 1000000 seconds, not '1000000.5'"},
        {{"--frames", "60000001"}, "--frames allows at most 60000000 frames, not '60000001'"},
        {{"--frames", "99999999999999999999"}, "--frames needs a whole number of at least 0, not '99999999999999999999'"},
        {{"--seed", "-1"}, "--seed needs a whole number of at least 0, not '-1'"},
        {{"--scene", "x"}, "--scene needs a whole number of at least 0, not 'x'"},
        {{"--frames", "5", "--seconds", "1"}, "give --frames or --seconds, not both"},
        {{"--data-dir="}, "--data-dir needs a directory"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--input"}, "--input needs a value"},
        {{"--window", "720"}, "--window needs WIDTHxHEIGHT in pixels (64 to 8192 each), e.g. 720x960, not '720'"},
        {{"--window", "0x960"}, "--window needs WIDTHxHEIGHT in pixels (64 to 8192 each), e.g. 720x960, not '0x960'"},
        {{"--window", "720x9000"}, "--window needs WIDTHxHEIGHT in pixels (64 to 8192 each), e.g. 720x960, not '720x9000'"},
        {{"--window", "wide"}, "--window needs WIDTHxHEIGHT in pixels (64 to 8192 each), e.g. 720x960, not 'wide'"},
        {{"--headless", "--window", "720x960"}, "--window needs the window; drop --headless"},
        {{"--headless", "--pace", "0"}, "--pace needs game seconds a second, above 0 and at most 1000000, not '0'"},
        {{"--headless", "--pace", "nan"}, "--pace needs game seconds a second, above 0 and at most 1000000, not 'nan'"},
        {{"--headless", "--pace", "2e6"}, "--pace needs game seconds a second, above 0 and at most 1000000, not '2e6'"},
        {{"--pace", "1000"}, "--pace needs --headless (the window plays at the clock's pace)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        try {
            Parse(c.args);
            // Reached when the parser accepted the words. It does not end the test, so the
            // remaining rows still run.
            ADD_FAILURE() << "no error";
        } catch (const CommandLineError& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
}

TEST(CommandLineTest, AdsSetsTheLocalNetworkKeyByKey) {
    const CommandLine plain = Parse({});
    EXPECT_EQ(plain.ads.fill, 1.0);
    EXPECT_EQ(plain.ads.latency, 1.0);
    // Reads as false until a close= key gives a time.
    EXPECT_FALSE(plain.ads.autoClose);

    // The two adjacent literals join into one comma-separated list. Several keys differ from the
    // fields they fill: init sets initLatency, displayfail sets displayFail, close sets autoClose
    // and second sets secondNetworkReady.
    const CommandLine line = Parse({"--ads", "fill=0.25,latency=0.5,init=0,error=NetworkTimeout,displayfail=1,"
                                             "watch=3,close=4.5,revenue=0.01,second=1"});
    EXPECT_EQ(line.ads.fill, 0.25);
    EXPECT_EQ(line.ads.latency, 0.5);
    EXPECT_EQ(line.ads.initLatency, 0.0);
    EXPECT_EQ(line.ads.error, platform::AdErrorCode::NetworkTimeout);
    EXPECT_EQ(line.ads.displayFail, 1.0);
    EXPECT_EQ(line.ads.watch, 3.0);
    EXPECT_EQ(line.ads.autoClose, 4.5);
    EXPECT_EQ(line.ads.revenue, 0.01);
    EXPECT_TRUE(line.ads.secondNetworkReady);

    // Repeating the option merges the lists, with fill kept from the first and latency taken from
    // the second. Repeating a key inside one list is an error, as the table in the next test
    // shows.
    const CommandLine twice = Parse({"--ads=fill=0", "--ads", "latency=2"});  // later lists add to earlier ones
    EXPECT_EQ(twice.ads.fill, 0.0);
    EXPECT_EQ(twice.ads.latency, 2.0);
}

TEST(CommandLineTest, BadAdsValuesNameTheKey) {
    // Each row breaks one rule of the list. A trailing comma leaves an empty last pair, reported
    // as ''. The numbers have closed ranges, 0 to 1 for fill and 0 to 86400 for times, so 86401
    // just fails. nan needs refusing on purpose, because it compares false with both ends of a
    // range.
    const struct {
        const char* value;
        const char* error;
    } cases[] = {
        {"", "--ads needs key=value pairs, such as fill=1,latency=0.5"},
        {"fill", "--ads needs key=value pairs separated by commas, not 'fill'"},
        {"fill=1,", "--ads needs key=value pairs separated by commas, not ''"},
        {"fill=2", "--ads fill needs a number from 0 to 1, not '2'"},
        {"fill=x", "--ads fill needs a number from 0 to 1, not 'x'"},
        {"latency=-1", "--ads latency needs a number from 0 to 86400, not '-1'"},
        {"watch=nan", "--ads watch needs a number from 0 to 86400, not 'nan'"},
        {"watch=3e9", "--ads watch needs a number from 0 to 86400, not '3e9'"},
        {"init=86401", "--ads init needs a number from 0 to 86400, not '86401'"},
        {"close=", "--ads close needs a number from 0 to 86400, not ''"},
        {"error=Oops", "--ads error needs NoFill, NetworkError, NetworkTimeout, NoNetwork or AdLoadFailed, not 'Oops'"},
        {"second=yes", "--ads second needs 0 or 1, not 'yes'"},
        {"fill=1,fill=0", "--ads gives 'fill' twice"},
        {"speed=3", "--ads has no key 'speed' (keys: fill, latency, init, error, displayfail, watch, close, revenue, second)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        try {
            // The value goes in as a separate word, so the empty row is an option with an empty
            // value and not one whose value is missing.
            Parse({"--ads", c.value});
            ADD_FAILURE() << "no error";
        } catch (const CommandLineError& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
}

TEST(CommandLineTest, LogSetsTheTerminalLevelAndRefusesOtherWords) {
    // Without --log the terminal gets warnings and worse.
    EXPECT_EQ(Parse({}).logLevel, platform::LogLevel::Warning);
    EXPECT_EQ(Parse({"--log", "info"}).logLevel, platform::LogLevel::Info);
    EXPECT_EQ(Parse({"--log=error"}).logLevel, platform::LogLevel::Error);
    try {
        Parse({"--log", "debug"});
        FAIL();
    } catch (const CommandLineError& e) {
        EXPECT_STREQ(e.what(), "--log needs info, warning or error, not 'debug'");
    }
}

TEST(CommandLineTest, NoHomeNeedsADataDir) {
    // An empty default data directory stands for a machine with no known home. Parsing then fails
    // unless --data-dir names one. These calls skip the Parse helper because its defaults always
    // include a data directory.
    EXPECT_THROW(ParseCommandLine({"--headless"}, {"", "/a"}), CommandLineError);
    EXPECT_EQ(ParseCommandLine({"--data-dir", "/d"}, {"", "/a"}).dataDir, "/d");
}

}  // namespace
