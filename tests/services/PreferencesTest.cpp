/*
 * Checks that stored preferences survive restarts, kills, damaged files, full disks and unwritable
 * folders. Preferences load in the constructor, change in memory, and reach prefs.json on Save or
 * on destruction, with the previous file kept as prefs.json.bak. The tests therefore plant files
 * first, then construct, then look at the load result, the log and the folder. Where a log is
 * captured, its line count matters as much as its text, since a problem should be reported once.
 * Simulated disk errors come from the shared file call table, which is restored when the fault
 * object ends.
 */
#include "engine/services/Preferences.h"

#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "engine/core/Log.h"
#include "tests/services/FaultyFiles.h"
#include "tests/services/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::ReadText;
using testing::TempDir;
using testing::FaultyFiles;
using testing::WriteText;

fs::path PrefsFile(const TempDir& dir) { return dir.Path() / "prefs.json"; }
fs::path BackupFile(const TempDir& dir) { return dir.Path() / "prefs.json.bak"; }

TEST(Preferences, RoundTripThroughTheDataFolder) {
    TempDir dir;
    {
        // The scope ends this instance before the second one loads, so the values checked below
        // can only have come from the file.
        Preferences prefs(dir.Path());
        EXPECT_EQ(prefs.LoadResult(), PrefsLoad::Fresh);
        EXPECT_EQ(prefs.GetInt("level", 1), 1);
        prefs.SetInt("level", 4);
        prefs.SetInt("Currency", -250);
        prefs.SetInt("gone", 1);
        prefs.DeleteKey("gone");
        prefs.SetInt("VibrateOn", 0);
        EXPECT_TRUE(prefs.Save());
    }
    Preferences prefs(dir.Path());
    EXPECT_EQ(prefs.LoadResult(), PrefsLoad::Loaded);
    EXPECT_EQ(prefs.GetInt("level", 1), 4);
    EXPECT_EQ(prefs.GetInt("Currency"), -250);
    EXPECT_TRUE(prefs.HasKey("VibrateOn"));
    EXPECT_EQ(prefs.GetInt("VibrateOn", 1), 0);  // a stored 0 is not "absent"
    EXPECT_FALSE(prefs.HasKey("gone"));
    // Loading alone does not count as a change, so opening and closing the game leaves the file
    // untouched.
    EXPECT_FALSE(prefs.HasUnsavedChanges());
    // The file is plain JSON a person can read.
    EXPECT_EQ(nlohmann::json::parse(ReadText(PrefsFile(dir))),
              (nlohmann::json{{"Currency", -250}, {"VibrateOn", 0}, {"level", 4}}));
}

TEST(Preferences, UnsavedChangesAreSavedOnDestruction) {
    TempDir dir;
    { Preferences(dir.Path()).SetInt("ss", 3); }
    // Save was not called on the first instance; its destructor did the writing.
    EXPECT_EQ(Preferences(dir.Path()).GetInt("ss"), 3);
}

TEST(Preferences, SaveWritesOnlyWhenSomethingChanged) {
    TempDir dir;
    Preferences prefs(dir.Path());
    prefs.SetInt("level", 2);
    ASSERT_TRUE(prefs.Save());
    // With the file gone behind its back, a save that writes would bring it back.
    fs::remove(PrefsFile(dir));
    // Neither setting a key to the value it already has nor deleting a missing key may mark the
    // preferences as changed.
    prefs.SetInt("level", 2);  // same value
    prefs.DeleteKey("absent");
    EXPECT_FALSE(prefs.HasUnsavedChanges());
    // With nothing to write, Save still reports success; the missing file below proves that it
    // wrote nothing.
    EXPECT_TRUE(prefs.Save());
    EXPECT_FALSE(fs::exists(PrefsFile(dir)));
    prefs.SetInt("level", 3);
    EXPECT_TRUE(prefs.Save());
    EXPECT_TRUE(fs::exists(PrefsFile(dir)));
}

