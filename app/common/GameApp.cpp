#include "app/common/GameApp.h"

#include "engine/render/Font.h"

#include "app/common/GameProbe.h"
#include "app/common/TimingBot.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputScript.h"
#include "engine/platform/SdlWindow.h"
#include "engine/platform/UiBridge.h"
#include "engine/render/Font.h"
#include "engine/services/Analytics.h"
#include "engine/services/DataDir.h"
#include "engine/services/Haptics.h"
#include "engine/services/Preferences.h"
#include "engine/services/SdlHaptics.h"
#include "src/presentation/GameAudio.h"
#include "src/presentation/HapticTypes.h"
#include "src/presentation/VibrationHandler.h"
#include "src/util/ScreenCaptureBehavior.h"

#include <SDL.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>

namespace app {

namespace {

// Headless runs keep every report for the run's report and still append them to analytics.jsonl.
class TeeAnalyticsSink final : public engine::AnalyticsSink {
public:
    TeeAnalyticsSink(std::shared_ptr<engine::AnalyticsSink> file, std::shared_ptr<engine::MemoryAnalyticsSink> memory)
        : file_(std::move(file)), memory_(std::move(memory)) {}
    void GameStarted(std::string level) override {
        if (file_) file_->GameStarted(level);
        memory_->GameStarted(std::move(level));
        Written();
    }
    void GameFinished(bool completed, int score, std::string level, engine::AnalyticsExtra extra) override {
        if (file_) file_->GameFinished(completed, score, level, extra);
        memory_->GameFinished(completed, score, std::move(level), std::move(extra));
        Written();
    }
    std::function<void()> written;  // after a line went to the file

private:
    void Written() {
        if (file_ && written) written();
    }

private:
    std::shared_ptr<engine::AnalyticsSink> file_;
    std::shared_ptr<engine::MemoryAnalyticsSink> memory_;
};

} // namespace

constexpr size_t kLogLines = 2000;
constexpr size_t kHapticPulses = 5000;

struct GameApp::State {
    Options options;
    std::filesystem::path dataDir;
    std::unique_ptr<engine::World> world;
    engine::Input input;
    std::optional<engine::ScriptedInputSource> script;
    std::unique_ptr<engine::DataDirLock> lock;  // held until the preferences' last save
    std::shared_ptr<engine::Preferences> prefs;
    std::shared_ptr<engine::MemoryAnalyticsSink> analytics = std::make_shared<engine::MemoryAnalyticsSink>();
    std::shared_ptr<engine::RecordingHaptics> haptics;
    std::shared_ptr<engine::AudioDevice> audio;  // shared with the world it is installed into
    std::vector<engine::LogLine> log;
    size_t logDropped = 0;
    std::vector<int> hapticKinds;  // in order, bounded like the log
    size_t hapticsDropped = 0;
    int logSink = 0;
    uint64_t frames = 0;
    double heldReleaseUntil = -1;  // the held finger lifts until this game time after a scene load
    bool fingerDown = false;
    bool tapPending = false;
    engine::Vec2 tapAt{0, 0};
    std::unique_ptr<GameProbe> probe;
    std::unique_ptr<TimingBot> bot;
    std::string recorded;  // the finger moves of --hold and --bot, as input script lines
    std::shared_ptr<TeeAnalyticsSink> analyticsTee;
    std::function<void()> storageWritten;
    bool windowed = false;  // a window is attached
    std::shared_ptr<engine::HapticsBackend> deviceHaptics;  // the platform's, instead of SDL's rumble
};

GameApp::GameApp(Options options) : s_(std::make_unique<State>()) {
    s_->options = std::move(options);
    // Every line of a short run; a long run keeps its first lines and then only warnings and errors, so
    // the record cannot grow without bound.
    s_->logSink = engine::Log::AddSink([this](const engine::LogLine& line) {
        auto& log = s_->log;
        if (log.size() < kLogLines || (line.level != engine::LogLevel::Info && log.size() < 2 * kLogLines))
            log.push_back(line);
        else
            ++s_->logDropped;
    });
}

GameApp::~GameApp() {
    if (s_->prefs) s_->prefs->Save();
    if (s_->world) game::ScreenCaptureBehavior::SetWriter(*s_->world, nullptr);  // it draws through the probe
    s_->probe.reset();
    s_->world.reset();
    engine::Log::RemoveSink(s_->logSink);
}

const Options& GameApp::options() const { return s_->options; }
GameApp::State& GameApp::state() { return *s_; }
GameProbe& GameApp::Probe() { return *s_->probe; }

bool GameApp::Setup() {
    State& s = *s_;
    const Options& o = s.options;
    if (o.seed) engine::DefaultRandom().Seed(*o.seed);
    // The font bakes while the content loads and the window opens; the first frame draws text.
    if (!o.headless || !o.renderFile.empty()) engine::Font::PreloadDefault();

    // The run's services and input belong to its world, so the world comes first.
    s.world = std::make_unique<engine::World>();

    // The data folder: without one the game still runs, keeping preferences in memory.
    auto dir = engine::ResolveDataDir(o.dataDir);
    bool saving = true;
    if (dir.ok()) {
        s.dataDir = dir.dir;
        // A second game on the same folder would have its renames and the first one's cross; it reads the
        // folder and stores nothing. (Any other lock failure leaves the saves to report their own faults.)
        s.lock = std::make_unique<engine::DataDirLock>(s.dataDir);
        saving = !s.lock->HeldElsewhere();
        if (!saving)
            engine::Log::Warning("Data folder: " + s.lock->Error() +
                                 "; this one runs with saving off (progress, settings and reports are not stored)");
        s.prefs = std::make_shared<engine::Preferences>(
            s.dataDir, saving ? engine::PrefsAccess::ReadWrite : engine::PrefsAccess::ReadOnly);
    } else {
        engine::Log::Error(dir.error + "; progress will not be saved this run");
        s.prefs = std::make_shared<engine::Preferences>();
    }
    engine::SetPreferences(*s.world, s.prefs);
    std::shared_ptr<engine::AnalyticsSink> file;
    if (!s.dataDir.empty() && saving) file = std::make_shared<engine::FileAnalyticsSink>(s.dataDir);
    s.analyticsTee = std::make_shared<TeeAnalyticsSink>(file, s.analytics);
    s.analyticsTee->written = s.storageWritten;
    engine::SetAnalyticsSink(*s.world, s.analyticsTee);

    if (o.headless) {
        s.haptics = std::make_shared<engine::RecordingHaptics>();
        engine::CurrentHaptics().SetBackend(s.haptics);
    } else {
        engine::CurrentHaptics().SetBackend(s.deviceHaptics ? s.deviceHaptics : engine::OpenDeviceHaptics());
    }
    game::VibrationHandler::ApplyStoredSetting();
    s.audio = std::make_shared<engine::AudioDevice>(engine::AudioDeviceSettings{.headless = o.headless});
    game::SetAudioDevice(*s.world, s.audio);

    if (!o.inputFile.empty()) {
        auto parsed = engine::InputScript::LoadFile(o.inputFile);
        if (!parsed.Ok()) {
            engine::Log::Error("Bad input script, nothing was run: " + parsed.ErrorText());
            return false;
        }
        s.script.emplace(parsed.script);
    }

    s.input.SetScreenSize(float(o.width), float(o.height));
    engine::SetInput(*s.world, &s.input);
    s.world->pollInput = [this] { PollHeadlessInput(); };
    s.probe = std::make_unique<GameProbe>(*s.world, s.audio.get());
    if (o.bot || o.autoplay) s.bot = std::make_unique<TimingBot>(*s.world, o.dt, o.reaction);
    if (o.headless) {
        // The F key saves what the screen shows, drawn offscreen at the run's screen size.
        game::ScreenCaptureBehavior::SetWriter(*s.world, [this](const std::filesystem::path& file) {
            return s_->probe->RenderToPng(file.string(), s_->options.width, s_->options.height);
        });
    }
    s.world->Scenes().SetOnSceneLoaded([this](const std::string&) {
        // A player lifts and presses again after a load, so the start control sees a fresh press.
        s_->heldReleaseUntil = s_->world->time().time + 0.2;
    });
    std::string contentDir = o.contentDir.empty() ? std::string(TOPPLE_CONTENT_DIR) : o.contentDir;
    return s.probe->LoadContent(contentDir, o);
}

void GameApp::PollHeadlessInput() {
    State& s = *s_;
    const Options& o = s.options;
    s.input.BeginFrame();
    double t = s.world->time().time;
    if (s.script) s.script->Feed(s.input, float(t), s.options.dt);
    // The bot watches every frame, also those where it is not asked to fire.
    const bool botHold = s.bot && s.bot->WantHold();
    if (o.hold || o.bot) {
        bool inWindow = o.bot ? botHold : t + 1e-6 >= o.holdFrom && (o.holdTo < 0 || t < o.holdTo);
        bool want = inWindow && t + 1e-6 >= s.heldReleaseUntil;
        engine::Vec2 centre{o.width * 0.5f, o.height * 0.5f};
        char line[64];
        if (want != s.fingerDown) {
            std::snprintf(line, sizeof line, want ? "%.4f down 50%% 50%%\n" : "%.4f up\n", t);
            s.recorded += line;
        }
        if (want && !s.fingerDown) s.input.FingerDown(0, centre);
        if (!want && s.fingerDown) s.input.FingerUp(0, centre);
        s.fingerDown = want;
    }
    if (o.autoplay) {
        GameProbe::PlayerMove move = s.probe->Autoplay(float(o.width), float(o.height), botHold);
        engine::Vec2 centre{o.width * 0.5f, o.height * 0.5f};
        bool want = move.hold && t + 1e-6 >= s.heldReleaseUntil;
        if (s.tapPending) {  // a tap lifts on the frame after it went down
            s.input.FingerUp(0, s.tapAt);
            s.tapPending = false;
        } else if (move.tap) {
            if (s.fingerDown) s.input.FingerUp(0, centre);
            s.fingerDown = false;
            s.tapAt = {move.tapX, move.tapY};
            s.input.FingerDown(0, s.tapAt);
            s.tapPending = true;
        } else {
            if (want && !s.fingerDown) s.input.FingerDown(0, centre);
            if (!want && s.fingerDown) s.input.FingerUp(0, centre);
            s.fingerDown = want;
        }
    }
    engine::FeedUiFromInput(s.input);
}

void GameApp::Frame() {
    State& s = *s_;
    s.world->RunFrame(s.options.dt);
    ++s.frames;
    s.probe->AfterFrame();
    engine::CurrentHaptics().Update();
    if (s.haptics && !s.haptics->Events().empty()) {
        for (const auto& e : s.haptics->Events()) {
            if (s.hapticKinds.size() < kHapticPulses) s.hapticKinds.push_back(e.kind);
            else ++s.hapticsDropped;
        }
        s.haptics->Clear();
    }
    SaveProgress();
}

double GameApp::TimeLimit() const {
    const Options& o = s_->options;
    // A count of levels ends the run itself; the bound only stops a run that stalls.
    if (o.levels > 0 && !o.secondsGiven) return double(o.levels) * kSecondsPerLevelBound;
    return o.seconds;
}

bool GameApp::Finished() const {
    const State& s = *s_;
    if (s.world->QuitRequested()) return true;
    // A scene that failed to load leaves nothing to play: the run ends at once (and exits non-zero).
    if (s.world->Scenes().LastLoadFailed()) return true;
    if (s.world->time().time + 1e-6 >= TimeLimit()) return true;
    if (s.options.autoplay) return s.options.levels > 0 && s.probe->LevelsPlayed() >= s.options.levels && s.probe->LevelDecided();
    // A bot run ends once its level has been decided and the outcome has been stored.
    return s.options.level && !s.options.secondsGiven && s.probe->LevelDecided();
}

nlohmann::json GameApp::Report() const {
    const State& s = *s_;
    nlohmann::json r;
    r["scene"] = s.world->Scenes().ActiveSceneName();
    r["frames"] = s.frames;
    r["gameSeconds"] = s.world->time().time;
    if (s.windowed) r["paused"] = s.probe->WindowPaused();
    s.probe->AddToReport(r);
    auto& log = r["log"] = nlohmann::json::array();
    for (const auto& l : s.log) log.push_back({{"level", std::string(engine::LogLevelName(l.level))}, {"text", l.text}});
    auto& reports = r["analytics"] = nlohmann::json::array();
    for (const auto& a : s.analytics->Reports()) {
        bool finished = a.kind == engine::AnalyticsReport::Kind::GameFinished;
        nlohmann::json j{{"event", finished ? "game_finished" : "game_started"}, {"level", a.level}};
        if (finished) {
            j["completed"] = a.completed;
            j["score"] = a.score;
            j["extra"] = a.extra;
        }
        reports.push_back(std::move(j));
    }
    if (s.haptics) {
        auto& pulses = r["haptics"] = nlohmann::json::array();
        for (int kind : s.hapticKinds) pulses.push_back(std::string(game::HapticTypeName(kind)));
        if (s.hapticsDropped) r["hapticsDropped"] = s.hapticsDropped;
    }
    if (s.logDropped) r["logDropped"] = s.logDropped;
    auto& sounds = r["sounds"] = nlohmann::json::array();
    if (s.audio)
        for (const auto& p : s.audio->Played()) sounds.push_back(p.name);
    // What is stored, and apart from it what a failed or refused save left only in memory.
    auto& prefs = r["preferences"] = nlohmann::json::object();
    for (const auto& [key, value] : s.prefs->StoredValues()) prefs[key] = value;
    if (s.prefs->HasUnsavedChanges()) {
        auto& pending = r["pendingPreferences"] = nlohmann::json::object();
        for (const auto& [key, value] : s.prefs->Values()) pending[key] = value;
    }
    return r;
}

int GameApp::LevelsPlayed() const { return s_->probe->LevelsPlayed(); }

std::string GameApp::RecordedInput() const {
    const State& s = *s_;
    std::string text = "# The finger of a headless run";
    if (s.options.level) text += " of level " + std::to_string(*s.options.level);
    char dt[32];
    std::snprintf(dt, sizeof dt, "%.9g", s.options.dt);
    text += std::string(s.options.bot ? ", moved by the timing bot" : ", held") + "; frame time " + dt +
            " s, the default seed.\n";
    text += s.recorded;
    if (s.fingerDown) {
        char line[32];
        std::snprintf(line, sizeof line, "%.4f up\n", s.world->time().time);
        text += line;
    }
    return text;
}
double GameApp::GameSeconds() const { return s_->world->time().time; }

int GameApp::Run() { return s_->options.headless ? RunHeadless() : RunWindowed(); }

int GameApp::RunHeadless() {
    State& s = *s_;
    while (!Finished()) Frame();
    if (!s.options.renderFile.empty() && !s.probe->RenderToPng(s.options.renderFile, s.options.width, s.options.height)) return 1;
    if (!s.options.recordFile.empty()) {
        std::ofstream out(s.options.recordFile);
        out << RecordedInput();
        if (!out) {
            std::fprintf(stderr, "topple: cannot write the input script to %s\n", s.options.recordFile.c_str());
            return 1;
        }
    }
    // Names and log lines may carry bytes that are not UTF-8 (a file name, say); replace them, never abort.
    std::string text = Report().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (s.options.reportFile.empty()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    } else {
        std::ofstream out(s.options.reportFile);
        out << text;
        if (!out) {
            std::fprintf(stderr, "topple: cannot write the report to %s\n", s.options.reportFile.c_str());
            return 1;
        }
    }
    return s.world->Scenes().LastLoadFailed() ? 1 : 0;
}

bool GameApp::AttachWindow(engine::Window& window) {
    s_->windowed = s_->probe->AttachWindow(window, s_->input);
    return s_->windowed;
}

bool GameApp::WindowedFrame(float realSeconds) {
    const bool ran = !s_->probe->WindowPaused();
    bool going = s_->probe->WindowedFrame(realSeconds);
    if (ran) {
        ++s_->frames;
        s_->probe->AfterFrame();
    }
    engine::CurrentHaptics().Update();
    SaveProgress();
    return going;
}

bool GameApp::WindowPaused() const { return s_->probe->WindowPaused(); }
int GameApp::WindowExitCode() const { return s_->probe->WindowExitCode(); }

void GameApp::SetLoadFailureHandler(std::function<void(const std::string& message, bool fatal)> handler) {
    s_->probe->showLoadFailure = std::move(handler);
}

void GameApp::DetachWindow() {
    s_->probe->DetachWindow();
    s_->windowed = false;
    SaveProgress();
}

void GameApp::SetDeviceHaptics(std::shared_ptr<engine::HapticsBackend> backend) { s_->deviceHaptics = std::move(backend); }

void GameApp::SetStorageWrittenHook(std::function<void()> hook) {
    s_->storageWritten = hook;
    if (s_->analyticsTee) s_->analyticsTee->written = std::move(hook);
}

void GameApp::SaveProgress() {
    State& s = *s_;
    const bool changed = s.prefs->HasUnsavedChanges();
    if (s.prefs->Save() && changed && s.prefs->IsPersistent() && s.storageWritten) s.storageWritten();
}

int GameApp::RunWindowed() {
    const Options& o = s_->options;
    std::string error;
    auto window = engine::SdlWindow::Create({.title = "Topple", .width = o.width, .height = o.height}, &error);
    if (!window) {
        std::fprintf(stderr, "topple: cannot open a window: %s\n", error.c_str());
        return 1;
    }
    if (!AttachWindow(*window)) return 1;
    Uint64 last = SDL_GetPerformanceCounter();
    const double frequency = double(SDL_GetPerformanceFrequency());
    SetLoadFailureHandler([&](const std::string& message, bool) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Topple", message.c_str(), window->Handle());
        last = SDL_GetPerformanceCounter();  // the time the message stood is not a frame's
    });
    for (;;) {
        const bool paused = WindowPaused();
        const Uint64 now = SDL_GetPerformanceCounter();
        const float dt = float(double(now - last) / frequency);
        last = now;
        if (!WindowedFrame(dt)) break;
        if (last != now) continue;  // a message stood
        if (paused) {
            // A pause is not counted as a frame's time.
            SDL_Delay(30);
            last = SDL_GetPerformanceCounter();
            continue;
        }
        // Where vsync is unavailable, pace frames at about 60 a second instead of spinning a core.
        const double spent = double(SDL_GetPerformanceCounter() - now) / frequency;
        if (spent < 1.0 / 60 - 0.002) SDL_Delay(Uint32((1.0 / 60 - spent) * 1000));
    }
    SetLoadFailureHandler(nullptr);
    DetachWindow();
    return s_->probe->WindowExitCode();
}

} // namespace app
