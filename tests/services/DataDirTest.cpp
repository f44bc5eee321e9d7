/*
 * Checks how the data folder is chosen, created and locked. Choosing is tested as a pure mapping
 * from the command line value and a fake environment to a path, so those cases touch no real
 * folders. Resolving goes further and creates the folder or returns an error text, and the lock
 * tests then hold a folder against a second owner.
 */
#include "engine/services/DataDir.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "tests/services/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Builds an environment lookup over a fixed map, so the tests do not depend on the real variables.
// An absent name gives null, while an empty value gives an empty string, which keeps the two cases
// apart. The returned pointer refers to the map inside the lambda and is valid only as long as
// that lambda lives.
EnvLookup FakeEnv(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](const char* name) -> const char* {
        auto it = vars.find(name);
        return it == vars.end() ? nullptr : it->second.c_str();
    };
}

TEST(DataDir, ChoosesTheFirstSourceThatNamesAFolder) {
    struct Case {
        const char* what;
        const char* commandLine;
        std::map<std::string, std::string> env;
        const char* expected;
    };
    const std::map<std::string, std::string> all{
        {"TOPPLE_DATA_DIR", "/env/dir"}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/u"}};
    // The first rows take away the winning source one at a time, so the next in line shows. The
    // command line and TOPPLE_DATA_DIR name the folder itself, while XDG_DATA_HOME and HOME are
    // base folders that get a subfolder appended.
    const Case cases[] = {
        {"command line wins", "/flag/dir", all, "/flag/dir"},
        {"then the override", "", all, "/env/dir"},
        {"then XDG", "", {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/u"}}, "/xdg/topple"},
        {"relative XDG is ignored", "", {{"XDG_DATA_HOME", "xdg"}, {"HOME", "/home/u"}}, "/home/u/.local/share/topple"},
        {"empty values count as unset", "", {{"TOPPLE_DATA_DIR", ""}, {"HOME", "/home/u"}},
         "/home/u/.local/share/topple"},
        {"trailing separator dropped", "/flag/dir/", {}, "/flag/dir"},
        {"nothing at all", "", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Path comparison goes element by element, and a trailing separator counts as an element,
        // so the "/flag/dir/" row fails unless the separator is really dropped.
        EXPECT_EQ(ChooseDataDir(c.commandLine, FakeEnv(c.env)), fs::path(c.expected));
    }
    // A relative folder is taken from the working folder.
    EXPECT_EQ(ChooseDataDir("rel", FakeEnv({})), fs::current_path() / "rel");
}

TEST(DataDir, CreatesAMissingFolderWithItsParents) {
    testing::TempDir temp;
    const fs::path wanted = temp.Path() / "xdg" / "topple";
    // Neither "xdg" nor "topple" exists yet, so two levels have to be created.
    DataDirResult result = ResolveDataDir("", FakeEnv({{"XDG_DATA_HOME", (temp.Path() / "xdg").string()}}));
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.dir, wanted);
    EXPECT_TRUE(fs::is_directory(wanted));
    EXPECT_TRUE(ResolveDataDir(wanted.string(), FakeEnv({})).ok());  // already there is fine
}

TEST(DataDir, FolderThatCannotBeCreatedIsAClearError) {
    testing::TempDir temp;
    testing::WriteText(temp.Path() / "file", "");
    // The first path is itself a regular file and the second would lie below one; neither can
    // become a folder, whatever rights the test runs with.
    for (const fs::path& bad : {temp.Path() / "file", temp.Path() / "file" / "sub"}) {
        DataDirResult result = ResolveDataDir(bad.string(), FakeEnv({}));
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.dir.empty());
        EXPECT_NE(result.error.find(bad.string()), std::string::npos) << result.error;
        // The message has to name both the bad path and the option that changes it, so a player
        // can act on it.
        EXPECT_NE(result.error.find("--data-dir"), std::string::npos) << result.error;
    }
    DataDirResult none = ResolveDataDir("", FakeEnv({}));
    EXPECT_FALSE(none.ok());
    EXPECT_NE(none.error.find("TOPPLE_DATA_DIR"), std::string::npos) << none.error;
}

// One game per data folder: a second one sees the folder held until the first lets go.
TEST(DataDir, LockIsHeldByOneInstanceAtATime) {
    testing::TempDir dir;
    // Held by pointer so that the lock can be released in the middle of the test.
    auto first = std::make_unique<DataDirLock>(dir.Path());
    EXPECT_TRUE(first->Locked());
    {
        // The lock also shuts out a second holder in the same process, so no child process is
        // needed here.
        DataDirLock second(dir.Path());
        EXPECT_FALSE(second.Locked());
        EXPECT_TRUE(second.HeldElsewhere());
        EXPECT_NE(second.Error().find("in use by another instance"), std::string::npos) << second.Error();
    }
    first.reset();
    // This temporary takes the lock and gives it up again at the end of the statement.
    EXPECT_TRUE(DataDirLock(dir.Path()).Locked());
    // A link at the lock's name is not followed (nor taken for another instance).
    testing::TempDir other;
    // The link's target does not exist, so opening the lock file through the link would create
    // "elsewhere", which the last check would notice.
    std::filesystem::create_symlink(other.Path() / "elsewhere", other.Path() / DataDirLock::kFileName);
    DataDirLock linked(other.Path());
    EXPECT_FALSE(linked.Locked());
    EXPECT_FALSE(linked.HeldElsewhere());
    EXPECT_FALSE(std::filesystem::exists(other.Path() / "elsewhere"));
}

} // namespace
} // namespace engine