TEST(Preferences, KeepsThePreviousFileAsBackupAndLeavesNoTemporaries) {
    TempDir dir;
    Preferences prefs(dir.Path());
    prefs.SetInt("level", 1);
    ASSERT_TRUE(prefs.Save());
    EXPECT_FALSE(fs::exists(BackupFile(dir)));  // nothing came before the first file
    prefs.SetInt("level", 2);
    ASSERT_TRUE(prefs.Save());
    prefs.SetInt("level", 3);
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(nlohmann::json::parse(ReadText(PrefsFile(dir)))["level"], 3);
    // The backup is one save behind: after saving 1, 2 and 3 the main file holds 3 and the backup
    // 2.
    EXPECT_EQ(nlohmann::json::parse(ReadText(BackupFile(dir)))["level"], 2);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.Path())) names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before the comparison.
    // Comparing the full listing catches a leftover file of whatever name.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"prefs.json", "prefs.json.bak"}));
}

// A child saves in a loop, every save raising two keys together, and is killed at random moments. The
// file must always parse, hold both keys equal (one whole save, never half of one), and never go back.
TEST(Preferences, SaveSurvivesBeingKilledAtAnyMoment) {
    TempDir dir;
    {
        // A complete first save gives the parent a file to read even when a child dies before its
        // own first save. The instance is gone before the fork, so parent and child never share
        // one.
        Preferences prefs(dir.Path());
        prefs.SetInt("a", 0);
        prefs.SetInt("b", 0);
        ASSERT_TRUE(prefs.Save());
    }
    // The fixed seed repeats the same delays in each run, though the point a child has reached
    // when it is killed still depends on scheduling.
    std::mt19937 rng(20240601);
    std::uniform_int_distribution<int> delayUs(0, 15000);
    int last = 0;
    for (int round = 0; round < 25; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // If the test process itself dies, the kernel kills the child too, so no saving loop
            // is left running.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            Preferences prefs(dir.Path());
            for (int i = 0; i < 1000000; ++i) {
                // Counting starts from the value loaded from the file, so the numbers go up across
                // the rounds and a step back would show that a finished save was lost.
                const int next = prefs.GetInt("a") + 1;
                prefs.SetInt("a", next);
                prefs.SetInt("b", next);
                prefs.Save();
            }
            // _exit skips static destructors and exit handlers, which in the child are copies of
            // the test runner's own.
            _exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        kill(child, SIGKILL);
        int status = 0;
        // Waiting makes sure that the child is really gone before the file is read, and clears up
        // its process entry.
        waitpid(child, &status, 0);

        SCOPED_TRACE("round " + std::to_string(round));
        // With exceptions turned off, bad text gives a discarded value. That is not an object, so
        // the next check fails and prints the file.
        const nlohmann::json json = nlohmann::json::parse(ReadText(PrefsFile(dir)), nullptr, false);
        ASSERT_TRUE(json.is_object()) << ReadText(PrefsFile(dir));
        // The two fallbacks differ on purpose: if both keys were missing, equal fallbacks would
        // make the comparison pass.
        const int a = json.value("a", -1);
        EXPECT_EQ(json.value("b", -2), a);
        EXPECT_GE(a, last);
        last = a;
        LogCapture log;
        Preferences reloaded(dir.Path());
        // Loaded, and not restored from the backup, with an empty log: at no moment of a save may
        // prefs.json be missing or incomplete.
        EXPECT_EQ(reloaded.LoadResult(), PrefsLoad::Loaded);
        EXPECT_TRUE(log.Lines().empty());
    }
    // Keeps the test from passing idly: had no child finished a save, the checks above would have
    // seen nothing but the initial 0.
    EXPECT_GT(last, 0) << "the children never completed a save";
}

