// Reflection: each component type describes its tuning fields and by-name methods once, next to its declaration.
// One table serves scene loading, template copies (field copy, reference remapping), delayed calls by name and
// the debug inspector. Field names in content files are the code's names.
//
//   class GuyBehavior : public engine::Component {
//       TOPPLE_COMPONENT(GuyBehavior)
//   public:
//       float speed = 5;
//       void Die();
//       static void Describe(engine::TypeInfo<GuyBehavior>& t) { t.Field("speed", &GuyBehavior::speed).Method("Die", &GuyBehavior::Die); }
//   };
//   TOPPLE_REGISTER_COMPONENT(GuyBehavior)   // in the .cpp
//
// Enums used in fields are described with TOPPLE_ENUM(Operation, MULTIPLY, ADD) at namespace scope.
#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Object.h"
#include "engine/math/Gradient.h"
#include "engine/math/Types.h"

#include <array>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Component;
class SceneObject;
class TypeInfoBase;

// ---- value types -------------------------------------------------------------------------------

enum class ValueKind { Bool, Int, Float, String, Enum, Vec2, Vec3, Vec4, Color, Quat, ObjectRef, ComponentRef, Asset, Call, List, Gradient };

struct ValueType {
    ValueKind kind;
    std::string name;

    // Int / Float: numbers of any width, read and written as double; Int also carries its range.
    double (*getNumber)(const void*) = nullptr;
    void (*setNumber)(void*, double) = nullptr;
    double minValue = 0, maxValue = 0;

    // Enum: names and values.
    std::vector<std::pair<std::string, int>> enumValues;
    int (*getEnum)(const void*) = nullptr;
    void (*setEnum)(void*, int) = nullptr;

    // ObjectRef / ComponentRef: read and write the target; `accepts` checks the component type.
    Object* (*getRef)(const void*) = nullptr;
    void (*setRef)(void*, Object*) = nullptr;
    bool (*accepts)(const Object*) = nullptr;
    // ComponentRef: the component type referred to, for messages; null for the Component base. A function so
    // that two types referring to each other do not build their tables inside each other's.
    const TypeInfoBase* (*targetType)() = nullptr;

    // Asset: the kind of asset the field takes.
    std::string assetType;
    std::shared_ptr<Asset> (*getAsset)(const void*) = nullptr;
    bool (*setAsset)(void*, std::shared_ptr<Asset>) = nullptr;

    // List (std::vector<E> or std::array<E, N>): elements of `element`.
    const ValueType* element = nullptr;
    size_t (*size)(const void*) = nullptr;
    bool (*resize)(void*, size_t) = nullptr;  // false for fixed-size arrays of another size
    void* (*at)(void*, size_t) = nullptr;

    const char* EnumName(int value) const;
    bool EnumValue(std::string_view name, int& out) const;
};

// A method bound in content: a button's click listener, for example.
struct BoundCall {
    Ref<Component> target;
    std::string method;
    bool hasArgument = false;
    int argument = 0;
    void Invoke() const;
};

template <class E>
struct EnumInfo {
    static constexpr bool kDescribed = false;
};

namespace detail {
// Splits "A, B, C" into names paired with values. A trailing underscore is dropped from a name, so an
// enumerator that collides with a macro (NULL_) still reads and writes as "NULL" in content.
std::vector<std::pair<std::string, int>> ParseEnumNames(const char* names, const std::vector<int>& values);
template <class E>
std::vector<int> EnumInts(std::initializer_list<E> values) {
    std::vector<int> out;
    for (E v : values) out.push_back(int(v));
    return out;
}

template <class T> struct IsVector : std::false_type {};
template <class E, class A> struct IsVector<std::vector<E, A>> : std::true_type { using Element = E; };
template <class T> struct IsArray : std::false_type {};
template <class E, size_t N> struct IsArray<std::array<E, N>> : std::true_type { using Element = E; static constexpr size_t kSize = N; };
template <class T> struct IsRef : std::false_type {};
template <class U> struct IsRef<Ref<U>> : std::true_type { using Target = U; };
template <class T> struct IsShared : std::false_type {};
template <class U> struct IsShared<std::shared_ptr<U>> : std::true_type { using Target = U; };

template <class T> struct ListTraits;
template <class E, class A> struct ListTraits<std::vector<E, A>> { using Element = E; };
template <class E, size_t N> struct ListTraits<std::array<E, N>> { using Element = E; };

ValueType MakeBasic(ValueKind kind, std::string name);

template <class T>
ValueType MakeNumber(ValueKind kind, std::string name) {
    ValueType v = MakeBasic(kind, std::move(name));
    v.getNumber = [](const void* p) { return double(*static_cast<const T*>(p)); };
    v.setNumber = [](void* p, double value) { *static_cast<T*>(p) = T(value); };
    v.minValue = double(std::numeric_limits<T>::lowest());
    v.maxValue = double(std::numeric_limits<T>::max());
    return v;
}
} // namespace detail

