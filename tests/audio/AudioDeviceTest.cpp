/*
 * Checks how an audio device opens, plays and closes, with SDL's driver chosen through the
 * environment, so no sound hardware is needed. Plays are recorded whether or not an output is
 * open, while voices are consumed only by the open output's own thread, so tests that wait for
 * silence poll against a deadline. The output is shared by the process: SDL's audio subsystem
 * stays initialised until the last device using it is destroyed, which is why scopes and
 * destruction order matter here. Log lines are captured before a device is created, so that
 * messages from opening it are counted.
 */
#include "engine/audio/AudioDevice.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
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
    // Create this before the device, because the variable has to be set when SDL picks its driver.
    // The old value is copied into a string since setenv may invalidate the pointer that getenv
    // returned.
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
    // Empty means the variable was not set at all, which differs from set to an empty string; the
    // destructor then removes it.
    std::optional<std::string> old_;
};

// The samples are a constant 0.1 and not a wave; only the length matters to these tests. A count
// of kSampleRate / 100 frames lasts 10 ms.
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
    // Running headless is a choice and not a fault, so unlike a missing driver it logs nothing.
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
    // Still the single warning from construction: the two plays add none, so a game without sound
    // does not flood its log.
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(AudioDevice, OpenDevicePullsTheMixerUntilVoicesEnd) {
    AudioDriver driver("dummy");
    LogCapture log;
    {
        AudioDevice audio({.channels = 2, .bufferFrames = 256});
        ASSERT_TRUE(audio.IsOpen()) << (log.Lines().empty() ? "" : log.Lines().back().text);
        audio.Play(Tone(AudioClip::kSampleRate / 100), 1.0f);  // 10 ms
        // This counts recorded plays, not sounding voices, so it holds even if the device's thread
        // has already finished the clip.
        EXPECT_EQ(audio.Played().size(), 1u);
        // The device's own thread consumes the voice in real time; allow a slow sanitizer build ample time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The loop also ends at the deadline, so the check after it decides whether the voice
        // really finished.
        while (audio.ActiveVoices() > 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(audio.ActiveVoices(), 0);
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);  // closing released the subsystem
}

// Two users of sound (two worlds) share the process's one output: each plays and stops its own voices, the
// first one gone leaves the other playing, and the last one gone releases the output.
TEST(AudioDevice, DevicesShareTheOneOutputAndOwnTheirVoices) {
    AudioDriver driver("dummy");
    LogCapture log;
    // Held by pointer so that it can be destroyed below while the second device is still alive.
    auto first = std::make_unique<AudioDevice>(AudioDeviceSettings{.channels = 2, .bufferFrames = 256});
    ASSERT_TRUE(first->IsOpen()) << (log.Lines().empty() ? "" : log.Lines().back().text);
    {
        AudioDevice second({.channels = 2, .bufferFrames = 256});
        EXPECT_TRUE(second.IsOpen());
        EXPECT_EQ(log.Count(LogLevel::Info), 1) << "one output, opened once";
        // A loop never ends by itself, so if it were no longer playing after second.StopAll(),
        // that call would be the cause and not elapsed time.
        const int music = first->PlayLoop(Tone(1000), 1.0f);
        second.Play(Tone(AudioClip::kSampleRate / 100), 1.0f);
        second.StopAll();  // the other's loop plays on
        EXPECT_TRUE(first->IsPlaying(music));
        EXPECT_EQ(second.ActiveVoices(), 0);
        // The first device goes while its loop is still sounding; the output must stay open for
        // the second.
        first.reset();
        EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        // StopAll ended the earlier voice, so a new one is needed: it can only run out if the
        // output is still being pulled.
        second.Play(Tone(AudioClip::kSampleRate / 100), 1.0f);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (second.ActiveVoices() > 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(second.ActiveVoices(), 0) << "the output still pulls the remaining device";
        // The shared output is already running with two channels, so a device asking for one
        // cannot join it and stays closed. This needs the second device alive to keep that output
        // open.
        AudioDevice mono({.channels = 1});
        EXPECT_FALSE(mono.IsOpen());
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "runs silently"));
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

} // namespace
} // namespace engine
