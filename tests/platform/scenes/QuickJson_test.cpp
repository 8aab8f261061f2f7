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

namespace {

// A scene entry's "positions" of three numbers each is kept as floats, exactly as the scene
// field would read them from the full document; other lists, and lists elsewhere, stay as they are.
TEST(QuickJsonTest, KeepsEntryPositionsCompact) {
    const std::string text = R"({"objects": [
        {"id": "piece", "positions": [[-5.7, 0.05, 2.5], [1, -2, 3], [0.1, 1e-3, 16777217]]},
        {"id": "odd", "positions": [[1, 2], [3, 4, 5]]},
        {"id": "none", "positions": []},
        {"components": [{"type": "T", "fields": {"positions": [[1, 2, 3]]}}]}
    ]})";
    json doc;
    std::vector<std::vector<glm::vec3>> lists;
    ASSERT_TRUE(platform::ReadSceneJsonQuickly(text, doc, lists));
    const json full = json::parse(text);
    ASSERT_EQ(lists.size(), 1u);
    const json& packed = doc["objects"][0]["positions"];
    ASSERT_TRUE(packed.is_binary());
    EXPECT_EQ(packed.get_binary().subtype(), 0);
    const json& given = full["objects"][0]["positions"];
    ASSERT_EQ(lists[0].size(), given.size());
    for (size_t i = 0; i < given.size(); ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(lists[0][i][k], static_cast<float>(given[i][static_cast<size_t>(k)].get<double>()));
    ExpectSame(doc["objects"][1], full["objects"][1]);
    ExpectSame(doc["objects"][2], full["objects"][2]);
    ExpectSame(doc["objects"][3], full["objects"][3]);
}

}  // namespace
