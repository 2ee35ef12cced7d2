#pragma once
// A small JSON writer for dvsav's output: objects, arrays, strings, integers and null,
// written compactly into one text. Strings are UTF-8; a byte sequence that is not valid
// UTF-8 is written as U+FFFD, so the output is always a valid JSON document.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dv::cli {

// `utf8` as a JSON string literal, quotes included: '"' and '\' escaped, control
// characters (below 0x20) as \u00XX, invalid UTF-8 as U+FFFD.
std::string jsonString(std::string_view utf8);

class JsonWriter {
public:
    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    // The name of the next member of the open object.
    JsonWriter& key(std::string_view utf8);
    JsonWriter& value(std::string_view utf8);
    JsonWriter& value(const char* utf8) { return value(std::string_view(utf8)); }
    JsonWriter& value(int64_t number);
    JsonWriter& value(int number) { return value(static_cast<int64_t>(number)); }
    JsonWriter& value(uint32_t number) { return value(static_cast<int64_t>(number)); }
    JsonWriter& null();

    // The text written so far.
    const std::string& text() const { return text_; }

private:
    // Writes the comma that separates this element from the one before, if any.
    void separate();

    std::string text_;
    std::vector<bool> firstInContainer_;
    bool afterKey_ = false;
};

}  // namespace dv::cli
