/*
 * Writes JSON values into typed memory through one recursive switch on the value's kind, used for
 * component fields and plain values alike. A component field travels with a slot context (owner,
 * path, queue) that gains an index at each list level, so a reference found deep inside can be
 * queued and its slot found again later. A plain value travels without one, and there a non-null
 * reference is an error. Failures go to the shared error list with the current file and object
 * path, and come back as false. False does not mean nothing was written: lists and calls can be
 * left partly filled.
 */
#include "engine/content/detail/ValueReader.h"

#include "engine/core/Component.h"
#include "engine/math/Rotation.h"

#include <climits>
#include <cmath>
#include <cstdio>

namespace engine::detail {

namespace {
constexpr const char* kReferenceForm = "a reference such as \"@Path/To/Object\", \"@Path:Type\" or \"template:Name\"";

// 17 significant digits tell any two doubles apart, so a value just past a limit never prints the
// same as the limit. The longest result, such as -1.7976931348623157e+308, fits the buffer.
std::string Number(double d) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", d);
    return buffer;
}

// Reads `count` pairs of digits, each to 0..1: "80" is 8 * 16 + 0 = 128, so 128 / 255, about
// 0.502. `s` must hold at least 2 * count characters, which is not checked here. On false, the
// pairs before the bad one are already in `out`.
bool HexDigits(std::string_view s, float* out, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        unsigned value = 0;
        for (size_t k = 0; k < 2; ++k) {
            char ch = s[i * 2 + k];
            value *= 16;
            if (ch >= '0' && ch <= '9') value += unsigned(ch - '0');
            else if (ch >= 'a' && ch <= 'f') value += unsigned(ch - 'a' + 10);
            else if (ch >= 'A' && ch <= 'F') value += unsigned(ch - 'A' + 10);
            else return false;
        }
        out[i] = float(value) / 255.0f;
    }
    return true;
}
} // namespace

// The prefix comes off before the search for a colon, so in "template:Guy:GuyBehavior" the first
// colon found is the one before the type: path "Guy", typeName "GuyBehavior". On false `out` may
// be half filled and must not be used.
bool ParseReference(std::string_view text, ReferenceText& out) {
    out = {};
    std::string_view rest;
    if (text.starts_with("@")) rest = text.substr(1);
    else if (text.starts_with("template:")) { out.isTemplate = true; rest = text.substr(9); }
    else return false;
    size_t colon = rest.find(':');
    if (colon != std::string_view::npos) {
        out.typeName = std::string(rest.substr(colon + 1));
        rest = rest.substr(0, colon);
        // Everything after the first colon is the type, so a second colon ("@A:B:C") or a slash
        // after it is refused, and so is an empty type ("@A:").
        if (out.typeName.empty() || out.typeName.find_first_of(":/") != std::string::npos) return false;
    }
    // Every step of a path needs a name: "@", "@/A", "@A/" and "@A//B" all fail.
    if (rest.empty() || rest.front() == '/' || rest.back() == '/' || rest.find("//") != std::string_view::npos) return false;
    // A template reference names the template as a whole; no path into its children can be
    // written.
    if (out.isTemplate && rest.find('/') != std::string_view::npos) return false;
    out.path = std::string(rest);
    return true;
}

// Walks from the field again on each call instead of keeping an address, so the result fits
// whichever component is passed and survives a list moving its storage. For "pieces[2]" the
// indices are {2}: one step to element 2 and its element type. Indices are not checked, so the
// lists in `c` must be at least as long as when the path was recorded.
std::pair<const ValueType*, void*> SlotPath::Locate(Component& c) const {
    const ValueType* type = field->type;
    void* address = field->address(c);
    for (size_t index : indices) {
        address = type->at(address, index);
        type = type->element;
    }
    // A call's target is a member of BoundCall, not a reflected field, so this last step is made
    // by hand. It follows the indices so that a call inside a list is reached first.
    if (callTarget) {
        address = &static_cast<BoundCall*>(address)->target;
        type = &ValueTypeOf<Ref<Component>>();
    }
    return {type, address};
}

ValueReader::ValueReader(ContentErrors& errors, const AssetLibrary& assets, std::string file, std::string objectPath)
    : errors_(errors), assets_(assets), file_(std::move(file)), objectPath_(std::move(objectPath)) {}

void ValueReader::Error(ContentErrorKind kind, const std::string& label, std::string message) {
    errors_.Add({kind, file_, objectPath_, label, std::move(message)});
}

// Always returns false, so a caller can report and fail in one statement.
bool ValueReader::WrongKind(const std::string& label, const char* expected, const Json& value) {
    Error(ContentErrorKind::WrongKind, label, std::string("expects ") + expected + ", found " + JsonKindName(value));
    return false;
}

