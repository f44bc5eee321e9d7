/*
 * Fills an AssetLibrary from two sources: assets made in code, built once and shared, and assets
 * described in JSON files. AddGenerated runs the built-in makers and then the registered
 * generators, after which AddGenerator refuses new ones. LoadFiles works in two passes, first
 * creating and registering each asset under its kind and name, then reading the fields. Problems
 * are collected in ContentErrors, and a bad file, kind or asset is skipped while the rest still
 * load.
 */
#include "engine/content/AssetDatabase.h"

#include "engine/content/AssetKinds.h"
#include "engine/core/Log.h"
#include "engine/content/detail/Json.h"
#include "engine/content/detail/ValueReader.h"
#include "engine/render/MeshGen.h"
#include "engine/render/SpriteCanvas.h"

#include <algorithm>

namespace engine {

namespace {

struct NamedMesh {
    std::string name;
    Mesh mesh;
};

// When AddGenerated has run on a library first, a content file that defines a mesh under one of
// these names gets the Duplicate error in LoadFiles.
std::vector<NamedMesh> MakeGeneratedMeshes() {
    std::vector<NamedMesh> out;
    out.push_back({"box", MeshGen::Box({1, 1, 1})});
    out.push_back({"sphere", MeshGen::Sphere(0.5f)});
    out.push_back({"capsule", MeshGen::Capsule(0.5f, 2)});
    out.push_back({"cylinder", MeshGen::Cylinder(0.5f, 2)});
    out.push_back({"plane", MeshGen::Plane({1, 1})});
    out.push_back({"quad", MeshGen::Quad({1, 1})});
    return out;
}

struct GeneratorList {
    std::vector<AssetDatabase::Generator> list;
    bool used = false;  // the shared set is made: later generators would never be called
};

// A function-local static is built on first use, so static initialisers in other source files can
// register generators whatever order they run in.
GeneratorList& Generators() {
    static GeneratorList generators;
    return generators;
}

// Carries one asset from the first pass of LoadFiles to the second. `json` points into the parsed
// documents there and is valid only while they live.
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
    // A missing folder gives an empty list, so LoadDirectory then reports no errors.
    if (!std::filesystem::is_directory(dir, ec)) return files;
    // The error_code forms throughout: a folder that changes or fails while listed must not throw.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
    // Directory iteration has no fixed order. Sorting makes the load order repeatable, and with it
    // which of two duplicate definitions is kept.
    std::sort(files.begin(), files.end());
    return files;
}

// Call it before the first AddGenerated; later calls log an error and return false. A null
// generator is ignored but still returns true.
bool AssetDatabase::AddGenerator(Generator generator) {
    if (Generators().used) {
        Log::Error("AssetDatabase::AddGenerator was called after the generated assets were made; add generators "
                   "from static initialisers");
        return false;
    }
    if (generator) Generators().list.push_back(generator);
    return true;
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
        for (Sprite sprite : {WhiteSprite(), SoftSprite()}) out.push_back(std::make_shared<Sprite>(std::move(sprite)));
        // Set before the generators run, so one that calls AddGenerator is refused instead of
        // growing the list while the loop below walks it.
        Generators().used = true;
        for (Generator generator : Generators().list)
            for (auto& asset : generator()) out.push_back(std::move(asset));
        return out;
    }();
    for (const auto& asset : generated) library.Add(asset);
}

ContentErrors AssetDatabase::LoadDirectory(const std::filesystem::path& dir, AssetLibrary& library) {
    return LoadFiles(JsonFilesIn(dir), library);
}

ContentErrors AssetDatabase::LoadFiles(const std::vector<std::filesystem::path>& files, AssetLibrary& library) {
    ContentErrors errors;
    // Sized up front and never resized, because `loaded` keeps pointers into these documents until
    // the second pass is over.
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
            // An unknown kind skips only its own block; the other kinds in the file are still
            // loaded.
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
                // Each accepted asset is added to the library at once, so this finds duplicates
                // within a file, across files and against what the library held before. The
                // earlier definition stays.
                if (library.Find(kindName, name)) {
                    errors.Add({ContentErrorKind::Duplicate, file, where, "", "is defined twice (or is also a generated asset)"});
                    continue;
                }
                if (!body.is_object()) {
                    errors.Add({ContentErrorKind::WrongKind, file, where, "", "expects an object of fields, found " + detail::JsonKindName(body)});
                    continue;
                }
                std::shared_ptr<Asset> asset = kind->create();
                // The duplicate check used kindName and the second pass uses this kind's read, so
                // an asset of another type would fit neither. The null test must come first.
                if (!asset || asset->AssetType() != kindName) {
                    errors.Add({ContentErrorKind::InvalidValue, file, where, "", "the kind's factory makes a different asset type"});
                    continue;
                }
                asset->name = name;
                // The library and `loaded` share the same object, so the fields read in the second
                // pass show up in the library without adding it again.
                library.Add(asset);
                loaded.push_back({asset, kind, &body, file});
            }
        }
    }
    // Nothing is removed here: an asset whose fields give errors stays in the library with
    // whatever was read, so callers need to look at the returned errors before relying on it.
    for (const auto& l : loaded) {
        // The label is built the same way as `where` above, so errors from both passes name an
        // asset alike.
        detail::ValueReader values(errors, library, l.file, std::string(l.asset->AssetType()) + " \"" + l.asset->name + "\"");
        AssetReader reader(values);
        l.kind->read(*l.asset, *l.json, reader);
    }
    return errors;
}

} // namespace engine