TEST(Preferences, UnreadableFileIsSetAsideAndTheBackupOrDefaultsUsed) {
    struct Case {
        const char* what;
        const char* main;    // null: no prefs.json
        const char* backup;  // null: no backup
        PrefsLoad result;
        int level;           // -1: no "level" key
    };
    // One bad value condemns the whole file, not just its key: "three", 2.5 and 4294967296, which
    // is 2^32 and too large for a 32-bit int, are all treated like torn text. A backup that is
    // itself unreadable leaves the defaults.
    const Case cases[] = {
        {"torn write", R"({"level": 3, "Curr)", R"({"level": 2})", PrefsLoad::RestoredFromBackup, 2},
        {"empty file", "", nullptr, PrefsLoad::ResetToDefaults, -1},
        {"not an object", "[1, 2]", "garbage", PrefsLoad::ResetToDefaults, -1},
        {"text value", R"({"level": "three"})", R"({"level": 2})", PrefsLoad::RestoredFromBackup, 2},
        {"fraction", R"({"level": 2.5})", R"({"level": 2})", PrefsLoad::RestoredFromBackup, 2},
        {"out of range", R"({"level": 4294967296})", nullptr, PrefsLoad::ResetToDefaults, -1},
        {"missing, backup left", nullptr, R"({"level": 5})", PrefsLoad::RestoredFromBackup, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        if (c.main) WriteText(PrefsFile(dir), c.main);
        if (c.backup) WriteText(BackupFile(dir), c.backup);
        LogCapture log;
        Preferences prefs(dir.Path());
        EXPECT_EQ(prefs.LoadResult(), c.result);
        EXPECT_EQ(prefs.GetInt("level", -1), c.level);
        // One warning covers the whole recovery, even where both the file and its backup are bad.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
        EXPECT_TRUE(log.Contains("prefs.json"));
        const fs::path aside = dir.Path() / "prefs.json.corrupt-1";
        // This tests the pointer, not the text, so the empty file counts as present and must be
        // set aside as well.
        if (c.main) {
            EXPECT_EQ(ReadText(aside), c.main);  // kept, byte for byte
            EXPECT_TRUE(log.Contains("prefs.json.corrupt-1"));
        } else {
            EXPECT_FALSE(fs::exists(aside));
        }
        // The next save writes a good file again, without any other change.
        EXPECT_TRUE(prefs.HasUnsavedChanges());
        ASSERT_TRUE(prefs.Save());
        log.Clear();
        // A second load without a warning shows that the damage was repaired on disk and is not
        // met again at the next start.
        EXPECT_EQ(Preferences(dir.Path()).LoadResult(), PrefsLoad::Loaded);
        EXPECT_TRUE(log.Lines().empty());
    }
}

// What sits at prefs.json is not a readable regular file: each is the unreadable case above, never a hang,
// a crash or gigabytes read.
TEST(Preferences, AnythingButAReadableRegularFileIsUnreadable) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& prefs, FaultyFiles&)> plant;
        bool backup;  // a good backup {"level": 2} beside it
        const char* message;
    };
    // Reading /dev/zero would never end, and opening a FIFO that has no writer would block, so the
    // file type must be checked before the contents are read. The 1.5 GB file is made by resizing
    // an empty one, so the test does not have to write that much data.
    const Case cases[] = {
        {"read error", [](const fs::path& p, FaultyFiles& f) { WriteText(p, R"({"level": 7})"); f.FailReads(1); }, true,
         "cannot be read (Input/output error)"},
        {"a folder", [](const fs::path& p, FaultyFiles&) { fs::create_directory(p); }, true, "is a directory"},
        {"a link to a device", [](const fs::path& p, FaultyFiles&) { fs::create_symlink("/dev/zero", p); }, false,
         "is not a regular file"},
        {"a FIFO", [](const fs::path& p, FaultyFiles&) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, false,
         "is not a regular file"},
        {"1.5 GB", [](const fs::path& p, FaultyFiles&) { WriteText(p, ""); fs::resize_file(p, 1536ull << 20); }, true,
         "is larger than 1 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // The fault object exists before anything is planted, since a case may arm it. The single
        // read failure is used up by prefs.json, so the backup behind it still reads well.
        FaultyFiles faults;
        if (c.backup) WriteText(BackupFile(dir), R"({"level": 2})");
        c.plant(PrefsFile(dir), faults);
        LogCapture log;
        Preferences prefs(dir.Path());
        EXPECT_EQ(prefs.LoadResult(), c.backup ? PrefsLoad::RestoredFromBackup : PrefsLoad::ResetToDefaults);
        EXPECT_EQ(prefs.GetInt("level", -1), c.backup ? 2 : -1);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
        EXPECT_TRUE(log.Contains(c.message)) << log.Lines()[0].text;
        // Moving the entry aside works for folders, links and FIFOs too, since it does not need
        // their contents.
        EXPECT_TRUE(log.Contains("kept it as prefs.json.corrupt-1")) << log.Lines()[0].text;
        // The next save puts a good file in its place.
        ASSERT_TRUE(prefs.Save());
        EXPECT_EQ(Preferences(dir.Path()).LoadResult(), PrefsLoad::Loaded);
    }
}