// The field's own check runs on the stored value, after the write, so a value it refuses stays in
// the field. For a reference the check sees the slot as it was before resolving, since the
// reference is only queued by then.
bool ValueReader::ReadField(const Json& value, Component& c, const FieldInfo& field, const std::string& label,
                            std::vector<PendingReference>& pending) {
    SlotContext slot{&c, SlotPath{&field, {}, false}, &pending};
    if (!Read(value, *field.type, field.address(c), label, &slot)) return false;
    if (field.check) {
        if (std::string problem = field.check(field.address(c)); !problem.empty()) {
            Error(ContentErrorKind::InvalidValue, label, std::move(problem));
            return false;
        }
    }
    return true;
}

bool ValueReader::ReadValue(const Json& value, const ValueType& type, void* address, const std::string& label) {
    return Read(value, type, address, label, nullptr);
}

// Both limits are allowed values. The test comes before the write, so a number out of range leaves
// the field as it was.
bool ValueReader::SetNumber(const ValueType& type, void* address, double value, const std::string& label) {
    if (value < type.minValue || value > type.maxValue) {
        Error(ContentErrorKind::InvalidValue, label,
              Number(value) + " is outside " + Number(type.minValue) + " to " + Number(type.maxValue));
        return false;
    }
    type.setNumber(address, value);
    return true;
}

// Collects into a local array and copies only when every entry was read, so a failure leaves `out`
// untouched. Entries past the array's own length are not written either, which lets a caller
// preset defaults. The limit of 4 protects the local array.
bool ValueReader::ReadFloats(const Json& value, float* out, size_t minCount, size_t maxCount, const std::string& label,
                             const char* what) {
    float read[4] = {0, 0, 0, 0};
    bool ok = value.is_array() && value.size() >= minCount && value.size() <= maxCount && maxCount <= 4;
    for (size_t i = 0; ok && i < value.size(); ++i) ok = JsonToFloat(value[i], read[i]);
    if (!ok) return WrongKind(label, what, value);
    for (size_t i = 0; i < value.size(); ++i) out[i] = read[i];
    return true;
}

