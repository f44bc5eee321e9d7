// JSON helpers shared by the content readers: reading a file into a document, naming a value's kind for
// messages, and checking an object's keys against the ones a reader knows.
#pragma once

#include "engine/content/ContentError.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine::detail {

using Json = nlohmann::json;

// Content files are written by hand: far below these.
constexpr std::size_t kMaxJsonFileBytes = 16 << 20;
constexpr int kMaxJsonDepth = 400;

// False after adding a MissingFile error (`file` is missing, not a regular file or over the size cap) or a
// MalformedJson one (bad syntax, or values nested deeper than kMaxJsonDepth).
bool ReadJsonFile(const std::filesystem::path& file, Json& out, ContentErrors& errors);
// "a string", "a number", "an array", ... for "expects X, found Y" messages.
std::string JsonKindName(const Json& value);
// A number that fits a float; false for anything else (converting a larger double to float is undefined).
bool JsonToFloat(const Json& value, float& out);
// "a", "b" and "c", for lists of known names in messages.
std::string QuotedList(const std::vector<std::string>& names);

} // namespace engine::detail
