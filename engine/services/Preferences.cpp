#include "engine/services/Preferences.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"
#include "engine/services/detail/CurrentInstance.h"

namespace engine {

namespace fs = std::filesystem;
using Values = std::map<std::string, int, std::less<>>;

namespace {

constexpr std::string_view kBackupSuffix = ".bak";

// The error_code form: a folder we may not list must not throw out of a constructor.
bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path p = file;
    p += std::string(suffix);
    return p;
}

// `what` is a literal so that nothing runs between the failing call and the read of errno.
std::string ErrnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Parses a preferences file; nullopt with the reason when it is missing, unreadable or not a flat object
// of integers (a torn write shows up here as bad JSON).
std::optional<Values> ReadValues(const fs::path& file, std::string& why) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "cannot be opened";
        return std::nullopt;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        why = "cannot be read";
        return std::nullopt;
    }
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
        if (Exists(aside)) continue;
        std::error_code ec;
        fs::rename(file, aside, ec);
        return ec ? fs::path() : aside;
    }
    return {};
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Writes `data` to `file` and flushes it to the disk; empty on success, else what failed.
std::string WriteDurably(const fs::path& file, std::string_view data) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return ErrnoText("cannot create the file");
    std::string error;
    if (!WriteAll(fd, data))
        error = ErrnoText("cannot write the file");
    else if (::fsync(fd) != 0)
        error = ErrnoText("cannot flush the file");
    if (::close(fd) != 0 && error.empty()) error = ErrnoText("cannot close the file");
    return error;
}

// Without this the renames could be lost on power failure even though the file data is on disk.
std::string SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return ErrnoText("cannot open the folder to flush it");
    std::string error;
    // Some file systems cannot sync a folder (EINVAL); their renames are as durable as they get.
    if (::fsync(fd) != 0 && errno != EINVAL) error = ErrnoText("cannot flush the folder");
    ::close(fd);
    return error;
}

// Points <file>.bak at the current file's contents, replacing the old backup in one rename so that some
// backup exists at every moment. A hard link costs no copy; a file system without links gets a copy.
std::string RefreshBackup(const fs::path& file) {
    if (!Exists(file)) return {};
    const fs::path backup = WithSuffix(file, kBackupSuffix);
    const fs::path staging = WithSuffix(backup, ".tmp");
    std::error_code ec;
    fs::remove(staging, ec);
    if (::link(file.c_str(), staging.c_str()) != 0) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream contents;
        contents << in.rdbuf();
        if (std::string error = WriteDurably(staging, contents.str()); !error.empty()) return error;
    }
    if (::rename(staging.c_str(), backup.c_str()) != 0) return ErrnoText("cannot replace the backup");
    return {};
}

std::string Serialize(const Values& values) {
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [key, value] : values) json[key] = value;
    return json.dump(2) + "\n";
}

} // namespace

Preferences::Preferences() = default;

Preferences::Preferences(fs::path dataDir) {
    if (dataDir.empty()) return;
    file_ = dataDir / kFileName;
    Load();
}

Preferences::~Preferences() {
    if (HasUnsavedChanges()) Save();
}

void Preferences::Load() {
    std::string why;
    const bool exists = Exists(file_);
    if (exists) {
        if (auto values = ReadValues(file_, why)) {
            values_ = std::move(*values);
            loadResult_ = PrefsLoad::Loaded;
            return;
        }
    }
    const fs::path backup = WithSuffix(file_, kBackupSuffix);
    std::string message = "Preferences: '" + file_.string() + "' ";
    if (exists) {
        message += why;
        const fs::path aside = SetAside(file_);
        message += aside.empty() ? "; it could not be moved aside" : "; kept it as " + aside.filename().string();
    } else {
        if (!Exists(backup)) {
            loadResult_ = PrefsLoad::Fresh;
            return;
        }
        message += "is missing";
    }
    std::string backupWhy;
    if (auto values = ReadValues(backup, backupWhy)) {
        values_ = std::move(*values);
        loadResult_ = PrefsLoad::RestoredFromBackup;
        message += "; restored the backup " + backup.filename().string();
    } else {
        loadResult_ = PrefsLoad::ResetToDefaults;
        message += Exists(backup) ? "; the backup " + backup.filename().string() + " " + backupWhy
                                  : std::string("; there is no backup");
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
        return true;
    }
    if (failedChanges_ == changes_) return false;

    const fs::path temp = WithSuffix(file_, ".tmp");
    std::string error = WriteDurably(temp, Serialize(values_));
    if (error.empty()) error = RefreshBackup(file_);
    if (error.empty() && ::rename(temp.c_str(), file_.c_str()) != 0)
        error = ErrnoText("cannot rename the new file into place");
    if (error.empty()) error = SyncFolder(file_.parent_path());
    if (!error.empty()) {
        std::error_code ec;
        fs::remove(temp, ec);
        failedChanges_ = changes_;
        if (!reportedWriteError_) {
            reportedWriteError_ = true;
            Log::Error("Preferences: cannot save to '" + file_.string() + "' (" + error +
                       "); progress is kept only until the game quits. Make the folder writable or pass --data-dir");
        }
        return false;
    }
    savedChanges_ = changes_;
    return true;
}

Preferences& Prefs() { return detail::CurrentInstance<Preferences>::Get(); }

std::shared_ptr<Preferences> SetCurrentPreferences(std::shared_ptr<Preferences> prefs) {
    return detail::CurrentInstance<Preferences>::Set(std::move(prefs));
}

} // namespace engine
