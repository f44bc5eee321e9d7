#include "engine/audio/AudioDevice.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Sets SDL_AUDIODRIVER for one test and puts the old value back.
class AudioDriver {
public:
    explicit AudioDriver(const char* name) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (old_)
            setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

private:
    std::optional<std::string> old_;
};

std::shared_ptr<const AudioClip> Tone(int frames) {
    return std::make_shared<AudioClip>("tone", std::vector<float>(static_cast<std::size_t>(frames), 0.1f));
}

TEST(AudioDevice, HeadlessNeverOpensButRecords) {
    LogCapture log;
    AudioDevice audio({.headless = true});
    EXPECT_FALSE(audio.IsOpen());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    audio.Play(Tone(10), 0.5f);
    audio.SetMuted(true);
    EXPECT_TRUE(audio.Muted());
    EXPECT_EQ(audio.Played(), (std::vector<PlayedClip>{{"tone", 0.5f}}));
    audio.ClearPlayed();
    EXPECT_TRUE(audio.Played().empty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST(AudioDevice, WithoutAUsableDriverRunsSilentlyAfterOneLine) {
    AudioDriver driver("no-such-driver");
    LogCapture log;
    AudioDevice audio;
    EXPECT_FALSE(audio.IsOpen());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "running silently"));
    audio.Play(Tone(10), 1.0f);
    audio.Play(Tone(10), 1.0f);
    EXPECT_EQ(audio.Played().size(), 2u);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(AudioDevice, OpenDevicePullsTheMixerUntilVoicesEnd) {
    AudioDriver driver("dummy");
    LogCapture log;
    {
        AudioDevice audio({.channels = 2, .bufferFrames = 256});
        ASSERT_TRUE(audio.IsOpen()) << (log.Lines().empty() ? "" : log.Lines().back().text);
        audio.Play(Tone(AudioClip::kSampleRate / 100), 1.0f);  // 10 ms
        EXPECT_EQ(audio.Played().size(), 1u);
        // The device's own thread consumes the voice in real time; allow a slow sanitizer build ample time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (audio.ActiveVoices() > 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(audio.ActiveVoices(), 0);
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);  // closing released the subsystem
}

} // namespace
} // namespace engine