template <class T>
const ValueType& ValueTypeOf();

namespace detail {
template <class T>
ValueType BuildValueType() {
    if constexpr (std::is_same_v<T, bool>) return MakeBasic(ValueKind::Bool, "bool");
    else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) return MakeNumber<T>(ValueKind::Float, "float");
    else if constexpr (std::is_integral_v<T>) return MakeNumber<T>(ValueKind::Int, "int");
    else if constexpr (std::is_same_v<T, std::string>) return MakeBasic(ValueKind::String, "string");
    else if constexpr (std::is_same_v<T, Vec2>) return MakeBasic(ValueKind::Vec2, "vector2");
    else if constexpr (std::is_same_v<T, Vec3>) return MakeBasic(ValueKind::Vec3, "vector3");
    else if constexpr (std::is_same_v<T, Vec4>) return MakeBasic(ValueKind::Vec4, "vector4");
    else if constexpr (std::is_same_v<T, Color>) return MakeBasic(ValueKind::Color, "color");
    else if constexpr (std::is_same_v<T, Quat>) return MakeBasic(ValueKind::Quat, "rotation");
    else if constexpr (std::is_same_v<T, BoundCall>) return MakeBasic(ValueKind::Call, "call");
    else if constexpr (std::is_same_v<T, Gradient>) return MakeBasic(ValueKind::Gradient, "gradient");
    else if constexpr (std::is_enum_v<T>) {
        static_assert(EnumInfo<T>::kDescribed, "describe the enum with TOPPLE_ENUM before using it in a field");
        ValueType v = MakeBasic(ValueKind::Enum, EnumInfo<T>::kName);
        v.enumValues = EnumInfo<T>::Values();
        v.getEnum = [](const void* p) { return int(*static_cast<const T*>(p)); };
        v.setEnum = [](void* p, int value) { *static_cast<T*>(p) = T(value); };
        return v;
    } else if constexpr (IsRef<T>::value) {
        using U = typename IsRef<T>::Target;
        constexpr bool isObject = std::is_same_v<U, SceneObject>;
        ValueType v = MakeBasic(isObject ? ValueKind::ObjectRef : ValueKind::ComponentRef, "reference");
        v.getRef = [](const void* p) -> Object* { return static_cast<const T*>(p)->Get(); };
        v.setRef = [](void* p, Object* o) { *static_cast<T*>(p) = T(dynamic_cast<U*>(o)); };
        v.accepts = [](const Object* o) { return dynamic_cast<const U*>(o) != nullptr; };
        if constexpr (requires { U::StaticType(); }) v.targetType = [] { return &U::StaticType(); };
        return v;
    } else if constexpr (IsShared<T>::value) {
        using U = typename IsShared<T>::Target;
        ValueType v = MakeBasic(ValueKind::Asset, std::string(U::kAssetType));
        v.assetType = std::string(U::kAssetType);
        v.getAsset = [](const void* p) -> std::shared_ptr<Asset> { return *static_cast<const T*>(p); };
        v.setAsset = [](void* p, std::shared_ptr<Asset> a) {
            auto typed = std::dynamic_pointer_cast<U>(a);
            if (a && !typed) return false;
            *static_cast<T*>(p) = std::move(typed);
            return true;
        };
        return v;
    } else if constexpr (IsVector<T>::value || IsArray<T>::value) {
        using E = typename ListTraits<T>::Element;
        ValueType v = MakeBasic(ValueKind::List, "list");
        v.element = &ValueTypeOf<E>();
        v.size = [](const void* p) { return static_cast<const T*>(p)->size(); };
        v.resize = [](void* p, size_t n) {
            if constexpr (IsVector<T>::value) { static_cast<T*>(p)->resize(n); return true; }
            else return n == IsArray<T>::kSize;
        };
        v.at = [](void* p, size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
        return v;
    } else {
        static_assert(sizeof(T) == 0, "this field type has no reflection support");
    }
}
} // namespace detail

template <class T>
const ValueType& ValueTypeOf() {
    static const ValueType type = detail::BuildValueType<T>();
    return type;
}

// ---- fields, methods, types --------------------------------------------------------------------

struct FieldInfo {
    std::string name;
    const ValueType* type;
    std::function<void*(Component&)> address;
    // What is wrong with a value read from content, or empty; null: any value of the type will do.
    std::function<std::string(const void*)> check;
    // Copies the field from one component of the type to another in one call: every copy of a template does
    // this for each field of each of its components.
    std::function<void(Component&, const Component&)> copy;
};

struct MethodInfo {
    std::string name;
    bool takesInt = false;
    std::function<void(Component&, int)> call;
};

// Which hooks a type overrides; the world only dispatches those.
enum HookBits : uint32_t {
    kHookFrame = 1,
    kHookLateFrame = 2,
    kHookPhysicsStep = 4,
    kHookTriggerEnter = 8,
    kHookContactBegin = 16,
    kHookContactStay = 32,
    // Not a hook of the loop: the type names what its frame, late-frame or physics hook will read through its
    // handles (Component::FetchAhead), so the world's walks can ask for it a few entries ahead.
    kHookFetchAhead = 64,
};

