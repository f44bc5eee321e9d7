// The game in a browser page. main() mounts the data folder on the browser's persistent storage (IndexedDB)
// and loads it; then the game starts on the page's canvas and runs once per animation frame. Every write to
// the data folder (preferences, analytics lines) is followed by a sync of the storage. The page reads the
// game's state with topple_report(), the report headless runs print.
#include "app/common/GameApp.h"
#include "app/common/Options.h"
#include "engine/core/Log.h"
#include "engine/platform/WebWindow.h"
#include "engine/services/WebHaptics.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <memory>
#include <string>

namespace {

constexpr const char* kDataDir = "/data";
constexpr const char* kContentDir = "/content";

// The page's side: these functions are given by the page (index.html) and do nothing where it lacks them.
EM_JS(void, topple_page_failed, (const char* message), {
    if (Module.toppleFailed) Module.toppleFailed(UTF8ToString(message));
});
EM_JS(void, topple_page_first_frame, (), {
    if (Module.toppleFirstFrame) Module.toppleFirstFrame();
});

// IndexedDB behind the data folder: loaded once before the game starts, then written back after every
// write. Syncs never overlap; a write during a sync queues one more. Module.toppleStorage tells the page
// (and the browser test) whether everything written is stored.
EM_JS(void, topple_mount_storage, (const char* dir), {
    var path = UTF8ToString(dir);
    Module.toppleStorage = {loaded: false, syncing: false, queued: false, syncs: 0, error: null};
    try { FS.mkdir(path); } catch (e) {}
    FS.mount(IDBFS, {}, path);
    FS.syncfs(true, function(err) {
        var s = Module.toppleStorage;
        s.loaded = true;
        if (err) s.error = 'load: ' + err;
        Module._topple_start();
    });
});
EM_JS(void, topple_sync_storage, (), {
    var s = Module.toppleStorage;
    if (!s) return;
    if (s.syncing) { s.queued = true; return; }
    s.syncing = true;
    FS.syncfs(false, function(err) {
        s.syncing = false;
        s.syncs++;
        s.error = err ? 'save: ' + err : null;
        if (s.queued) { s.queued = false; _topple_sync_storage_again(); }
    });
});

struct WebGame {
    std::unique_ptr<app::GameApp> app;
    std::unique_ptr<engine::WebWindow> window;
    double lastFrameMs = -1;
    bool firstFrameShown = false;
};
WebGame* game = nullptr;
std::string report;

EM_BOOL AnimationFrame(double nowMs, void*) {
    WebGame& g = *game;
    // The first frame after a pause (a hidden page draws no frames) starts the clock again: no time jump.
    const bool paused = g.app->WindowPaused() || g.window->HiddenSincePump();
    const float dt = g.lastFrameMs < 0 || paused ? 0.0f : float((nowMs - g.lastFrameMs) / 1000.0);
    g.lastFrameMs = nowMs;
    if (!g.app->WindowedFrame(dt)) {
        // The game asked to quit: a page cannot close itself, so the last frame stays.
        g.app->DetachWindow();
        return EM_FALSE;
    }
    if (!g.firstFrameShown && !paused) {
        g.firstFrameShown = true;
        topple_page_first_frame();
    }
    return EM_TRUE;
}

} // namespace

extern "C" {

void topple_keep_dyncall(); // web/library.js

EMSCRIPTEN_KEEPALIVE void topple_sync_storage_again() { topple_sync_storage(); }

EMSCRIPTEN_KEEPALIVE void topple_start() {
    app::Options options;
    options.dataDir = kDataDir;
    options.contentDir = kContentDir;
    game = new WebGame;
    game->app = std::make_unique<app::GameApp>(options);
    std::string error;
    game->window = engine::WebWindow::Create({}, &error);
    if (!game->window) {
        topple_page_failed(error.c_str());
        return;
    }
    game->app->SetStorageWrittenHook([] { topple_sync_storage(); });
    game->app->SetDeviceHaptics(std::make_shared<engine::WebHaptics>());
    if (!game->app->Setup()) {
        topple_page_failed("The game's content could not be loaded (see the browser's console).");
        return;
    }
    game->app->SetLoadFailureHandler([](const std::string& message, bool fatal) {
        if (fatal) topple_page_failed(message.c_str());
        else engine::Log::Warning(message);
    });
    if (!game->app->AttachWindow(*game->window)) {
        topple_page_failed("This browser's WebGL2 cannot run the game's renderer.");
        return;
    }
    emscripten_request_animation_frame_loop(AnimationFrame, nullptr);
}

// The headless report of the running game, as JSON; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* topple_report() {
    if (!game || !game->app) return "null";
    nlohmann::json r = game->app->Report();
    // A hidden page runs no frames, so the game hears of it only when shown again; the page knows at once.
    if (game->window && game->window->PageHidden()) r["paused"] = true;
    report = r.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return report.c_str();
}

} // extern "C"

int main() {
    topple_keep_dyncall();
    topple_mount_storage(kDataDir);
    return 0; // the runtime stays alive: the game starts once the storage has loaded
}
