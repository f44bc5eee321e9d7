// Every class of content fault gives one error naming the file, the object path and the field, and makes the
// checker exit non-zero; nothing crashes. Each case breaks one thing in an otherwise sound content folder.
#include "ContentFixture.h"

#include "engine/content/ContentCheck.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/Layers.h"

#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>
#include <sstream>

namespace contenttest {
namespace {

using Kind = engine::ContentErrorKind;

// Runs after the ContentDir constructor has written project.json and two empty scenes, and before
// a case's own files, so a case can replace what is written here. Many cases lean on these names:
// "Blu" and "Green" fail to match the material Blue, a second Blue is a duplicate, and the
// override path "Bdy" misses the child Body.
void WriteBase(const ContentDir& dir) {
    // Blue has no fields of its own, so the asset is sound with defaults alone.
    dir.Write("assets/materials.json", R"({"Material": {"Blue": {}}})");
    dir.Write("templates/Guy.json", R"({"components": [{"type": "Target"}], "children": [{"name": "Body"}]})");
}

// A level scene of the given root objects.
std::string Level(const std::string& objects) { return R"({"objects": [)" + objects + "]}"; }
// A level whose object "A" has one Everything component with the given fields, beside an object "T" with a Target.
std::string Fields(const std::string& fields) {
    // The text is spliced in after a comma, so it must hold at least one key and no trailing
    // comma. T gives "@T" something to resolve to, while A itself has no Target, which the case
    // pointing "target" at "@A" depends on.
    return Level(R"({"name": "T", "components": [{"type": "Target"}]},
                    {"name": "A", "components": [{"type": "Everything", )" + fields + "}]}");
}

// `levels` objects, each the only child of the one before, around `innermost`.
std::string Nested(int levels, const std::string& innermost) {
    // The two halves grow together, and the result is valid JSON only if each opened wrapper adds
    // one closing piece.
    std::string open, close;
    // Counting from 1 opens levels - 1 wrappers, because `innermost` is itself the last level.
    // Nested(3, X) gives N1 around N2 around X, and Nested(101, Leaf) puts Leaf on level 101, the
    // first one past the limit of 100.
    for (int i = 1; i < levels; ++i) {
        // The number lands inside the quoted name, so the first pass adds {"name": "N1",
        // "children": [ and leaves the list open for the next level.
        open += R"({"name": "N)" + std::to_string(i) + R"(", "children": [)";
        // The closing piece is the same for every level, so the order of appending does not
        // matter.
        close += "]}";
    }
    return open + innermost + close;
}

// One row of the fault table: the changes that break the sound folder, and what the single
// resulting error must look like.
struct Case {
    const char* name;
    // Paths are relative to the content folder and are applied in order over the base files, so a
    // path that already exists there is replaced.
    std::vector<std::pair<std::string, std::optional<std::string>>> files;  // nullopt removes the file
    Kind kind;
    // Each is searched for on its own, so neither their order nor the text between them is
    // checked.
    std::vector<std::string> fragments;  // each must appear in the error line
};

// Every row must yield exactly one error, so a fault must not set off a second one elsewhere. Rows
// that replace project.json therefore still list the scene Start, which has a file, unless the
// scene list or the JSON itself is the fault. Faults in templates and asset files need no scene
// that uses them, because the checker reads those files in any case.
std::vector<Case> Cases() {
    // This replaces the empty scene from the ContentDir constructor. Level is the second entry of
    // the fixture's scene list, which is why removing its file is reported at scenes[1].
    const std::string level = "scenes/Level.json";
    // The expected kind can depend on where a value sits: 1e300 inside a vector makes the whole
    // vector WrongKind, while -1e300 in the plain number field is InvalidValue. Check the
    // neighbouring rows before changing a kind here.
    return {
        {"malformed json", {{level, R"({"objects": [{"name": "A",}]})"}}, Kind::MalformedJson, {"Level.json: ", "not valid JSON", "line 1"}},
        {"scene shape", {{level, R"({"object": []})"}}, Kind::WrongKind, {"Level.json: ", "{\"objects\": [...]}"}},
        {"unknown object key", {{level, Level(R"({"name": "A", "positon": [1, 2, 3]})")}}, Kind::UnknownField,
         {"Level.json: A: positon: ", "\"transform\""}},
        {"unknown component type", {{level, Level(R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]})")}},
         Kind::UnknownType, {"Level.json: A/B: components[0]: ", "\"Nope\""}},
        {"unknown field", {{level, Fields(R"("sped": 1)")}}, Kind::UnknownField, {": A: Everything.sped: ", "\"speed\""}},
        {"unknown enum value", {{level, Fields(R"("mode": "MEDIUM")")}}, Kind::UnknownEnumValue,
         {": A: Everything.mode: ", "\"MEDIUM\"", "\"SLOW\", \"FAST\" and \"NULL\""}},
        {"enum as number", {{level, Fields(R"("modes": [1])")}}, Kind::WrongKind, {": A: Everything.modes[0]: ", "found an integer"}},
        {"wrong kind", {{level, Fields(R"("speed": "fast")")}}, Kind::WrongKind, {": A: Everything.speed: ", "expects a number, found a string"}},
        {"not a whole number", {{level, Fields(R"("count": 1.5)")}}, Kind::WrongKind, {"Everything.count: ", "whole number"}},
        {"number out of range", {{level, Fields(R"("small": 300)")}}, Kind::InvalidValue, {"Everything.small: ", "outside 0 to 255"}},
        {"number too large for a float", {{level, Fields(R"("v2": [1, 1e300])")}}, Kind::WrongKind, {"Everything.v2: "}},
        {"number out of a float's range", {{level, Fields(R"("speed": -1e300)")}}, Kind::InvalidValue, {"Everything.speed: "}},
        {"fixed list length", {{level, Fields(R"("triple": [1, 2])")}}, Kind::InvalidValue, {"Everything.triple: ", "exactly 3 entries, found 2"}},
        {"bad colour", {{level, Fields(R"("tint": "#12345")")}}, Kind::WrongKind, {"Everything.tint: ", "#RRGGBB"}},
        {"bad vector", {{level, Fields(R"("v3": [1, 2])")}}, Kind::WrongKind, {"Everything.v3: ", "[x, y, z]"}},
        {"bad list element", {{level, Fields(R"("nested": [[1], [2, "x"]])")}}, Kind::WrongKind, {"Everything.nested[1][1]: "}},
        {"unknown asset", {{level, Fields(R"("material": "Blu")")}}, Kind::UnknownAsset, {"Everything.material: ", "no Material named \"Blu\""}},
        {"reference form", {{level, Fields(R"("object": "T")")}}, Kind::WrongKind, {"Everything.object: ", "\"@Path/To/Object\""}},
        {"unknown reference", {{level, Fields(R"("object": "@A/Missing")")}}, Kind::UnknownReference,
         {": A: Everything.object: ", "\"@A/Missing\"", "no object \"Missing\" under \"A\""}},
        {"reference in a list", {{level, Fields(R"("objects": ["@T", "@Nope"])")}}, Kind::UnknownReference, {"Everything.objects[1]: ", "\"@Nope\""}},
        {"ambiguous reference", {{level, Level(R"({"name": "Twin"}, {"name": "Twin"},
                                               {"name": "A", "components": [{"type": "Everything", "object": "@Twin"}]})")}},
         Kind::AmbiguousReference, {"Everything.object: ", "2 objects are named \"Twin\""}},
        {"object without the component", {{level, Fields(R"("target": "@A")")}}, Kind::UnknownReference, {"Everything.target: ", "\"A\" has no Target"}},
        {"component of another type", {{level, Fields(R"("target": "@A:Everything")")}}, Kind::WrongKind,
         {"Everything.target: ", "takes a Target", "Everything is not one"}},
        {"unknown type in reference", {{level, Fields(R"("target": "@T:Tagret")")}}, Kind::UnknownType, {"Everything.target: ", "Tagret"}},
        {"type on an object reference", {{level, Fields(R"("object": "@T:Target")")}}, Kind::WrongKind, {"Everything.object: ", "drop \":Target\""}},
        {"unknown template", {{level, Level(R"({"template": "Gyu"})")}}, Kind::UnknownTemplate, {"Level.json: Gyu: template: ", "no template \"Gyu\""}},
        {"unknown template reference", {{level, Fields(R"("spawnTemplate": "template:Gyu")")}}, Kind::UnknownTemplate, {"Everything.spawnTemplate: ", "template:Gyu"}},
        {"unknown override path", {{level, Level(R"({"template": "Guy", "overrides": {"Bdy": {"active": false}}})")}},
         Kind::UnknownReference, {"Level.json: Guy: overrides.Bdy: ", "no object \"Bdy\""}},
        {"unknown layer", {{level, Level(R"({"name": "A", "layer": "Guys"})")}}, Kind::UnknownLayer, {"Level.json: A: layer: ", "\"Guys\""}},
        {"unknown tag", {{level, Level(R"({"name": "A", "tag": "Enemy"})")}}, Kind::UnknownTag, {"Level.json: A: tag: ", "\"Enemy\""}},
        {"unknown method", {{level, Fields(R"("onDone": {"target": "@T:Target", "method": "Hti"})")}}, Kind::UnknownMethod,
         {"Everything.onDone.target: ", "no method \"Hti\"", "\"Hit\" and \"Reset\""}},
        {"argument for a method without one", {{level, Fields(R"("calls": [{"target": "@T", "method": "Reset", "arg": 1}])")}},
         Kind::WrongKind, {"Everything.calls[0].target: ", "Reset takes no argument"}},
        {"call without a target", {{level, Fields(R"("onDone": {"method": "Hit"})")}}, Kind::WrongKind, {"Everything.onDone.target: ", "missing"}},
        {"template cycle", {{"templates/Loop.json", R"({"children": [{"template": "Loop2"}]})"},
                            {"templates/Loop2.json", R"({"children": [{"template": "Loop"}]})"}},
         Kind::TemplateCycle, {"Loop2.json: Loop2/Loop: template: ", "contains itself"}},
        {"fault inside a template", {{"templates/Guy.json", R"({"components": [{"type": "Target", "hitz": 1}]})"}},
         Kind::UnknownField, {"templates/Guy.json: Guy: Target.hitz: "}},
        {"unknown asset kind", {{"assets/extra.json", R"({"Materail": {}})"}}, Kind::UnknownType, {"extra.json: Materail: ", "no asset kind"}},
        {"unknown asset field", {{"assets/extra.json", R"({"Material": {"Red": {"colour": "#FF0000"}}})"}}, Kind::UnknownField,
         {"extra.json: Material \"Red\": colour: ", "\"color\""}},
        {"asset defined twice", {{"assets/extra.json", R"({"Material": {"Blue": {}}})"}}, Kind::Duplicate, {"Material \"Blue\": is defined twice"}},
        {"asset named like a generated one", {{"assets/extra.json", R"({"Mesh": {"box": {"shape": "Box"}}})"}}, Kind::Duplicate, {"Mesh \"box\""}},
        {"unknown mesh shape", {{"assets/extra.json", R"({"Mesh": {"Odd": {"shape": "Torus"}}})"}}, Kind::UnknownEnumValue,
         {"Mesh \"Odd\": shape: ", "\"Torus\""}},
        {"wrong kind in an asset", {{"assets/extra.json", R"({"Swatches": {"S": {"colors": ["#FF0000", 7]}}})"}}, Kind::WrongKind,
         {"Swatches \"S\": colors[1]: "}},
        {"unknown asset named by an asset", {{"assets/extra.json", R"({"Swatches": {"S": {"materials": ["Blue", "Green"]}}})"}}, Kind::UnknownAsset,
         {"Swatches \"S\": materials[1]: ", "\"Green\""}},
        {"settings: unknown layer in a pair", {{"project.json", R"({"layers": {"Guy": 8}, "ignoredCollisions": [["Guy", "Gound"]], "scenes": ["Start"]})"}},
         Kind::UnknownLayer, {"project.json: ignoredCollisions[0]: ", "\"Gound\""}},
        {"settings: layer index", {{"project.json", R"({"layers": {"Guy": 32}, "scenes": ["Start"]})"}}, Kind::InvalidValue, {"project.json: layers.Guy: "}},
        {"settings: unknown key", {{"project.json", R"({"fixedStep": 0.02, "scenes": ["Start"]})"}}, Kind::UnknownField, {"project.json: fixedStep: "}},
        {"settings: malformed", {{"project.json", R"({"layers": )"}}, Kind::MalformedJson, {"project.json: "}},
        {"objects nested too deep", {{level, Level(Nested(101, R"({"name": "Leaf"})"))}}, Kind::InvalidValue,
         {"children: ", "more than 100 levels deep"}},
        // Each file is shallow enough on its own; the instance brings 60 levels to where 60 already are.
        {"template instanced too deep", {{"templates/Tall.json", Nested(60, "{}")}, {level, Level(Nested(60, R"({"template": "Tall"})"))}},
         Kind::InvalidValue, {"template: ", "counting the templates they instance"}},
        // The game has nothing to start from; the checker must refuse it as the game does.
        {"settings: no scenes", {{"project.json", R"({"scenes": []})"}}, Kind::InvalidValue, {"project.json: scenes: ", "lists no scenes"}},
        {"settings: nested too deep", {{"project.json", std::string(500, '[') + std::string(500, ']')}}, Kind::MalformedJson,
         {"project.json: ", "more than 400 levels deep"}},
        {"settings: scene without a file", {{"scenes/Level.json", std::nullopt}}, Kind::UnknownScene,
         {"project.json: scenes[1]: ", "\"Level\" has no file"}},
    };
}

// Each row is tested twice, first through the loader for the error itself and then through the
// command-line entry point for its exit code and printed text.
TEST(ContentErrorsTest, EachFaultIsOneErrorNamingFileObjectAndFieldAndTheCheckFails) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // A new folder for every row, deleted when the iteration ends, keeps one row's fault from
        // reaching the next.
        ContentDir dir;
        WriteBase(dir);
        // These come after WriteBase, otherwise the base Guy.json would overwrite a row's broken
        // one.
        for (const auto& [file, text] : c.files) {
            if (text) dir.Write(file, *text);
            else dir.Remove(file);
        }
        engine::ContentErrors errors = engine::ContentLoader::Check(dir.Path());
        // The assertion stops the test here if the count is off, because errors[0] below needs an
        // entry to exist. The lambda that lists the errors is run only on failure.
        ASSERT_EQ(errors.Size(), 1u) << [&] {
            std::string all;
            for (const auto& e : errors) all += e.ToString() + "\n";
            return all;
        }();
        // From here on a mismatch is recorded without stopping, so one run shows the wrong kind,
        // the wrong text and the remaining rows together.
        EXPECT_EQ(errors[0].kind, c.kind) << errors[0].ToString();
        std::string line = errors[0].ToString();
        for (const auto& f : c.fragments) EXPECT_NE(line.find(f), std::string::npos) << "\"" << f << "\" not in: " << line;

        // The same folder goes through the checker, which must exit with 1 and print the very line
        // the loader produced.
        std::ostringstream out;
        EXPECT_EQ(engine::RunContentCheck({"--content", dir.Path().string()}, "", out), 1);
        EXPECT_NE(out.str().find(line), std::string::npos) << out.str();
    }
}

// The exit codes are told apart here: 0 for sound content, 1 for content errors and 2 for a
// command line that cannot be used.
TEST(ContentErrorsTest, CheckerPassesSoundContentAndChecksFilesNamedOnItsCommandLine) {
    ContentDir dir;
    WriteBase(dir);
    std::ostringstream ok;
    // That the base passes unbroken is what lets the fault table blame each error on its row's own
    // change.
    EXPECT_EQ(engine::RunContentCheck({"--content", dir.Path().string()}, "", ok), 0);
    EXPECT_EQ(ok.str(), "ok\n");

    // A scene outside the folder, one of its own scenes (already checked, so reported once), and a draft of
    // one of its templates (checked in place of the content's own, so not a duplicate).
    ContentDir elsewhere;
    // The instance has no name, so the error path uses the template's name, Guy. The boolean
    // checks that true is not taken as the whole number 1.
    elsewhere.Write("draft.json", Level(R"({"template": "Guy", "components": [{"type": "Target", "hits": true}]})"));
    // The layer Nowhere is not in the fixture's project.json. This file stands in for the
    // content's Guy, and its fault must be counted once even though draft.json instances it too.
    elsewhere.Write("templates/Guy.json", R"({"children": [{"name": "Body", "layer": "Nowhere"}]})");
    // Extra is not in project.json's scene list, but it lies in the scenes folder, and its tag is
    // neither of the two the project declares.
    dir.Write("scenes/Extra.json", Level(R"({"name": "A", "tag": "Nope"})"));
    std::ostringstream bad;
    // Arguments that follow the --content pair are files to check in addition to the folder.
    EXPECT_EQ(engine::RunContentCheck({"--content", dir.Path().string(), (elsewhere / "draft.json").string(),
                                       (dir / "scenes/Extra.json").string(), (elsewhere / "templates/Guy.json").string()},
                                      "", bad), 1);
    EXPECT_NE(bad.str().find("draft.json: Guy: Target.hits: expects a whole number, found a boolean"), std::string::npos) << bad.str();
    EXPECT_NE(bad.str().find("Extra.json: A: tag: "), std::string::npos) << bad.str();
    EXPECT_NE(bad.str().find("templates/Guy.json: Guy/Body: layer: "), std::string::npos) << bad.str();
    // The three are the boolean in draft.json, the tag in Extra.json and the layer in Guy.json.
    // Checking Extra.json a second time because it is also named on the command line would make
    // four.
    EXPECT_NE(bad.str().find("\n3 errors\n"), std::string::npos) << bad.str();

    // The stream is shared by both calls because only their exit codes are checked.
    std::ostringstream usage;
    // The option is last on the line, so its folder is missing.
    EXPECT_EQ(engine::RunContentCheck({"--content"}, "", usage), 2);
    EXPECT_EQ(engine::RunContentCheck({"--bogus"}, "", usage), 2);
}

// What the checker is pointed at, or finds in a file's place, may be no readable file at all: each is one
// error naming the file, never a hang or gigabytes read.
TEST(ContentErrorsTest, FilesThatAreNotReadableRegularFilesAreOneErrorEach) {
    // The odd files live outside the content folder, so the folder stays sound and the one error
    // can come only from the file named on the command line.
    ContentDir elsewhere;
    // Writing the empty file also creates the folder "big", which serves as the directory case
    // below.
    elsewhere.Write("big/scene.json", "");
    // Extending the file avoids writing its contents out: 20 << 20 is 20,971,520 bytes, above the
    // 16 MiB limit of 16,777,216.
    std::filesystem::resize_file(elsewhere / "big/scene.json", 20u << 20);
    // Opening a FIFO for reading normally blocks until some process opens it for writing, and none
    // does here, so a checker that opened it first would hang the test.
    const auto fifo = elsewhere / "fifo.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // Local to this test, it hides the table's Case of the same name.
    struct Case {
        const char* what;
        std::string file;
        const char* message;
    };
    // /dev/zero never reaches an end, so it must be refused by its file type, since reading it to
    // the end would not finish.
    const Case cases[] = {
        {"a folder", (elsewhere / "big").string(), "is a directory"},
        {"a device", "/dev/zero", "is not a regular file"},
        {"a FIFO", fifo.string(), "is not a regular file"},
        {"20 MB", (elsewhere / "big/scene.json").string(), "is larger than 16 MiB"},
    };
    // One folder serves all four cases because none of them changes it.
    ContentDir dir;
    WriteBase(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ostringstream out;
        EXPECT_EQ(engine::RunContentCheck({"--content", dir.Path().string(), c.file}, "", out), 1);
        // The path must be printed as it was given, directly followed by the reason.
        EXPECT_NE(out.str().find(c.file + ": " + c.message), std::string::npos) << out.str();
        // Exactly one error, with the singular form in the summary line.
        EXPECT_NE(out.str().find("\n1 error\n"), std::string::npos) << out.str();
    }
    // project.json in a FIFO's place would stop the game at launch.
    std::filesystem::remove(dir / "project.json");
    // mkfifo fails if the path already exists, so the regular project.json has to be removed
    // first.
    ASSERT_EQ(::mkfifo((dir / "project.json").c_str(), 0644), 0);
    engine::ContentErrors errors = engine::ContentLoader::Check(dir.Path());
    ASSERT_EQ(errors.Size(), 1u);
    // The kind is MissingFile although something exists at the path; the message carries the
    // actual reason.
    EXPECT_EQ(errors[0].kind, Kind::MissingFile);
    EXPECT_NE(errors[0].message.find("is not a regular file"), std::string::npos) << errors[0].ToString();
}

// Templates that each instance the next, thousands long: every one is shallow, the chain is not. It is
// reported, not followed until the stack runs out.
TEST(ContentErrorsTest, ALongChainOfTemplatesIsOneNestingLimit) {
    // The depth limit has to count across files here, since no single file nests anything.
    ContentDir dir;
    WriteBase(dir);
    // Far past the limit of 100, so that following the chain by recursion to its end would show up
    // as a crash.
    constexpr int kLinks = 10000;
    // Link0 instances Link1 and so on up to Link9998, which instances Link9999. The last one is an
    // empty object, so the chain ends without a cycle or an unknown template, either of which
    // would be a different kind of error.
    for (int i = 0; i < kLinks; ++i)
        dir.Write("templates/Link" + std::to_string(i) + ".json",
                  i + 1 < kLinks ? R"({"template": "Link)" + std::to_string(i + 1) + R"("})" : std::string("{}"));
    // The scene enters at the head of the chain and so has all 10,000 links below it.
    dir.Write("scenes/Level.json", Level(R"({"template": "Link0"})"));
    engine::ContentErrors errors = engine::ContentLoader::Check(dir.Path());
    // The number of errors is left open, because many of the links head a chain that is too long
    // themselves. What is fixed is that there is at least one and that each is the nesting error.
    ASSERT_FALSE(errors.Empty());
    for (const auto& e : errors) {
        EXPECT_EQ(e.kind, Kind::InvalidValue) << e.ToString();
        EXPECT_NE(e.message.find("counting the templates they instance"), std::string::npos) << e.ToString();
    }
}

} // namespace
} // namespace contenttest
