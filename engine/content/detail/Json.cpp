#include "engine/content/detail/Json.h"

#include "engine/core/Files.h"

#include <cmath>
#include <limits>

namespace engine::detail {

namespace {
// Thrown from the parser's callback to stop at the first value nested too deep.
struct TooDeep {};
} // namespace

bool ReadJsonFile(const std::filesystem::path& file, Json& out, ContentErrors& errors) {
    FileText read = ReadRegularFile(file, kMaxJsonFileBytes);
    if (!read.ok()) {
        std::string message = read.fault == FileFault::Missing ? "cannot be read; check that the file exists"
                                                               : read.error + "; a content file must be a JSON file";
        errors.Add({ContentErrorKind::MissingFile, file.string(), "", "", std::move(message)});
        return false;
    }
    try {
        // The parser itself keeps its own stack, but copying, comparing and writing a document recurse; a
        // bounded depth keeps every later step safe.
        out = Json::parse(read.text, [](int depth, Json::parse_event_t, Json&) {
            if (depth > kMaxJsonDepth) throw TooDeep{};
            return true;
        });
    } catch (const TooDeep&) {
        out = Json();
        errors.Add({ContentErrorKind::MalformedJson, file.string(), "", "",
                    "nests values more than " + std::to_string(kMaxJsonDepth) + " levels deep; flatten it"});
        return false;
    } catch (const Json::exception& e) {
        // Syntax errors, and numbers too large for a double (out_of_range, not parse_error). The parser's
        // message carries the line and column; drop its "[json.exception...]" prefix.
        std::string what = e.what();
        size_t start = what.find("] ");
        errors.Add({ContentErrorKind::MalformedJson, file.string(), "", "",
                    "is not valid JSON: " + (start == std::string::npos ? what : what.substr(start + 2))});
        return false;
    }
    return true;
}

std::string JsonKindName(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    default: return "an unusable value";
    }
}

bool JsonToFloat(const Json& value, float& out) {
    if (!value.is_number()) return false;
    double d = value.get<double>();
    if (!(std::fabs(d) <= double(std::numeric_limits<float>::max()))) return false;
    out = float(d);
    return true;
}

std::string QuotedList(const std::vector<std::string>& names) {
    if (names.empty()) return "none";
    std::string s;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) s += i + 1 == names.size() ? " and " : ", ";
        s += "\"" + names[i] + "\"";
    }
    return s;
}

} // namespace engine::detail
