/*
 * Keeps one process-wide map from kind name to AssetKind and turns an asset's JSON object into
 * writes to its members. A kind found by name supplies a read function; for described types that
 * function calls ReadFields, which matches keys to field descriptions and passes each known value
 * to the ValueReader. Errors go to the same ValueReader, and reading goes on with the next key.
 */
#include "engine/content/AssetKinds.h"

#include "engine/content/detail/BuiltInAssetKinds.h"
#include "engine/content/detail/ValueReader.h"

#include <map>

namespace engine {

namespace {
// Built on first use, so a static registrar in another source file can run before main and still
// find the built-in kinds in place.
std::map<std::string, AssetKind, std::less<>>& Registry() {
    static std::map<std::string, AssetKind, std::less<>> kinds = [] {
        std::map<std::string, AssetKind, std::less<>> m;
        for (auto& k : detail::BuiltInAssetKinds()) m[k.name] = std::move(k);
        return m;
    }();
    return kinds;
}
} // namespace

void AssetKinds::Register(AssetKind kind) {
    std::string name = kind.name;
    Registry()[name] = std::move(kind);
}

// The pointer stays valid as kinds are added, since map nodes do not move; registering the same
// name again assigns over the kind it points to.
const AssetKind* AssetKinds::Find(std::string_view name) {
    auto& r = Registry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : &it->second;
}

std::vector<std::string> AssetKinds::Names() {
    std::vector<std::string> names;
    for (const auto& [name, _] : Registry()) names.push_back(name);
    return names;
}

// Members whose keys are absent from the object keep the values they had.
void AssetReader::ReadFields(const nlohmann::json& object, const std::vector<AssetFieldInfo>& fields, Asset& asset) {
    for (const auto& [key, value] : object.items()) {
        const AssetFieldInfo* field = nullptr;
        for (const auto& f : fields)
            if (f.name == key) field = &f;
        if (!field) {
            std::vector<std::string> names;
            for (const auto& f : fields) names.push_back(f.name);
            Error(ContentErrorKind::UnknownField, key,
                  std::string(asset.AssetType()) + " has no field \"" + key + "\"; its fields are " + detail::QuotedList(names));
            continue;
        }
        reader_.ReadValue(value, *field->type, field->address(asset), key);
    }
}

bool AssetReader::ReadValue(const nlohmann::json& value, const ValueType& type, void* address, std::string_view field) {
    return reader_.ReadValue(value, type, address, std::string(field));
}

void AssetReader::Error(ContentErrorKind kind, std::string_view field, std::string message) {
    reader_.Error(kind, std::string(field), std::move(message));
}

const AssetLibrary& AssetReader::Assets() const { return reader_.Assets(); }

} // namespace engine
