#include "engine/content/detail/Json.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace engine::detail {

bool ReadJsonFile(const std::filesystem::path& file, Json& out, ContentErrors& errors) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        errors.Add({ContentErrorKind::MissingFile, file.string(), "", "", "cannot be read; check that the file exists"});
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        out = Json::parse(text.str());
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