// Whatever was planted at the names a save writes, the save writes only its own files in the folder.
TEST(Preferences, SaveNeverWritesThroughPlantedLinks) {
    TempDir dir;
    const fs::path outside = dir.Path() / "outside";
    fs::create_directory(dir.Path() / "data");
    const fs::path data = dir.Path() / "data";
    WriteText(outside, "precious");
    // Both names are links to the same outside file, so writing through either one would destroy
    // "precious".
    fs::create_symlink(outside, data / "prefs.json.tmp");
    fs::create_symlink(outside, data / "prefs.json.bak.tmp");
    Preferences prefs(data);
    prefs.SetInt("level", 2);
    ASSERT_TRUE(prefs.Save());
    // The second save is needed to reach the backup path, as the first finds no earlier prefs.json
    // to keep.
    prefs.SetInt("level", 3);
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(ReadText(outside), "precious");
    // symlink_status looks at the entry itself, so a link at prefs.json would be seen as a link
    // and not as its target.
    EXPECT_EQ(fs::symlink_status(data / "prefs.json").type(), fs::file_type::regular);
    EXPECT_EQ(nlohmann::json::parse(ReadText(data / "prefs.json"))["level"], 3);
    // Asking about the entry itself also finds a link whose target is gone, which a plain exists
    // call would miss.
    EXPECT_FALSE(fs::exists(fs::symlink_status(data / "prefs.json.tmp")));
}

// A backup that cannot be replaced costs the backup, not the save; nothing is left behind.
TEST(Preferences, BackupThatCannotBeReplacedStillSavesThePrimary) {
    TempDir dir;
    WriteText(PrefsFile(dir), R"({"level": 1})");
    // A folder at the backup's name cannot be replaced by renaming a file over it, so each backup
    // attempt fails.
    fs::create_directory(BackupFile(dir));
    Preferences prefs(dir.Path());
    LogCapture log;
    for (int level = 2; level <= 4; ++level) {
        prefs.SetInt("level", level);
        EXPECT_TRUE(prefs.Save());
    }
    EXPECT_EQ(nlohmann::json::parse(ReadText(PrefsFile(dir)))["level"], 4);
    // Three saves meet the same obstacle but log it once, and as a warning, since the values
    // themselves were stored.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    EXPECT_TRUE(log.Contains("Move 'prefs.json.bak' out of the way")) << log.Lines()[0].text;
    // The advice has to fit the cause: the folder accepts files, so a hint about write permission
    // would mislead.
    EXPECT_FALSE(log.Contains("writable"));
    EXPECT_FALSE(fs::exists(dir.Path() / "prefs.json.bak.tmp"));
    EXPECT_FALSE(fs::exists(dir.Path() / "prefs.json.tmp"));
}

// A full disk cuts the new file short: the save fails and the old file stays whole.
TEST(Preferences, ShortWriteLeavesTheStoredFileWhole) {
    TempDir dir;
    {
        Preferences prefs(dir.Path());
        prefs.SetInt("level", 5);
        ASSERT_TRUE(prefs.Save());
    }
    Preferences prefs(dir.Path());
    FaultyFiles faults;
    // Six bytes cannot hold even the shortest form of {"level":6}, which takes 11, so the new file
    // is certain to be cut short.
    faults.LimitWrites(6);
    LogCapture log;
    prefs.SetInt("level", 6);
    EXPECT_FALSE(prefs.Save());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No space left on device"));
    // StoredValues follows what is on disk and GetInt what is in memory, so after a failed save
    // they differ: 5 against 6.
    EXPECT_EQ(prefs.StoredValues().at("level"), 5);
    EXPECT_EQ(prefs.GetInt("level"), 6);
    EXPECT_EQ(nlohmann::json::parse(ReadText(PrefsFile(dir)))["level"], 5);
    EXPECT_FALSE(fs::exists(dir.Path() / "prefs.json.tmp"));
    faults.Heal();
    // The value is changed again before the retry, because a save with no change since the last
    // failure makes no new attempt.
    prefs.SetInt("level", 7);
    EXPECT_TRUE(prefs.Save());
    EXPECT_EQ(prefs.StoredValues().at("level"), 7);
}

