/*
 * Gives the content tests a throwaway content folder and a set of component and asset types to
 * fill it with. Constructing a ContentDir creates the folder with a sound project and two empty
 * scenes; tests then write or remove files in it, and destroying it deletes the folder. The
 * registrations make the types known to the loader by the names used in the tests' JSON.
 */
#include "ContentFixture.h"

#include <fstream>
#include <stdlib.h>

namespace contenttest {

// The strings are the JSON keys and also appear in error messages, as in "Everything.speed", so
// renaming one breaks the tests that expect it.
void Everything::Describe(engine::TypeInfo<Everything>& t) {
    t.Field("flag", &Everything::flag)
     .Field("count", &Everything::count)
     .Field("small", &Everything::small)
     .Field("speed", &Everything::speed)
     .Field("precise", &Everything::precise)
     .Field("label", &Everything::label)
     .Field("mode", &Everything::mode)
     .Field("v2", &Everything::v2)
     .Field("v3", &Everything::v3)
     .Field("v4", &Everything::v4)
     .Field("tint", &Everything::tint)
     .Field("turn", &Everything::turn)
     .Field("fade", &Everything::fade)
     .Field("object", &Everything::object)
     .Field("target", &Everything::target)
     .Field("spawnTemplate", &Everything::spawnTemplate)
     .Field("material", &Everything::material)
     .Field("mesh", &Everything::mesh)
     .Field("onDone", &Everything::onDone)
     .Field("objects", &Everything::objects)
     .Field("calls", &Everything::calls)
     .Field("triple", &Everything::triple)
     .Field("nested", &Everything::nested)
     .Field("modes", &Everything::modes);
}

TOPPLE_REGISTER_COMPONENT(Target)
TOPPLE_REGISTER_COMPONENT(Everything)
TOPPLE_REGISTER_COMPONENT(Probe)
TOPPLE_REGISTER_ASSET(Swatches)

const char* ContentDir::kProject = R"({
  "layers": {"Default": 0, "UI": 5, "Guy": 8, "Ground": 13},
  "tags": ["Guy", "Ground"],
  "ignoredCollisions": [["Guy", "Guy"], ["UI", "Ground"]],
  "fixedDeltaTime": 0.025,
  "maximumDeltaTime": 0.25,
  "canvasReferenceSize": [720, 1280],
  "scenes": ["Start", "Level"]
})";

ContentDir::ContentDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "topple-content-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so it needs a writable buffer, and path_ may be taken
    // from it only afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
    Write("project.json", kProject);
    Write("scenes/Start.json", R"({"objects": []})");
    Write("scenes/Level.json", R"({"objects": []})");
}

// The error_code overload reports a failed removal through ec instead of throwing from the
// destructor.
ContentDir::~ContentDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

// Missing parent folders are created and an existing file is replaced. The temporary stream closes
// at the end of its statement, so the text is on file before a check reads it.
void ContentDir::Write(const std::string& relative, const std::string& text) const {
    std::filesystem::path file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

void ContentDir::Remove(const std::string& relative) const {
    std::error_code ec;
    std::filesystem::remove(path_ / relative, ec);
}

} // namespace contenttest
