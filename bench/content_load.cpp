// Building a scene from its file: a level-sized scene of template instances with overrides and references,
// parsed, built detached and resolved (what every scene load and topple-check pay).
#include "engine/content/ContentLoader.h"
#include "engine/content/SceneFiles.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <stdlib.h>

namespace {

// Has one plain value, one reference and one list of references, so that a build has each of these
// kinds of field to fill.
class BenchLink : public engine::Component {
    TOPPLE_COMPONENT(BenchLink)
public:
    float speed = 0;
    engine::Ref<engine::SceneObject> body;
    std::vector<engine::Ref<engine::SceneObject>> others;
    static void Describe(engine::TypeInfo<BenchLink>& t) {
        t.Field("speed", &BenchLink::speed).Field("body", &BenchLink::body).Field("others", &BenchLink::others);
    }
};
TOPPLE_REGISTER_COMPONENT(BenchLink)

// A content folder with a three-object template and a scene of `platforms` platforms of ten instances each.
std::filesystem::path WriteContent(int platforms) {
    // mkdtemp fills in the X's inside the string itself, so it needs a mutable buffer; on failure
    // the path returned is empty.
    std::string pattern = (std::filesystem::temp_directory_path() / "topple-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return {};
    std::filesystem::path dir = pattern;
    std::filesystem::create_directories(dir / "templates");
    std::filesystem::create_directories(dir / "scenes");
    // The unnamed stream is destroyed at the end of the statement, so the file is closed before
    // anything reads it.
    std::ofstream(dir / "project.json") << R"({"layers": {"Guy": 8}, "tags": ["Guy"], "scenes": ["Level"]})";
    std::ofstream(dir / "templates/Unit.json") << R"({"tag": "Guy", "layer": "Guy",
        "components": [{"type": "BenchLink", "speed": 3, "body": "@Unit/Body"}],
        "children": [{"name": "Body", "children": [{"name": "Hat"}]}]})";
    std::ofstream scene(dir / "scenes/Level.json");
    scene << R"({"objects": [)";
    for (int p = 0; p < platforms; ++p) {
        std::string name = "Platform " + std::to_string(p);
        scene << (p ? "," : "") << R"({"name": ")" << name << R"(", "transform": {"position": [0, 0, )" << p * 10
              << R"(]}, "components": [{"type": "BenchLink", "others": [)";
        // Platform 3 lists "@Platform 3/Unit 0/Body" to "@Platform 3/Unit 9/Body", objects that
        // the file defines only further down, under children.
        for (int u = 0; u < 10; ++u) scene << (u ? "," : "") << "\"@" << name << "/Unit " << u << "/Body\"";
        scene << R"(]}], "children": [)";
        // Unit 4 of a platform sits at x = 4 with speed 4 in place of the template's 3, and its
        // Hat is made inactive by a path from the instance's root.
        for (int u = 0; u < 10; ++u)
            scene << (u ? "," : "") << R"({"template": "Unit", "name": "Unit )" << u << R"(", "transform": {"position": [)" << u
                  << R"(, 0, 0]}, "components": [{"type": "BenchLink", "speed": )" << u
                  << R"(}], "overrides": {"Body/Hat": {"active": false}}})";
        scene << "]}";
    }
    scene << "]}";
    return dir;
}

void BM_BuildScene(benchmark::State& state) {
    std::filesystem::path dir = WriteContent(int(state.range(0)));
    engine::World world;
    engine::ContentErrors errors = engine::ContentLoader::LoadAll(dir, world);
    // A skipped state runs no iterations, so control falls through to the removal of the folder;
    // the break inside the loop leads there too.
    if (!errors.Empty()) state.SkipWithError(errors[0].ToString().c_str());
    size_t objects = 0;
    for (auto _ : state) {
        // Declared inside the loop, so destroying the built objects is part of the measured time.
        std::vector<std::unique_ptr<engine::SceneObject>> roots;
        errors = engine::SceneFiles::Build(dir / "scenes/Level.json", world.Assets(), roots);
        if (!errors.Empty()) { state.SkipWithError(errors[0].ToString().c_str()); break; }
        // Each root is one platform with ten units of three objects (Unit, Body, Hat): 1 + 10 * 3
        // = 31, so 100 platforms make 3,100.
        objects = roots.size() * 31;
        benchmark::DoNotOptimize(roots);
    }
    state.SetItemsProcessed(int64_t(state.iterations() * objects));
    state.counters["objects"] = double(objects);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BuildScene)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace
