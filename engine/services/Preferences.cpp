#include "engine/services/Preferences.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/services/detail/CurrentInstance.h"

namespace engine {

namespace fs = std::filesystem;
using Values = std::map<std::string, int, std::less<>>;

namespace {

constexpr std::string_view kBackupSuffix = ".bak";

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path p = file;
    p += std::string(suffix);
    return p;
}

// `what` is a literal so that nothing runs between the failing call and the read of errno.
std::string ErrnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Parses a preferences file; nullopt with the reason when it is missing, unreadable or not a flat object
// of integers (a torn write shows up here as bad JSON). `missing` tells "nothing there" from the rest.
std::optional<Values> ReadValues(const fs::path& file, std::string& why, bool& missing) {
    FileText read = ReadRegularFile(file, Preferences::kMaxFileBytes);
    missing = read.fault == FileFault::Missing;
    if (!read.ok()) {
        why = read.error;
        return std::nullopt;
    }
    const std::string& text = read.text;
    nlohmann::json json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) {
        why = text.empty() ? "is empty" : "is not valid JSON";
        return std::nullopt;
    }
    if (!json.is_object()) {
        why = "does not hold a JSON object";
        return std::nullopt;
    }
    Values values;
    for (const auto& [key, value] : json.items()) {
        const bool fits = (value.is_number_unsigned() && value.get<std::uint64_t>() <= INT_MAX) ||
                          (value.is_number_integer() && !value.is_number_unsigned() &&
                           value.get<std::int64_t>() >= INT_MIN && value.get<std::int64_t>() <= INT_MAX);
        if (!fits) {
            why = "has a value for \"" + key + "\" that is not an integer";
            return std::nullopt;
        }
        values[key] = value.get<int>();
    }
    return values;
}

// Renames a bad file to <file>.corrupt-<n> with the first free n; returns the new name, or empty.
fs::path SetAside(const fs::path& file) {
    for (int n = 1; n < 1000; ++n) {
        fs::path aside = WithSuffix(file, ".corrupt-" + std::to_string(n));
        std::error_code ec;
        if (fs::symlink_status(aside, ec).type() != fs::file_type::not_found) continue;
        fs::rename(file, aside, ec);
        return ec ? fs::path() : aside;
    }
    return {};
}

// Writes `data` to a new `file` and flushes it to the disk; empty on success, else what failed. The file
// is created exclusively without following links: whatever sits at its name (a temporary left by a crash,
// or a link planted to make the save write elsewhere) is removed first, never written through.
std::string WriteDurably(const fs::path& file, std::string_view data) {
    int fd = CreateExclusive(file);
    if (fd < 0 && errno == EEXIST && ::unlink(file.c_str()) == 0) fd = CreateExclusive(file);
    if (fd < 0) return ErrnoText("cannot create the file");
    std::string error;
    if (WriteFully(fd, data.data(), data.size()) != data.size())
        error = ErrnoText("cannot write the file");
    else if (FileCalls().fsync(fd) != 0)
        error = ErrnoText("cannot flush the file");
    if (::close(fd) != 0 && error.empty()) error = ErrnoText("cannot close the file");
    if (!error.empty()) ::unlink(file.c_str());
    return error;
}

// Without this the renames could be lost on power failure even though the file data is on disk.
std::string SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return ErrnoText("cannot open the folder to flush it");
    std::string error;
    // Some file systems cannot sync a folder (EINVAL); their renames are as durable as they get.
    if (FileCalls().fsync(fd) != 0 && errno != EINVAL) error = ErrnoText("cannot flush the folder");
    ::close(fd);
    return error;
}

// Points <file>.bak at the current file's contents, replacing the old backup in one rename so that some
// backup exists at every moment. A hard link costs no copy; a file system without links gets a copy.
// Nothing is left behind when it fails.
std::string RefreshBackup(const fs::path& file) {
    std::error_code ec;
    if (fs::symlink_status(file, ec).type() != fs::file_type::regular) return {};
    const fs::path backup = WithSuffix(file, kBackupSuffix);
    const fs::path staging = WithSuffix(backup, ".tmp");
    ::unlink(staging.c_str());
    if (::link(file.c_str(), staging.c_str()) != 0) {
        FileText current = ReadRegularFile(file, Preferences::kMaxFileBytes);
        if (!current.ok()) return "the current file " + current.error;
        if (std::string error = WriteDurably(staging, current.text); !error.empty()) return error;
    }
    if (::rename(staging.c_str(), backup.c_str()) != 0) {
        std::string error = ErrnoText("cannot replace it");
        ::unlink(staging.c_str());
        return error;
    }
    return {};
}