bool ValueReader::ReadColor(const Json& value, Color& out, const std::string& label) {
    constexpr const char* kForm = "a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a] in 0..1";
    if (value.is_string()) {
        std::string_view s = value.get_ref<const std::string&>();
        float c[4] = {1, 1, 1, 1};
        // Length 7 gives 6 / 2 = 3 channels and length 9 gives 4; with 3, alpha keeps its preset
        // 1. The length is tested first, so an empty string is never indexed. "#FF8000" becomes 1,
        // about 0.502, 0, 1.
        bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' && HexDigits(s.substr(1), c, (s.size() - 1) / 2);
        if (!ok) {
            Error(ContentErrorKind::WrongKind, label, std::string("expects ") + kForm + ", found \"" + std::string(s) + "\"");
            return false;
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    // Alpha starts at 1 for the three-number form, which leaves the fourth entry alone.
    float c[4] = {1, 1, 1, 1};
    if (!ReadFloats(value, c, 3, 4, label, kForm)) return false;
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

bool ValueReader::Read(const Json& value, const ValueType& type, void* address, const std::string& label,
                       SlotContext* slot) {
    switch (type.kind) {
    case ValueKind::Bool:
        if (!value.is_boolean()) return WrongKind(label, "true or false", value);
        *static_cast<bool*>(address) = value.get<bool>();
        return true;
    case ValueKind::Int: {
        if (!value.is_number()) return WrongKind(label, "a whole number", value);
        double d = value.get<double>();
        // A number written with a fraction part passes when it is whole: 3.0 is taken, 3.5 is not.
        if (!value.is_number_integer() && !value.is_number_unsigned() && d != std::floor(d))
            return WrongKind(label, "a whole number", value);
        return SetNumber(type, address, d, label);
    }
    case ValueKind::Float:
        if (!value.is_number()) return WrongKind(label, "a number", value);
        return SetNumber(type, address, value.get<double>(), label);
    case ValueKind::String:
        if (!value.is_string()) return WrongKind(label, "a string", value);
        *static_cast<std::string*>(address) = value.get<std::string>();
        return true;
    case ValueKind::Enum: {
        if (!value.is_string()) return WrongKind(label, ("a " + type.name + " value name").c_str(), value);
        int v = 0;
        if (!type.EnumValue(value.get_ref<const std::string&>(), v)) {
            std::vector<std::string> names;
            for (const auto& [n, _] : type.enumValues) names.push_back(n);
            Error(ContentErrorKind::UnknownEnumValue, label,
                  type.name + " has no value \"" + value.get<std::string>() + "\"; its values are " + QuotedList(names));
            return false;
        }
        type.setEnum(address, v);
        return true;
    }
    case ValueKind::Vec2:
        // Here and in the next two cases the floats are written through a pointer to the first
        // component, which relies on the components lying next to each other.
        return ReadFloats(value, &(*static_cast<Vec2*>(address))[0], 2, 2, label, "[x, y]");
    case ValueKind::Vec3:
        return ReadFloats(value, &(*static_cast<Vec3*>(address))[0], 3, 3, label, "[x, y, z]");
    case ValueKind::Vec4:
        return ReadFloats(value, &(*static_cast<Vec4*>(address))[0], 4, 4, label, "[x, y, z, w]");
    case ValueKind::Quat: {
        // Three angles become a quaternion, so they are read aside and the field is written only
        // once all three are good.
        float e[3] = {0, 0, 0};
        if (!ReadFloats(value, e, 3, 3, label, "Euler angles in degrees [x, y, z]")) return false;
        *static_cast<Quat*>(address) = Euler({e[0], e[1], e[2]});
        return true;
    }
    case ValueKind::Color:
        return ReadColor(value, *static_cast<Color*>(address), label);
    case ValueKind::Gradient: {
        constexpr const char* kForm = "a gradient [[time, colour], ...]";
        if (!value.is_array()) return WrongKind(label, kForm, value);
        // Built aside and moved in only if every key was good, so a bad gradient leaves the old
        // one. Reading goes on after a bad key so that each one is reported. Keys keep their
        // written order, and an empty array gives a gradient without keys.
        Gradient g;
        bool ok = true;
        for (size_t i = 0; i < value.size(); ++i) {
            const Json& key = value[i];
            std::string keyLabel = label + "[" + std::to_string(i) + "]";
            GradientKey k;
            if (!key.is_array() || key.size() != 2 || !JsonToFloat(key[0], k.time)) {
                ok = WrongKind(keyLabel, "a key [time, colour]", key) && ok;
                continue;
            }
            // The read stands before `&& ok` on purpose: the other way round, one failure would
            // skip all later reads and their errors.
            ok = ReadColor(key[1], k.color, keyLabel) && ok;
            g.keys.push_back(k);
        }
        if (ok) *static_cast<Gradient*>(address) = std::move(g);
        return ok;
    }
    case ValueKind::ObjectRef:
    case ValueKind::ComponentRef:
        return ReadReference(value, type, address, label, slot, nullptr);
    case ValueKind::Asset: {
        if (value.is_null()) { type.setAsset(address, nullptr); return true; }
        if (!value.is_string()) return WrongKind(label, ("the name of a " + type.assetType).c_str(), value);
        const std::string& name = value.get_ref<const std::string&>();
        std::shared_ptr<Asset> asset = assets_.Find(type.assetType, name);
        if (!asset) {
            Error(ContentErrorKind::UnknownAsset, label, "there is no " + type.assetType + " named \"" + name + "\"");
            return false;
        }
        // The asset was found under the type's name, but the slot still has the last word on
        // whether it accepts it.
        if (!type.setAsset(address, asset)) {
            Error(ContentErrorKind::WrongKind, label, "\"" + name + "\" is not a " + type.assetType);
            return false;
        }
        return true;
    }
    case ValueKind::Call:
        return ReadCall(value, address, label, slot);
    case ValueKind::List: {
        if (!value.is_array()) return WrongKind(label, "a list [...]", value);
        // The list takes its new length before any element is read, because elements are written
        // in place at their addresses. A list that cannot take the length refuses, and nothing in
        // it is read.
        if (!type.resize(address, value.size())) {
            Error(ContentErrorKind::InvalidValue, label,
                  "takes exactly " + std::to_string(type.size(address)) + " entries, found " + std::to_string(value.size()));
            return false;
        }
        bool ok = true;
        for (size_t i = 0; i < value.size(); ++i) {
            std::string elementLabel = label + "[" + std::to_string(i) + "]";
            if (slot) {
                // Each element works on its own copy of the context, so an index never leaks to
                // its siblings: in [[a, b], [c]] the path of c is {1, 0}.
                SlotContext element = *slot;
                element.path.indices.push_back(i);
                ok = Read(value[i], *type.element, type.at(address, i), elementLabel, &element) && ok;
            } else {
                ok = Read(value[i], *type.element, type.at(address, i), elementLabel, nullptr) && ok;
            }
        }
        return ok;
    }
    }
    // Reached only by kinds without a case above.
    Error(ContentErrorKind::WrongKind, label, "has a type that content cannot set");
    return false;
}

// Checks form and type name but does not look for the target. On success the slot keeps its old
// content until the queued entry is resolved; null clears it at once and queues nothing. `call` is
// set when the slot is a call's target.
bool ValueReader::ReadReference(const Json& value, const ValueType& type, void* address, const std::string& label,
                                SlotContext* slot, const BoundCall* call) {
    if (value.is_null()) { type.setRef(address, nullptr); return true; }
    if (!value.is_string()) return WrongKind(label, kReferenceForm, value);
    const std::string& text = value.get_ref<const std::string&>();
    PendingReference p;
    if (!ParseReference(text, p.ref)) {
        Error(ContentErrorKind::WrongKind, label, std::string("expects ") + kReferenceForm + ", found \"" + text + "\"");
        return false;
    }
    // The reverse, a component slot whose reference names no type, passes here.
    if (type.kind == ValueKind::ObjectRef && !p.ref.typeName.empty()) {
        Error(ContentErrorKind::WrongKind, label,
              "refers to an object, not a component; drop \":" + p.ref.typeName + "\" from \"" + text + "\"");
        return false;
    }
    if (!p.ref.typeName.empty() && !TypeRegistry::Find(p.ref.typeName)) {
        Error(ContentErrorKind::UnknownType, label, "\"" + text + "\" names the unknown component type " + p.ref.typeName);
        return false;
    }
    // Tested after the form, so a badly written reference gets the more exact message even where
    // none is allowed.
    if (!slot) {
        Error(ContentErrorKind::WrongKind, label, "cannot hold a reference to a scene object here");
        return false;
    }
    p.text = text;
    // A plain pointer: the component must stay alive, at this address, for as long as the entry
    // uses it.
    p.owner = slot->owner;
    p.slot = slot->path;
    // Copied because SetObjectPath can move this reader on to another object before the entry is
    // resolved.
    p.objectPath = objectPath_;
    p.label = label;
    if (call) {
        p.isCall = true;
        p.method = call->method;
        p.hasArgument = call->hasArgument;
    }
    slot->pending->push_back(std::move(p));
    return true;
}

// Method and argument go straight into the field, while the target is queued. The parts are
// checked one after another without stopping, so several mistakes in one call are reported
// together.
bool ValueReader::ReadCall(const Json& value, void* address, const std::string& label, SlotContext* slot) {
    auto& call = *static_cast<BoundCall*>(address);
    if (value.is_null()) { call = BoundCall{}; return true; }
    constexpr const char* kForm = "a call {\"target\": \"@Path:Type\", \"method\": \"Name\", \"arg\": 1}";
    if (!value.is_object()) return WrongKind(label, kForm, value);
    bool ok = true;
    for (const auto& [key, _] : value.items()) {
        if (key != "target" && key != "method" && key != "arg") {
            Error(ContentErrorKind::UnknownField, label, "a call has no key \"" + key + "\"; its keys are \"target\", \"method\" and \"arg\"");
            ok = false;
        }
    }
    auto method = value.find("method");
    if (method == value.end() || !method->is_string() || method->get_ref<const std::string&>().empty()) {
        Error(ContentErrorKind::WrongKind, label + ".method", "expects the method's name as a string");
        ok = false;
    } else {
        call.method = method->get<std::string>();
    }
    // Reset first, so a call read over an earlier one does not keep the old argument when "arg" is
    // left out.
    call.hasArgument = false;
    call.argument = 0;
    if (auto arg = value.find("arg"); arg != value.end()) {
        // Stricter than an Int field: 1.0 is refused here.
        if (!arg->is_number_integer()) {
            ok = WrongKind(label + ".arg", "a whole number", *arg) && ok;
        } else if (arg->get<double>() < INT_MIN || arg->get<double>() > INT_MAX) {
            // get<int>() would wrap it silently: 4294967301 would become 5.
            Error(ContentErrorKind::InvalidValue, label + ".arg",
                  Number(arg->get<double>()) + " is outside " + Number(INT_MIN) + " to " + Number(INT_MAX));
            ok = false;
        } else {
            call.hasArgument = true;
            call.argument = arg->get<int>();
        }
    }
    auto target = value.find("target");
    if (target == value.end()) {
        Error(ContentErrorKind::WrongKind, label + ".target", std::string("is missing; give ") + kReferenceForm);
        return false;
    }
    // A call with a bad key, method or argument queues no reference, so nothing is resolved for it
    // later.
    if (!ok) return false;
    // ReadReference would take null as clearing the slot, but a call needs a target. To clear the
    // call, null is written in place of the whole object.
    if (target->is_null()) {
        Error(ContentErrorKind::WrongKind, label + ".target", std::string("expects ") + kReferenceForm + ", found null");
        return false;
    }
    // Without a slot this ends in an error whatever the target says; going through ReadReference
    // picks the fitting message.
    if (!slot) return ReadReference(*target, ValueTypeOf<Ref<Component>>(), &call.target, label + ".target", nullptr, &call);
    // The flag is set on a copy, leaving the caller's context as it was, and tells Locate to take
    // the extra step from the call to its target.
    SlotContext targetSlot = *slot;
    targetSlot.path.callTarget = true;
    return ReadReference(*target, ValueTypeOf<Ref<Component>>(), &call.target, label + ".target", &targetSlot, &call);
}

} // namespace engine::detail
