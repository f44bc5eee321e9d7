// Data assets: named, shared, immutable-at-run-time objects (materials, palettes, meshes, sounds, templates).
// An asset type declares its kind name once; components hold `std::shared_ptr<T>` fields that content fills.
//   struct Palette : engine::Asset { TOPPLE_ASSET(Palette) std::vector<Color> colors; };
//   auto p = world.Assets().Find<Palette>("Beach");
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

class Asset {
public:
    virtual ~Asset() = default;
    virtual std::string_view AssetType() const = 0;
    std::string name;
};

#define TOPPLE_ASSET(Type)                                                   \
public:                                                                      \
    static constexpr std::string_view kAssetType = #Type;                    \
    std::string_view AssetType() const override { return kAssetType; }

// Assets by kind and name. The world keeps one; it outlives scene loads.
class AssetLibrary {
public:
    void Add(std::shared_ptr<Asset> asset) {
        auto key = std::make_pair(std::string(asset->AssetType()), asset->name);
        assets_[std::move(key)] = std::move(asset);
    }
    std::shared_ptr<Asset> Find(std::string_view type, std::string_view name) const {
        auto it = assets_.find(std::make_pair(type, name));  // no key strings built: drawing looks sprites up every frame
        return it == assets_.end() ? nullptr : it->second;
    }
    template <class T>
    std::shared_ptr<T> Find(std::string_view name) const {
        return std::dynamic_pointer_cast<T>(Find(T::kAssetType, name));
    }
    template <class F>
    void ForEach(F&& f) const {
        for (const auto& [key, asset] : assets_) f(*asset);
    }
    void Clear() { assets_.clear(); }
    size_t Size() const { return assets_.size(); }

private:
    // Orders (kind, name) keys, stored as strings or looked up as views.
    struct KeyLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            const std::string_view a1 = a.first, a2 = a.second, b1 = b.first, b2 = b.second;
            return a1 < b1 || (a1 == b1 && a2 < b2);
        }
    };
    std::map<std::pair<std::string, std::string>, std::shared_ptr<Asset>, KeyLess> assets_;
};

} // namespace engine
