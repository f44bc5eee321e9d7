#include "engine/content/AssetDatabase.h"

#include "engine/content/AssetKinds.h"
#include "engine/content/detail/Json.h"
#include "engine/content/detail/ValueReader.h"
#include "engine/render/CharacterMeshes.h"
#include "engine/render/MeshGen.h"
#include "engine/render/SpriteGen.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

struct NamedMesh {
    std::string name;
    Mesh mesh;
};

std::vector<NamedMesh> MakeGeneratedMeshes() {
    std::vector<NamedMesh> out;
    out.push_back({"box", MeshGen::Box({1, 1, 1})});
    out.push_back({"sphere", MeshGen::Sphere(0.5f)});
    out.push_back({"capsule", MeshGen::Capsule(0.5f, 2)});
    out.push_back({"cylinder", MeshGen::Cylinder(0.5f, 2)});
    out.push_back({"plane", MeshGen::Plane({1, 1})});
    out.push_back({"quad", MeshGen::Quad({1, 1})});
    MeshGen::GuyFrameSet guy = MeshGen::GuyFrames();
    out.push_back({"guyStanding", std::move(guy.standing)});
    for (size_t i = 0; i < guy.running.size(); ++i) out.push_back({"guyRunning" + std::to_string(i), std::move(guy.running[i])});
    for (auto& part : MeshGen::BossParts()) {
        std::string name = part.name;
        if (!name.empty()) name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
        out.push_back({"boss" + name, std::move(part.mesh)});
    }
    return out;
}

struct Loaded {
    std::shared_ptr<Asset> asset;
    const AssetKind* kind;
    const detail::Json* json;
    std::string file;
};

} // namespace

std::vector<std::filesystem::path> JsonFilesIn(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> AssetDatabase::GeneratedMeshNames() {
    std::vector<std::string> names;
    for (const auto& m : MakeGeneratedMeshes()) names.push_back(m.name);
    return names;
}

void AssetDatabase::AddGenerated(AssetLibrary& library) {
    // Generated assets never change after they are made, so one set serves every library in the process
    // (drawing the sprites and building the characters is the slow part of setting a world up).
    static const std::vector<std::shared_ptr<Asset>> generated = [] {
        std::vector<std::shared_ptr<Asset>> out;
        for (auto& m : MakeGeneratedMeshes()) {
            auto mesh = std::make_shared<Mesh>(std::move(m.mesh));
            mesh->name = m.name;
            out.push_back(std::move(mesh));
        }
        for (std::string_view name : SpriteGen::Names()) {
            auto sprite = std::make_shared<Sprite>(SpriteGen::Make(name));
            sprite->name = std::string(name);
            out.push_back(std::move(sprite));
        }
        return out;
    }();
    for (const auto& asset : generated) library.Add(asset);
}

ContentErrors AssetDatabase::LoadDirectory(const std::filesystem::path& dir, AssetLibrary& library) {
    return LoadFiles(JsonFilesIn(dir), library);
}

ContentErrors AssetDatabase::LoadFiles(const std::vector<std::filesystem::path>& files, AssetLibrary& library) {
    ContentErrors errors;
    std::vector<detail::Json> docs(files.size());
    std::vector<Loaded> loaded;
    // First every asset exists, empty, so that the reads below can name any of them.
    for (size_t i = 0; i < files.size(); ++i) {
        std::string file = files[i].string();
        if (!detail::ReadJsonFile(files[i], docs[i], errors)) continue;
        if (!docs[i].is_object()) {
            errors.Add({ContentErrorKind::WrongKind, file, "", "",
                        "expects an object of asset kinds {\"Material\": {\"Name\": {...}}}, found " + detail::JsonKindName(docs[i])});
            continue;
        }
        for (const auto& [kindName, assets] : docs[i].items()) {
            const AssetKind* kind = AssetKinds::Find(kindName);
            if (!kind) {
                errors.Add({ContentErrorKind::UnknownType, file, kindName, "",
                            "there is no asset kind \"" + kindName + "\"; kinds are " + detail::QuotedList(AssetKinds::Names())});
                continue;
            }
            if (!assets.is_object()) {
                errors.Add({ContentErrorKind::WrongKind, file, kindName, "",
                            "expects an object of named assets {\"Name\": {...}}, found " + detail::JsonKindName(assets)});
                continue;
            }
            for (const auto& [name, body] : assets.items()) {
                std::string where = kindName + " \"" + name + "\"";
                if (name.empty()) {
                    errors.Add({ContentErrorKind::InvalidValue, file, kindName, "", "an asset needs a name"});
                    continue;
                }
                if (library.Find(kindName, name)) {
                    errors.Add({ContentErrorKind::Duplicate, file, where, "", "is defined twice (or is also a generated asset)"});
                    continue;
                }
                if (!body.is_object()) {
                    errors.Add({ContentErrorKind::WrongKind, file, where, "", "expects an object of fields, found " + detail::JsonKindName(body)});
                    continue;
                }
                std::shared_ptr<Asset> asset = kind->create();
                if (!asset || asset->AssetType() != kindName) {
                    errors.Add({ContentErrorKind::InvalidValue, file, where, "", "the kind's factory makes a different asset type"});
                    continue;
                }
                asset->name = name;
                library.Add(asset);
                loaded.push_back({asset, kind, &body, file});
            }
        }
    }
    for (const auto& l : loaded) {
        detail::ValueReader values(errors, library, l.file, std::string(l.asset->AssetType()) + " \"" + l.asset->name + "\"");
        AssetReader reader(values);
        l.kind->read(*l.asset, *l.json, reader);
    }
    return errors;
}

} // namespace engine