// A second game on the same data folder reads but never writes, not even to set a bad file aside.
TEST(Preferences, ReadOnlyInstanceNeverWrites) {
    TempDir dir;
    WriteText(PrefsFile(dir), "garbage");
    WriteText(BackupFile(dir), R"({"level": 4})");
    LogCapture log;
    Preferences prefs(dir.Path(), PrefsAccess::ReadOnly);
    // The backup still supplies the values; read-only access rules out the repair on disk, not the
    // recovery in memory.
    EXPECT_EQ(prefs.GetInt("level"), 4);
    EXPECT_TRUE(log.Contains("left in place"));
    prefs.SetInt("level", 5);
    // Save reports failure instead of pretending, while the new value stays in this instance's
    // memory.
    EXPECT_FALSE(prefs.Save());
    EXPECT_EQ(ReadText(PrefsFile(dir)), "garbage");
    EXPECT_FALSE(fs::exists(dir.Path() / "prefs.json.corrupt-1"));
    EXPECT_FALSE(fs::exists(dir.Path() / "prefs.json.tmp"));
}

TEST(Preferences, SetAsideNeverOverwritesAnEarlierCorruptFile) {
    TempDir dir;
    WriteText(dir.Path() / "prefs.json.corrupt-1", "first");
    WriteText(PrefsFile(dir), "second");
    LogCapture log;
    Preferences prefs(dir.Path());
    EXPECT_EQ(ReadText(dir.Path() / "prefs.json.corrupt-1"), "first");
    // The number moves on to the next free one, so the evidence of an earlier fault is kept beside
    // the new one.
    EXPECT_EQ(ReadText(dir.Path() / "prefs.json.corrupt-2"), "second");
}

// chmod does not stop a privileged user (tests may run as root), so fall back to a folder that cannot
// exist: one below a regular file.
fs::path UnwritableFolder(const TempDir& dir) {
    fs::path folder = dir.Path() / "locked";
    fs::create_directory(folder);
    ::chmod(folder.c_str(), 0500);
    const fs::path probe = folder / "probe";
    // Opening the probe for writing tells whether the mode bits bind this user. If it succeeds
    // they do not, and a path below a regular file is returned instead, which fails for a
    // privileged user too.
    if (FILE* f = std::fopen(probe.c_str(), "w")) {
        std::fclose(f);
        fs::remove(probe);
        WriteText(dir.Path() / "plain-file", "");
        return dir.Path() / "plain-file" / "sub";
    }
    return folder;
}

TEST(Preferences, UnwritableFolderReportsOnceAndKeepsValuesInMemory) {
    TempDir dir;
    const fs::path folder = UnwritableFolder(dir);
    LogCapture log;
    Preferences prefs(folder);
    // Opening preferences in such a folder is silent; the complaint comes with the first save that
    // fails.
    EXPECT_TRUE(log.Lines().empty());
    prefs.SetInt("level", 2);
    EXPECT_FALSE(prefs.Save());
    EXPECT_FALSE(prefs.Save());  // no change since the failure: no new attempt
    prefs.SetInt("level", 3);
    // The new value triggers a real second attempt, which fails again without adding a log line.
    EXPECT_FALSE(prefs.Save());
    EXPECT_EQ(prefs.GetInt("level"), 3);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_TRUE(log.Contains(folder.string()));
    // The change stays pending after a failure, so a later save can still store it.
    EXPECT_TRUE(prefs.HasUnsavedChanges());
    // The "locked" folder exists whichever path the helper returned, so this call fits both cases.
    fs::permissions(dir.Path() / "locked", fs::perms::owner_all);
}

TEST(Preferences, InMemoryAndTheCurrentInstance) {
    // Without a folder there is nowhere to write: Save succeeds and clears the pending change
    // although no file is involved.
    Preferences memory;
    EXPECT_EQ(memory.LoadResult(), PrefsLoad::InMemory);
    EXPECT_FALSE(memory.IsPersistent());
    memory.SetInt("level", 9);
    EXPECT_TRUE(memory.Save());
    EXPECT_FALSE(memory.HasUnsavedChanges());

    World world;
    auto mine = std::make_shared<Preferences>();
    std::shared_ptr<Preferences> before = SetPreferences(world, mine);
    // There is a current instance even before one is installed, so the replaced one is not null.
    ASSERT_TRUE(before);
    Prefs().SetInt("level", 6);
    EXPECT_EQ(mine->GetInt("level"), 6);
    // Null installs a new empty instance and hands back the replaced one, so level 6 stays with
    // mine and does not leak into later tests.
    EXPECT_EQ(SetPreferences(world, nullptr), mine);
    EXPECT_FALSE(Prefs().HasKey("level"));  // a fresh in-memory instance
}

} // namespace
} // namespace engine
