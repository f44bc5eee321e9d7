/*
 * Supplies the two built-in ways to turn JSON into an asset. A material is a plain mapping from
 * keys to members, while a mesh names a primitive whose sizes are passed to its generator.
 * ReadMesh collects the values in a MeshShape, using the table in Shapes to tell which keys fit,
 * and replaces the asset only when no fault was found.
 */
#include "engine/content/detail/BuiltInAssetKinds.h"

#include "engine/content/detail/Json.h"
#include "engine/render/Material.h"
#include "engine/render/MeshGen.h"

#include <utility>

namespace engine::detail {

namespace {

void DescribeMaterial(AssetFields<Material>& f) {
    f.Field("color", &Material::color)
     .Field("unlit", &Material::unlit)
     .Field("texture", &Material::texture)
     .Field("emission", &Material::emission)
     .Field("water", &Material::water)
     .Field("receiveShadows", &Material::receiveShadows);
}

// A generated primitive: "shape" and that shape's sizes, each with the generator's default.
struct MeshShape {
    // Which of the two sizes "size" fills depends on the shape: Box reads three numbers into
    // size3, Plane and Quad read two into size2.
    Vec3 size3{1, 1, 1};
    Vec2 size2{1, 1};
    float radius = 0.5f;
    float height = 2;
    int segments = 16;
    int rings = 10;
    int capRings = 4;
    int subdivisions = 1;
    bool flat = false;
};

struct ShapeInfo {
    const char* name;
    // The keys this shape accepts besides "shape" and "flat", which ReadMesh handles for all
    // shapes. A new key also needs a branch there and a member in MeshShape.
    std::vector<std::string> keys;
    Mesh (*make)(const MeshShape&);
};

const std::vector<ShapeInfo>& Shapes() {
    static const std::vector<ShapeInfo> shapes = {
        {"Box", {"size"}, [](const MeshShape& s) { return MeshGen::Box(s.size3); }},
        {"Sphere", {"radius", "segments", "rings"}, [](const MeshShape& s) { return MeshGen::Sphere(s.radius, s.segments, s.rings); }},
        {"Capsule", {"radius", "height", "segments", "capRings"},
         [](const MeshShape& s) { return MeshGen::Capsule(s.radius, s.height, s.segments, s.capRings); }},
        {"Cylinder", {"radius", "height", "segments"}, [](const MeshShape& s) { return MeshGen::Cylinder(s.radius, s.height, s.segments); }},
        {"Cone", {"radius", "height", "segments"}, [](const MeshShape& s) { return MeshGen::Cone(s.radius, s.height, s.segments); }},
        {"Plane", {"size", "subdivisions"}, [](const MeshShape& s) { return MeshGen::Plane(s.size2, s.subdivisions); }},
        {"Quad", {"size"}, [](const MeshShape& s) { return MeshGen::Quad(s.size2); }},
    };
    return shapes;
}

void ReadMesh(Asset& asset, const Json& j, AssetReader& r) {
    auto shapeKey = j.find("shape");
    std::vector<std::string> shapeNames;
    for (const auto& s : Shapes()) shapeNames.push_back(s.name);
    if (shapeKey == j.end() || !shapeKey->is_string()) {
        r.Error(ContentErrorKind::WrongKind, "shape", "a mesh needs \"shape\": one of " + QuotedList(shapeNames));
        return;
    }
    // Points into the static table, so it stays valid after the loop; the match is exact, and
    // "box" is not "Box".
    const ShapeInfo* shape = nullptr;
    for (const auto& s : Shapes())
        if (*shapeKey == s.name) shape = &s;
    if (!shape) {
        r.Error(ContentErrorKind::UnknownEnumValue, "shape",
                "there is no shape \"" + shapeKey->get<std::string>() + "\"; shapes are " + QuotedList(shapeNames));
        return;
    }
    MeshShape params;
    bool ok = true;
    for (const auto& [key, value] : j.items()) {
        if (key == "shape") continue;
        bool known = key == "flat";
        // For {"shape": "Quad", "radius": 2} the second key is no Quad key, so the error lists
        // "size" and "flat"; the loop goes on to find further faults.
        for (const auto& k : shape->keys) known = known || k == key;
        if (!known) {
            std::vector<std::string> keys = shape->keys;
            keys.push_back("flat");
            r.Error(ContentErrorKind::UnknownField, key,
                    std::string("a ") + shape->name + " mesh has no \"" + key + "\"; its keys are " + QuotedList(keys));
            ok = false;
            continue;
        }
        // Read stands before `&& ok` so that it still runs after an earlier fault; the other way
        // round, only the first bad value would be reported.
        if (key == "size") ok = (std::string_view(shape->name) == "Box" ? r.Read(value, key, params.size3) : r.Read(value, key, params.size2)) && ok;
        else if (key == "radius") ok = r.Read(value, key, params.radius) && ok;
        else if (key == "height") ok = r.Read(value, key, params.height) && ok;
        else if (key == "segments") ok = r.Read(value, key, params.segments) && ok;
        else if (key == "rings") ok = r.Read(value, key, params.rings) && ok;
        else if (key == "capRings") ok = r.Read(value, key, params.capRings) && ok;
        else if (key == "subdivisions") ok = r.Read(value, key, params.subdivisions) && ok;
        else if (key == "flat") ok = r.Read(value, key, params.flat) && ok;
    }
    // Finer meshes show nothing more, and counts near the int range overflow the generators' arithmetic
    // and ask for more memory than any machine has. (The generators raise counts that are too small.)
    constexpr int kMaxDetail = 512;
    // Keys the file left out hold their defaults, 16, 10, 4 and 1, which pass. A count of 512 is
    // accepted and 513 is an error.
    for (auto [key, count] : {std::pair{"segments", params.segments}, std::pair{"rings", params.rings},
                              std::pair{"capRings", params.capRings}, std::pair{"subdivisions", params.subdivisions}}) {
        if (count > kMaxDetail) {
            r.Error(ContentErrorKind::InvalidValue, key, std::to_string(count) + " is more than the most a mesh takes, " +
                                                             std::to_string(kMaxDetail));
            ok = false;
        }
    }
    if (!ok) return;
    // The cast relies on the "Mesh" entry in BuiltInAssetKinds, which pairs this reader with a
    // factory that makes a Mesh.
    auto& mesh = static_cast<Mesh&>(asset);
    // The generated mesh replaces the whole asset, its name included, so the name is kept aside
    // and put back.
    std::string name = mesh.name;
    mesh = shape->make(params);
    if (params.flat) mesh.Flatten();
    mesh.name = std::move(name);
}

} // namespace

std::vector<AssetKind> BuiltInAssetKinds() {
    return {
        AssetKinds::Described<Material>(&DescribeMaterial),
        {"Mesh", [] { return std::make_shared<Mesh>(); }, &ReadMesh},
    };
}

} // namespace engine::detail
