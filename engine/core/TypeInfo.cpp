/*
 * Looks up reflected data by name and walks the references held in a component's fields. Enum
 * names, fields, methods and registered types are found by linear search, and a miss gives null or
 * false. ForEachReference first picks the fields whose type can hold a reference, keeps their
 * indices for later calls, then hands the address of each reference in them to the callback. Types
 * enter one process-wide list through Register, which Find and All read.
 */
#include "engine/core/TypeInfo.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

const char* ValueType::EnumName(int value) const {
    for (const auto& [n, v] : enumValues)
        if (v == value) return n.c_str();
    return nullptr;
}

// On a miss `out` keeps its old value, so callers must test the result.
bool ValueType::EnumValue(std::string_view name, int& out) const {
    for (const auto& [n, v] : enumValues)
        if (n == name) { out = v; return true; }
    return false;
}

void BoundCall::Invoke() const {
    if (Component* c = target.Get()) c->CallMethod(method, argument, hasArgument);
}

namespace detail {

ValueType MakeBasic(ValueKind kind, std::string name) {
    ValueType v;
    v.kind = kind;
    v.name = std::move(name);
    return v;
}

// Pairs names with values by position: "Idle, Run_, Fly" with {0, 5} gives Idle 0 and Run 5, and
// Fly is dropped for want of a value. Empty entries use up no value.
std::vector<std::pair<std::string, int>> ParseEnumNames(const char* names, const std::vector<int>& values) {
    std::vector<std::pair<std::string, int>> out;
    std::string current;
    size_t index = 0;
    auto flush = [&] {
        if (current.empty()) return;
        if (current.back() == '_') current.pop_back();
        if (index < values.size()) out.emplace_back(current, values[index]);
        ++index;
        current.clear();
    };
    for (const char* p = names; *p; ++p) {
        if (*p == ',') flush();
        else if (*p != ' ' && *p != '\n' && *p != '\t') current += *p;
    }
    flush();
    return out;
}

} // namespace detail

const FieldInfo* TypeInfoBase::FindField(std::string_view name) const {
    for (const auto& f : fields_)
        if (f.name == name) return &f;
    return nullptr;
}

const MethodInfo* TypeInfoBase::FindMethod(std::string_view name) const {
    for (const auto& m : methods_)
        if (m.name == name) return &m;
    return nullptr;
}

void TypeInfoBase::CopyFields(Component& dst, const Component& src) const {
    for (const auto& f : fields_) f.copy(dst, src);
}

namespace {
void VisitReferences(const ValueType& t, void* address, const std::function<void(const ValueType&, void*)>& f) {
    switch (t.kind) {
    case ValueKind::ObjectRef:
    case ValueKind::ComponentRef:
        f(t, address);
        break;
    case ValueKind::Call:
        // The callback gets the address of the target inside the call, typed as a plain component
        // reference, so writing there redirects the call.
        f(ValueTypeOf<Ref<Component>>(), &static_cast<BoundCall*>(address)->target);
        break;
    case ValueKind::List: {
        size_t n = t.size(address);
        for (size_t i = 0; i < n; ++i) VisitReferences(*t.element, t.at(address, i), f);
        break;
    }
    default: break;
    }
}

// Whether a value of this type can hold a reference, so that a field of it is worth finding in the component.
bool HoldsReferences(const ValueType& t) {
    switch (t.kind) {
    case ValueKind::ObjectRef:
    case ValueKind::ComponentRef:
    case ValueKind::Call: return true;
    case ValueKind::List: return t.element && HoldsReferences(*t.element);
    default: return false;
    }
}
} // namespace

void TypeInfoBase::ForEachReference(Component& c, const std::function<void(const ValueType&, void*)>& f) const {
    // Every copy of a template runs this on each of its components: the numbers, colours and assets are passed
    // over without working out where they are.
    if (referenceFieldsOf_ != fields_.size()) {
        referenceFields_.clear();
        for (size_t i = 0; i < fields_.size(); ++i)
            if (HoldsReferences(*fields_[i].type)) referenceFields_.push_back(i);
        referenceFieldsOf_ = fields_.size();
    }
    for (size_t i : referenceFields_) VisitReferences(*fields_[i].type, fields_[i].address(c), f);
}

namespace {
std::vector<const TypeInfoBase*>& RegistryList() {
    // Built on first use, so registration during static initialisation works in whatever order the
    // files are initialised.
    static std::vector<const TypeInfoBase*> list;
    return list;
}
} // namespace

void TypeRegistry::Register(const TypeInfoBase& type) {
    auto& list = RegistryList();
    // Duplicates are judged by address, not name; of two types sharing a name, Find returns the
    // one registered first.
    if (std::find(list.begin(), list.end(), &type) == list.end()) list.push_back(&type);
}

const TypeInfoBase* TypeRegistry::Find(std::string_view name) {
    for (const auto* t : RegistryList())
        if (t->Name() == name) return t;
    return nullptr;
}

std::vector<const TypeInfoBase*> TypeRegistry::All() { return RegistryList(); }

} // namespace engine
