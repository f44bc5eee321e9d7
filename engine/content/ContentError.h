// Content faults: one error per fault, naming the file, the object path and the field, with a stable kind that
// tests and tools compare. Loaders collect errors and return them; one place reports them (the app logs them
// and exits non-zero, topple-check prints them).
//   engine::ContentErrors errors = engine::ContentLoader::LoadAll(dir, world);
//   if (!errors.Empty()) { errors.Report(); return 1; }
//   bool typo = errors.Has(engine::ContentErrorKind::UnknownField);
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ContentErrorKind {
    MissingFile,
    MalformedJson,
    UnknownType,        // component type or asset kind
    UnknownField,       // a key that the object, component or asset does not have
    UnknownEnumValue,
    UnknownReference,   // a path that names no object, or an object without the component asked for
    AmbiguousReference, // a path that names more than one object
    UnknownTemplate,
    UnknownAsset,
    UnknownLayer,
    UnknownTag,
    UnknownMethod,      // a bound call's method
    UnknownScene,
    WrongKind,          // a value of the wrong kind for its field
    TemplateCycle,
    Duplicate,
    InvalidValue,       // the right kind but unusable (out of range, empty name)
};

std::string_view ContentErrorKindName(ContentErrorKind kind);

struct ContentError {
    ContentErrorKind kind;
    std::string file;
    std::string objectPath;  // "Platform 2/Tower"; empty for file-level faults
    std::string field;       // "TowerBehavior.pieces[2]"; empty when the fault is not in a field
    std::string message;

    // "scenes/Level 1.json: Platform 2/Tower: TowerBehavior.pieces[2]: no object at "@Platform 2/Piece 9""
    std::string ToString() const;
};

class ContentErrors {
public:
    void Add(ContentError error) { errors_.push_back(std::move(error)); }
    void Append(const ContentErrors& other) { errors_.insert(errors_.end(), other.errors_.begin(), other.errors_.end()); }
    bool Empty() const { return errors_.empty(); }
    size_t Size() const { return errors_.size(); }
    bool Has(ContentErrorKind kind) const;
    const ContentError& operator[](size_t i) const { return errors_[i]; }
    const std::vector<ContentError>& All() const { return errors_; }
    auto begin() const { return errors_.begin(); }
    auto end() const { return errors_.end(); }
    // One log error line per fault.
    void Report() const;

private:
    std::vector<ContentError> errors_;
};

} // namespace engine
