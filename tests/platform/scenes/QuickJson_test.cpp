#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scenes/QuickJson.h"

using nlohmann::json;

namespace {

// Same values and the same kinds all the way down (an unsigned 1 is not a signed 1).
void ExpectSame(const json& a, const json& b) {
    ASSERT_EQ(a.type(), b.type()) << a.dump() << " vs " << b.dump();
    ASSERT_EQ(a, b);
    if (a.is_object())
        for (auto it = a.begin(); it != a.end(); ++it) ExpectSame(it.value(), b.at(it.key()));
    if (a.is_array())
        for (size_t i = 0; i < a.size(); ++i) ExpectSame(a[i], b[i]);
}

// What it reads, it reads as the full parser does; what it declines, the full parser reads
// (or reports as malformed).
TEST(QuickJsonTest, ReadsAsTheFullParserOrDeclines) {
    struct Row {
        std::string text;
        bool quick;  // read here, not left to the full parser
    };
    const std::vector<Row> rows = {
        {R"({"objects": [{"id": "a", "positions": [[-5.7, 0.05, 2.5], [0.1, 1e3, -2E-2]]}]})", true},
        {R"([0, -0, 1, -1, 18446744073709551615, -9223372036854775808, 0.5, 12.25e+2])", true},
        {R"({"b": true, "c": false, "n": null, "s": "tab\there \"quoted\" back\\slash \/ \b\f\n\r"})", true},
        {R"({"k": 1, "k": 2})", true},
        {" \n\t[ ] ", true},
        {"{}", true},
        {R"(["\u00e9"])", false},
        {"[\"caf\xc3\xa9\"]", false},
        {"[18446744073709551616]", false},
        {"[-9223372036854775809]", false},
        {"[1e999]", false},
        {"[01]", false},
        {"[1.]", false},
        {"[.5]", false},
        {"[-]", false},
        {"[1,]", false},
        {"{\"a\" 1}", false},
        {"[1] x", false},
        {"[tru]", false},
        {"[\"open", false},
        {"[\"a\x01\"]", false},
        {"", false},
        {std::string(300, '[') + std::string(300, ']'), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.substr(0, 60));
        json quick;
        const bool read = platform::ReadJsonQuickly(row.text, quick);
        EXPECT_EQ(read, row.quick);
        if (!read) continue;
        ExpectSame(quick, json::parse(row.text));
    }
}

}  // namespace
