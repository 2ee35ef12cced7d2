// The JSON writer on its own: string escaping, invalid UTF-8, and the commas between
// nested members, checked both as text and through a JSON parser.
#include "cli/json_writer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace dv::cli {
namespace {

TEST(JsonString, EscapesWhatJsonRequires)
{
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"", "\"\""},
        {"plain", "\"plain\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\\b", "\"a\\\\b\""},
        {"tab\there", "\"tab\\u0009here\""},
        {"line\nend\r", "\"line\\u000Aend\\u000D\""},
        {std::string("nul\0x", 5), "\"nul\\u0000x\""},
        {"\x1F\x7F/", "\"\\u001F\x7F/\""},
        {"\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", "\"\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\""},  // é 中 😀 pass through
    };
    for (const Case& c : cases) EXPECT_EQ(jsonString(c.in), c.out) << c.in;
}

TEST(JsonString, InvalidUtf8BecomesReplacementCharacters)
{
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"a\xFF" "b", "a" + fffd + "b"},
        {"\xC0\x80", fffd + fffd},              // overlong NUL
        {"\xE0\x80\x80", fffd + fffd + fffd},   // overlong three-byte form
        {"\xED\xA0\x80", fffd + fffd + fffd},   // a surrogate
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // beyond U+10FFFF
        {"end\xE2\x82", "end" + fffd + fffd},   // cut off
        {"\x80x", fffd + "x"},                  // a stray continuation byte
    };
    for (const Case& c : cases) EXPECT_EQ(jsonString(c.in), "\"" + c.out + "\"");
}

TEST(JsonWriter, NestsWithCommasBetweenElementsOnly)
{
    JsonWriter json;
    json.beginObject().key("a").value(1).key("list").beginArray();
    json.beginObject().key("s").value("x").endObject();
    json.beginObject().endObject();
    json.value(-5).null().beginArray().endArray();
    json.endArray().key("t").value("\"q\"").endObject();
    EXPECT_EQ(json.text(), R"({"a":1,"list":[{"s":"x"},{},-5,null,[]],"t":"\"q\""})");

    const nlohmann::json doc = nlohmann::json::parse(json.text(), nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << json.text();
    EXPECT_EQ(doc.at("list").size(), 5u);
    EXPECT_EQ(doc.at("t"), "\"q\"");
}

TEST(JsonWriter, EveryByteValueSurvivesTheRoundTripThroughAParser)
{
    std::string all;
    for (int b = 1; b < 0x80; ++b) all += static_cast<char>(b);
    all += "\xC3\xA9\xFE";
    JsonWriter json;
    json.beginArray().value(all).endArray();
    const nlohmann::json doc = nlohmann::json::parse(json.text(), nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << json.text();
    // The ASCII bytes as they were, é whole, and U+FFFD (EF BF BD) for the lone FE.
    const std::string expected = all.substr(0, 0x7F) + "\xC3\xA9" + "\xEF\xBF\xBD";
    EXPECT_EQ(doc.at(0).get<std::string>(), expected);
}

}  // namespace
}  // namespace dv::cli
