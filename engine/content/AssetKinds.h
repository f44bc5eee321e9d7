// Asset kinds: how each kind of data asset in content/assets/*.json is made and read. A kind has a name (the
// asset type of TOPPLE_ASSET), a factory and a reader. A type that describes its fields, as components do,
// gets both from the description; a kind with its own format registers an AssetKind by hand. The registry is
// global and filled at start-up; Material and Mesh are built in.
//   struct Palette : engine::Asset { TOPPLE_ASSET(Palette) std::vector<engine::Color> colors;
//       static void Describe(engine::AssetFields<Palette>& f) { f.Field("colors", &Palette::colors); } };
//   TOPPLE_REGISTER_ASSET(Palette)    // in the .cpp; files may now hold {"Palette": {"Beach": {"colors": [...]}}}
#pragma once

#include "engine/content/ContentError.h"
#include "engine/core/Asset.h"
#include "engine/core/TypeInfo.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

namespace detail { class ValueReader; }

struct AssetFieldInfo {
    std::string name;
    const ValueType* type;
    std::function<void*(Asset&)> address;
};

template <class T>
class AssetFields {
public:
    template <class M>
    AssetFields& Field(std::string name, M T::*member) {
        fields_.push_back({std::move(name), &ValueTypeOf<M>(),
                           [member](Asset& a) -> void* { return &(static_cast<T&>(a).*member); }});
        return *this;
    }
    const std::vector<AssetFieldInfo>& All() const { return fields_; }

private:
    std::vector<AssetFieldInfo> fields_;
};

// Reads values for one asset and reports its faults (naming the file, the asset and the field).
class AssetReader {
public:
    explicit AssetReader(detail::ValueReader& reader) : reader_(reader) {}

    // Every key of `object` must be one of `fields`; unknown keys are errors.
    void ReadFields(const nlohmann::json& object, const std::vector<AssetFieldInfo>& fields, Asset& asset);
    bool ReadValue(const nlohmann::json& value, const ValueType& type, void* address, std::string_view field);
    template <class T>
    bool Read(const nlohmann::json& value, std::string_view field, T& out) { return ReadValue(value, ValueTypeOf<T>(), &out, field); }
    void Error(ContentErrorKind kind, std::string_view field, std::string message);
    const AssetLibrary& Assets() const;

private:
    detail::ValueReader& reader_;
};

struct AssetKind {
    std::string name;
    std::function<std::shared_ptr<Asset>()> create;
    // Fills an asset made by `create` from its JSON object (never null); faults go through the reader.
    std::function<void(Asset&, const nlohmann::json&, AssetReader&)> read;
};

class AssetKinds {
public:
    // A second kind of the same name replaces the first.
    static void Register(AssetKind kind);
    static const AssetKind* Find(std::string_view name);
    static std::vector<std::string> Names();

    // A kind read by field descriptions: T::Describe, or a describe function for a type that cannot have one.
    template <class T>
    static AssetKind Described(void (*describe)(AssetFields<T>&) = &T::Describe) {
        AssetFields<T> fields;
        describe(fields);
        return {std::string(T::kAssetType), [] { return std::make_shared<T>(); },
                [list = fields.All()](Asset& a, const nlohmann::json& j, AssetReader& r) { r.ReadFields(j, list, a); }};
    }
};

namespace detail {
template <class T>
struct AutoRegisterAsset {
    AutoRegisterAsset() { AssetKinds::Register(AssetKinds::Described<T>()); }
};
} // namespace detail

} // namespace engine

#define TOPPLE_ASSET_CONCAT_(a, b) a##b
#define TOPPLE_ASSET_CONCAT(a, b) TOPPLE_ASSET_CONCAT_(a, b)
// In the asset type's .cpp, at namespace scope; the type needs `static void Describe(engine::AssetFields<T>&)`.
#define TOPPLE_REGISTER_ASSET(Cls) \
    static const ::engine::detail::AutoRegisterAsset<Cls> TOPPLE_ASSET_CONCAT(topple_register_asset_, __COUNTER__);
