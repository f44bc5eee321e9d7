// The content harness: an input is a small content folder (see FuzzFiles.h) whose first file is
// scenes/Start.json; further files may be templates/<name>.json, assets/<name>.json, other scenes and a
// project.json (the game's layers and tags when none is given). The folder is checked as topple-check does;
// when it is clean, a world loads it, builds the start scene as the game does at launch and runs a few frames.
//   fuzz::ContentOutcome out = fuzz::RunContentInput(R"({"objects": [{"name": "A"}]})");
//   if (!out.errors.Empty()) out.errors.Report();
#pragma once

#include "fuzz/FuzzFiles.h"

#include "engine/content/ContentLoader.h"
#include "engine/core/World.h"

#include <string_view>

namespace fuzz {

// The game's own layers and tags, fixed here so that an input means the same thing as content changes.
inline constexpr std::string_view kDefaultProject = R"({
  "layers": {"Default": 0, "Water": 4, "UI": 5, "Guy": 8, "GuyReady": 9, "GuyDead": 10, "Obstacle": 11,
             "Multiplier": 12, "Ground": 13, "Block": 14},
  "tags": ["Guy", "Enemy", "Boss", "Obstacle", "Wall", "Water", "Multiplier", "Ground", "MainCamera", "Player"],
  "ignoredCollisions": [["UI", "Default"], ["UI", "Guy"]],
  "fixedDeltaTime": 0.02,
  "maximumDeltaTime": 0.33333334,
  "canvasReferenceSize": [1080, 1920],
  "scenes": ["Start"]
})";

inline constexpr int kFramesAfterLoad = 2;

// More files add little coverage and slow every run down.
inline constexpr int kMaxContentFiles = 24;

inline bool IsContentPath(std::string_view path) {
    if (path == "project.json") return true;
    size_t slash = path.find('/');
    if (slash == std::string_view::npos) return false;
    std::string_view folder = path.substr(0, slash), name = path.substr(slash + 1);
    if (folder != "scenes" && folder != "templates" && folder != "assets") return false;
    return name.ends_with(".json") && name.size() > 5 && IsPlainName(name);
}

struct ContentOutcome {
    engine::ContentErrors errors;  // from the check; the scene is loaded only when there are none
    bool sceneLoaded = false;
};

inline ContentOutcome RunContentInput(std::string_view input) {
    static const ScratchDir dir;
    dir.Clear();
    bool hasProject = false;
    int count = 0;
    for (const InputFile& file : SplitFiles(input, "scenes/Start.json")) {
        if (++count > kMaxContentFiles) break;
        if (!IsContentPath(file.path)) continue;
        hasProject = hasProject || file.path == "project.json";
        dir.Write(file.path, file.text);
    }
    if (!hasProject) dir.Write("project.json", std::string(kDefaultProject));

    ContentOutcome out;
    out.errors = engine::ContentLoader::Check(dir.Path());
    if (!out.errors.Empty()) return out;
    engine::World* previous = engine::World::Current();
    {
        engine::World world;
        if (engine::ContentLoader::LoadAll(dir.Path(), world).Empty() && world.Scenes().SceneCount() > 0) {
            world.Scenes().LoadScene(0);
            // The load happens at the end of the first frame; the next ones start the scene and run it, so
            // that values which load cleanly but break the components at run time show up too.
            for (int frame = 0; frame < kFramesAfterLoad + 1; ++frame) world.RunFrame(1.0f / 60);
            out.sceneLoaded = !world.Scenes().LastLoadFailed();
        }
    }
    if (previous) previous->MakeCurrent();
    return out;
}

} // namespace fuzz
