/*
 * Gives content errors their text: a fixed name for each kind, and one line that runs from file to
 * object to field to message. The collected errors can be searched by kind or sent to the log.
 */
#include "engine/content/ContentError.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// kind added without a name. The final return serves values outside the enumeration.
std::string_view ContentErrorKindName(ContentErrorKind kind) {
    switch (kind) {
    case ContentErrorKind::MissingFile: return "missing file";
    case ContentErrorKind::MalformedJson: return "malformed JSON";
    case ContentErrorKind::UnknownType: return "unknown type";
    case ContentErrorKind::UnknownField: return "unknown field";
    case ContentErrorKind::UnknownEnumValue: return "unknown enum value";
    case ContentErrorKind::UnknownReference: return "unknown reference";
    case ContentErrorKind::AmbiguousReference: return "ambiguous reference";
    case ContentErrorKind::UnknownTemplate: return "unknown template";
    case ContentErrorKind::UnknownAsset: return "unknown asset";
    case ContentErrorKind::UnknownLayer: return "unknown layer";
    case ContentErrorKind::UnknownTag: return "unknown tag";
    case ContentErrorKind::UnknownMethod: return "unknown method";
    case ContentErrorKind::UnknownScene: return "unknown scene";
    case ContentErrorKind::WrongKind: return "wrong kind of value";
    case ContentErrorKind::TemplateCycle: return "template cycle";
    case ContentErrorKind::Duplicate: return "duplicate";
    case ContentErrorKind::InvalidValue: return "invalid value";
    }
    return "error";
}

// Empty parts are left out along with their separator: file "project.json", no object path, field
// "tags" and message "expects a list" give "project.json: tags: expects a list". Without a file
// the line starts with "content".
std::string ContentError::ToString() const {
    std::string s = file.empty() ? std::string("content") : file;
    if (!objectPath.empty()) s += ": " + objectPath;
    if (!field.empty()) s += ": " + field;
    s += ": ";
    s += message;
    return s;
}

bool ContentErrors::Has(ContentErrorKind kind) const {
    return std::any_of(errors_.begin(), errors_.end(), [&](const ContentError& e) { return e.kind == kind; });
}

void ContentErrors::Report() const {
    for (const auto& e : errors_) Log::Error(e.ToString());
}

} // namespace engine
