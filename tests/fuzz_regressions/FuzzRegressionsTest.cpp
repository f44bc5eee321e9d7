// Replays the inputs that once crashed or misled the readers, through the same harnesses the fuzz targets
// run (fuzz/*Input.h), in the normal test build. Each must now be handled without a crash, and its fault
// must come back as the error that names it.
#include "fuzz/ContentInput.h"
#include "fuzz/InputScriptInput.h"
#include "fuzz/PrefsInput.h"

#include "engine/content/ContentError.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::ContentErrorKind;

const fs::path kInputs = fs::path(TOPPLE_SOURCE_DIR) / "tests/fuzz_regressions";

std::string ReadInput(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << file;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct ContentCase {
    const char* file;
    std::optional<ContentErrorKind> kind;  // none: the content is sound and the scene runs
    const char* field;                     // the field the error names; for sound content, a line it logs, if any
};

// What each kept content input was, and what it must be reported as now.
const ContentCase kContentCases[] = {
    {"number_overflow", ContentErrorKind::MalformedJson, ""},            // 1e3090 escaped the parser's catch
    {"deep_children", ContentErrorKind::MalformedJson, ""},              // 20000 levels overflowed the stack
    // A template without a name was copied whole, recursively, to give it one: 16000 levels overflowed.
    {"deep_unnamed_template", ContentErrorKind::MalformedJson, ""},
    // Each template nested within the limit, but the chain of instances passed it many times over.
    {"template_chain", ContentErrorKind::InvalidValue, "children"},
    {"mesh_subdivisions", ContentErrorKind::InvalidValue, "subdivisions"},  // gigabytes of vertices
    {"mesh_segments", ContentErrorKind::InvalidValue, "segments"},       // INT_MAX segments overflowed
    {"layer_index_wrap", ContentErrorKind::InvalidValue, "layers.Wrapped"},  // 4294967301 passed as layer 5
    {"call_arg_wrap", ContentErrorKind::InvalidValue, "Button.onClick[0].arg"},
    {"fixed_step_tiny", ContentErrorKind::InvalidValue, "fixedDeltaTime"},  // a frame took seconds
    {"particle_counts", std::nullopt, "maxParticles 2147483647"},        // reserved at once; float counts cast
    // Prototypes holding their own templates leaked when the world ended; leak checking at exit sees it.
    {"template_cycle", std::nullopt, ""},
    {"template_cycle_found", ContentErrorKind::UnknownField, "Splatter.rmdTemplates"},
};

struct ScriptCase {
    const char* file;
    int line;             // the line reported bad
    const char* message;  // part of its message
};

const ScriptCase kScriptCases[] = {
    {"inf_time.input", 2, "got 'inf'"},
    {"nan_time.input", 1, "got 'nan'"},
    {"huge_percent.input", 1, "off any screen"},
};

TEST(FuzzRegressions, ContentInputsAreReportedAsTheirFault) {
    for (const ContentCase& c : kContentCases) {
        SCOPED_TRACE(c.file);
        engine::LogCapture log;
        fuzz::ContentOutcome out = fuzz::RunContentInput(ReadInput(kInputs / "content" / c.file));
        if (!c.kind) {
            for (const auto& e : out.errors) ADD_FAILURE() << e.ToString();
            EXPECT_TRUE(out.sceneLoaded);
            if (*c.field) {
                EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.field));
            }
            continue;
        }
        EXPECT_FALSE(out.sceneLoaded);
        bool named = std::any_of(out.errors.begin(), out.errors.end(), [&](const engine::ContentError& e) {
            return e.kind == *c.kind && e.field == c.field;
        });
        EXPECT_TRUE(named) << "expected a " << engine::ContentErrorKindName(*c.kind) << " error on \"" << c.field << "\"";
        for (const auto& e : out.errors) EXPECT_FALSE(e.message.empty()) << e.ToString();
    }
}

TEST(FuzzRegressions, InputScriptsReportTheBadLine) {
    for (const ScriptCase& c : kScriptCases) {
        SCOPED_TRACE(c.file);
        fuzz::InputScriptOutcome out = fuzz::RunInputScriptInput(ReadInput(kInputs / "input_script" / c.file));
        EXPECT_EQ(out.problem, "");
        bool reported = std::any_of(out.result.errors.begin(), out.result.errors.end(), [&](const engine::ScriptError& e) {
            return e.line == c.line && e.message.find(c.message) != std::string::npos;
        });
        EXPECT_TRUE(reported) << out.result.ErrorText();
    }
}

// The harnesses' own promises hold on the seeds they start from, which are sound files with a few
// deliberately broken ones among them.
TEST(FuzzRegressions, SeedsKeepTheHarnessPromises) {
    engine::LogCapture log;
    const fs::path corpus = fs::path(TOPPLE_SOURCE_DIR) / "fuzz/corpus";
    for (const auto& entry : fs::directory_iterator(corpus / "prefs")) {
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_EQ(fuzz::RunPrefsInput(ReadInput(entry.path())).problem, "");
    }
    for (const auto& entry : fs::directory_iterator(corpus / "input_script")) {
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_EQ(fuzz::RunInputScriptInput(ReadInput(entry.path())).problem, "");
    }
}

// A kept input without a case would be replayed by nothing.
TEST(FuzzRegressions, EveryKeptInputHasACase) {
    std::set<std::string> known;
    for (const ContentCase& c : kContentCases) known.insert(std::string("content/") + c.file);
    for (const ScriptCase& c : kScriptCases) known.insert(std::string("input_script/") + c.file);
    for (const auto& entry : fs::recursive_directory_iterator(kInputs)) {
        if (!entry.is_regular_file() || entry.path().extension() == ".cpp") continue;
        std::string relative = fs::relative(entry.path(), kInputs).generic_string();
        EXPECT_TRUE(known.count(relative)) << relative << " has no case in FuzzRegressionsTest.cpp";
    }
}

} // namespace