std::string Serialize(const Values& values) {
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [key, value] : values) json[key] = value;
    return json.dump(2) + "\n";
}

} // namespace

Preferences::Preferences() = default;

Preferences::Preferences(fs::path dataDir, PrefsAccess access) : access_(access) {
    if (dataDir.empty()) return;
    file_ = dataDir / kFileName;
    Load();
}

Preferences::~Preferences() {
    if (HasUnsavedChanges()) Save();
}

void Preferences::Load() {
    std::string why;
    bool missing = false;
    if (auto values = ReadValues(file_, why, missing)) {
        values_ = std::move(*values);
        stored_ = values_;
        loadResult_ = PrefsLoad::Loaded;
        return;
    }
    const fs::path backup = WithSuffix(file_, kBackupSuffix);
    std::string message = "Preferences: '" + file_.string() + "' ";
    std::string backupWhy;
    bool backupMissing = false;
    std::optional<std::map<std::string, int, std::less<>>> restored = ReadValues(backup, backupWhy, backupMissing);
    if (missing) {
        if (backupMissing) {
            loadResult_ = PrefsLoad::Fresh;
            return;
        }
        message += "is missing";
    } else {
        message += why;
        if (IsReadOnly()) {
            message += "; left in place";
        } else {
            const fs::path aside = SetAside(file_);
            message += aside.empty() ? "; it could not be moved aside" : "; kept it as " + aside.filename().string();
        }
    }
    if (restored) {
        values_ = std::move(*restored);
        loadResult_ = PrefsLoad::RestoredFromBackup;
        message += "; restored the backup " + backup.filename().string();
    } else {
        loadResult_ = PrefsLoad::ResetToDefaults;
        message += backupMissing ? std::string("; there is no backup")
                                 : "; the backup " + backup.filename().string() + " " + backupWhy;
        message += ", so the defaults are used";
    }
    Log::Warning(message);
    // Write prefs.json again at the next save, even if nothing else changes.
    Changed();
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void Preferences::SetInt(std::string_view key, int value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), value);
    } else if (it->second != value) {
        it->second = value;
    } else {
        return;
    }
    Changed();
}

bool Preferences::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Preferences::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    Changed();
}

void Preferences::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    Changed();
}

bool Preferences::Save() {
    if (!HasUnsavedChanges()) return true;
    if (!IsPersistent()) {
        savedChanges_ = changes_;
        stored_ = values_;
        return true;
    }
    if (IsReadOnly() || failedChanges_ == changes_) return false;

    const fs::path temp = WithSuffix(file_, ".tmp");
    std::string error = WriteDurably(temp, Serialize(values_));
    if (error.empty()) {
        // A backup that cannot be refreshed costs only the backup: the new values still go into place.
        if (std::string backupError = RefreshBackup(file_); !backupError.empty() && !reportedBackupError_) {
            reportedBackupError_ = true;
            const fs::path backup = WithSuffix(file_, kBackupSuffix);
            Log::Warning("Preferences: cannot refresh the backup '" + backup.string() + "' (" + backupError +
                         "); saving without a fresh backup. Move '" + backup.filename().string() + "' out of the way");
        }
        if (::rename(temp.c_str(), file_.c_str()) != 0) error = ErrnoText("cannot rename the new file into place");
    }
    if (error.empty()) error = SyncFolder(file_.parent_path());
    if (!error.empty()) {
        ::unlink(temp.c_str());
        failedChanges_ = changes_;
        if (!reportedWriteError_) {
            reportedWriteError_ = true;
            Log::Error("Preferences: cannot save to '" + file_.string() + "' (" + error +
                       "); progress is kept only until the game quits. Make the folder writable or pass --data-dir");
        }
        return false;
    }
    savedChanges_ = changes_;
    stored_ = values_;
    return true;
}

Preferences& Prefs() { return detail::CurrentInstance<Preferences>::Get(); }

std::shared_ptr<Preferences> SetPreferences(World& world, std::shared_ptr<Preferences> prefs) {
    return detail::CurrentInstance<Preferences>::Set(world, std::move(prefs));
}

} // namespace engine
