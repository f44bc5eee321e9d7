// Reads JSON values into reflected fields (ValueType + address): numbers, booleans, strings, enums by name,
// vectors, colours, gradients, assets by name, lists. References cannot be resolved while a file is still
// being built, so they are checked for form and queued as PendingReference, addressed by a SlotPath that can
// be followed again on a copy of the component.
#pragma once

#include "engine/content/ContentError.h"
#include "engine/content/detail/Json.h"
#include "engine/core/Asset.h"
#include "engine/core/TypeInfo.h"

#include <string>
#include <vector>

namespace engine::detail {

// "@Platform 2/Tower:TowerBehavior", "template:Guy", "template:Guy:GuyBehavior".
struct ReferenceText {
    bool isTemplate = false;
    std::string path;      // object path from a root of the file, or the template's name
    std::string typeName;  // the component type after ':', or empty
};
// False when `text` is not written as a reference.
bool ParseReference(std::string_view text, ReferenceText& out);

// A reference slot inside a component: the field, the list indices down to the slot, and whether the slot is
// a bound call's target.
struct SlotPath {
    const FieldInfo* field = nullptr;
    std::vector<size_t> indices;
    bool callTarget = false;
    // The slot's value type and address in `c`, which must have the field.
    std::pair<const ValueType*, void*> Locate(Component& c) const;
};

struct PendingReference {
    ReferenceText ref;
    std::string text;        // as written, for messages
    Component* owner = nullptr;
    SlotPath slot;
    std::string objectPath;  // for messages
    std::string label;       // "TowerBehavior.pieces[2]"
    // A bound call's target: the method is checked on the component found.
    bool isCall = false;
    std::string method;
    bool hasArgument = false;
};

class ValueReader {
public:
    ValueReader(ContentErrors& errors, const AssetLibrary& assets, std::string file, std::string objectPath = {});

    // A component's field. References are queued on `pending`.
    bool ReadField(const Json& value, Component& c, const FieldInfo& field, const std::string& label,
                   std::vector<PendingReference>& pending);
    // A plain value (an asset's field): a reference here is an error.
    bool ReadValue(const Json& value, const ValueType& type, void* address, const std::string& label);

    void Error(ContentErrorKind kind, const std::string& label, std::string message);
    void SetObjectPath(std::string path) { objectPath_ = std::move(path); }
    const std::string& ObjectPath() const { return objectPath_; }
    const std::string& File() const { return file_; }
    const AssetLibrary& Assets() const { return assets_; }
    ContentErrors& Errors() { return errors_; }

private:
    struct SlotContext {
        Component* owner;
        SlotPath path;
        std::vector<PendingReference>* pending;
    };
    bool Read(const Json& value, const ValueType& type, void* address, const std::string& label, SlotContext* slot);
    bool ReadReference(const Json& value, const ValueType& type, void* address, const std::string& label,
                       SlotContext* slot, const BoundCall* call);
    bool ReadCall(const Json& value, void* address, const std::string& label, SlotContext* slot);
    bool SetNumber(const ValueType& type, void* address, double value, const std::string& label);
    bool ReadFloats(const Json& value, float* out, size_t minCount, size_t maxCount, const std::string& label,
                    const char* what);
    bool ReadColor(const Json& value, Color& out, const std::string& label);
    bool WrongKind(const std::string& label, const char* expected, const Json& value);

    ContentErrors& errors_;
    const AssetLibrary& assets_;
    std::string file_;
    std::string objectPath_;
};

} // namespace engine::detail