// Which teardown hooks a type overrides: the world runs an object's disable and removal walks over handles
// only where one of them can run (apart from the dispatched hooks, which event delivery reads by the million).
enum TeardownHookBits : uint32_t {
    kHookDisable = 1,
    kHookRemove = 2,
};

class TypeInfoBase {
public:
    explicit TypeInfoBase(std::string name) : name_(std::move(name)) {}
    virtual ~TypeInfoBase() = default;
    const std::string& Name() const { return name_; }
    const std::vector<FieldInfo>& Fields() const { return fields_; }
    const std::vector<MethodInfo>& Methods() const { return methods_; }
    const FieldInfo* FindField(std::string_view name) const;
    const MethodInfo* FindMethod(std::string_view name) const;
    uint32_t Hooks() const { return hooks_; }
    uint32_t TeardownHooks() const { return teardownHooks_; }
    virtual std::unique_ptr<Component> Create() const = 0;
    // Copies every described field from one component of this type to another.
    void CopyFields(Component& dst, const Component& src) const;
    // Calls `f(ValueType, void* address)` for each reference slot, lists included.
    void ForEachReference(Component& c, const std::function<void(const ValueType&, void*)>& f) const;

protected:
    std::string name_;
    std::vector<FieldInfo> fields_;
    // Which fields can hold a reference, worked out at the first walk over them (and again if a field was
    // added since): most of a template's components hold none.
    mutable std::vector<size_t> referenceFields_;
    mutable size_t referenceFieldsOf_ = size_t(-1);
    std::vector<MethodInfo> methods_;
    uint32_t hooks_ = 0;
    uint32_t teardownHooks_ = 0;
};

template <class T>
class TypeInfo : public TypeInfoBase {
public:
    explicit TypeInfo(std::string name);

    template <class M>
    TypeInfo& Field(std::string name, M T::*member) {
        fields_.push_back({std::move(name), &ValueTypeOf<M>(),
                           [member](Component& c) -> void* { return &(static_cast<T&>(c).*member); }, nullptr,
                           [member](Component& dst, const Component& src) {
                               static_cast<T&>(dst).*member = static_cast<const T&>(src).*member;
                           }});
        return *this;
    }
    // A rule for the last field's values from content, beyond their type: `problem` returns what is wrong
    // with a value ("expects a plain name"), or empty for a good one.
    template <class M>
    TypeInfo& Check(std::string (*problem)(const M&)) {
        fields_.back().check = [problem](const void* value) { return problem(*static_cast<const M*>(value)); };
        return *this;
    }
    TypeInfo& Method(std::string name, void (T::*method)()) {
        methods_.push_back({std::move(name), false, [method](Component& c, int) { (static_cast<T&>(c).*method)(); }});
        return *this;
    }
    TypeInfo& Method(std::string name, void (T::*method)(int)) {
        methods_.push_back({std::move(name), true, [method](Component& c, int a) { (static_cast<T&>(c).*method)(a); }});
        return *this;
    }
    std::unique_ptr<Component> Create() const override;
};

// Every registered component type, by name.
class TypeRegistry {
public:
    static void Register(const TypeInfoBase& type);
    static const TypeInfoBase* Find(std::string_view name);
    static std::vector<const TypeInfoBase*> All();
};

namespace detail {
template <class T>
struct AutoRegister {
    AutoRegister() { TypeRegistry::Register(T::StaticType()); }
};
} // namespace detail

} // namespace engine

// Inside a component class body.
#define TOPPLE_COMPONENT(Cls)                                                              \
public:                                                                                    \
    static const ::engine::TypeInfoBase& StaticType();                                     \
    const ::engine::TypeInfoBase& Type() const override { return StaticType(); }           \
                                                                                           \
private:

// In the component's .cpp, at namespace scope of the type.
#define TOPPLE_REGISTER_COMPONENT(Cls)                                                     \
    const ::engine::TypeInfoBase& Cls::StaticType() {                                      \
        static const ::engine::TypeInfo<Cls> info(#Cls);                                   \
        return info;                                                                       \
    }                                                                                      \
    static const ::engine::detail::AutoRegister<Cls> topple_register_##Cls;

// At global namespace scope, after the enum's declaration: TOPPLE_ENUM(game::Operation, MULTIPLY, ADD)
#define TOPPLE_ENUM(EnumType, ...)                                                         \
    template <>                                                                            \
    struct engine::EnumInfo<EnumType> {                                                    \
        static constexpr bool kDescribed = true;                                           \
        static constexpr const char* kName = #EnumType;                                    \
        static std::vector<std::pair<std::string, int>> Values() {                         \
            using enum EnumType;                                                           \
            return ::engine::detail::ParseEnumNames(#__VA_ARGS__, ::engine::detail::EnumInts<EnumType>({__VA_ARGS__}));     \
        }                                                                                  \
    };
