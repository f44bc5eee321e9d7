// A player who times the shots. It reads the game as a player reads the screen: each frame it looks along
// every stretch of the firing line (one platform's firing point to the next one's attraction point) and
// notes where a hazard (a wall, hammer, spike, rotator, enemy or flood) or an unused multiplier gate crosses
// it. From what it has seen it learns each spot's rhythm, and it holds the finger only while a guy fired now
// would reach every spot when that spot is clear, and an unused gate on the way when the gate is in line.
// Until it has watched a spot through a whole rhythm it waits. The headless game uses it for --bot and
// --autoplay; the bot tests replay the input it recorded. Given a reaction time, its finger follows what it
// decided that much later, as a slower player's would (its shots have room for a tenth of a second).
//   app::TimingBot bot(world, dt);
//   bool hold = bot.WantHold();   // once a frame, before the frame runs
#pragma once

#include "engine/math/Types.h"
#include "engine/physics/Collider.h"
#include "src/gameplay/LevelFlow.h"
#include "src/gameplay/MultiplierBehavior.h"

#include <cstdint>
#include <vector>

namespace engine {
class World;
}

namespace app {

class TimingBot {
public:
    TimingBot(engine::World& world, float frameTime, float reactionSeconds = 0);
    bool WantHold();

    static constexpr float kSampleSpacing = 0.25f;  // metres between watched spots along the line
    static constexpr float kHistorySeconds = 12;    // how far back the bot remembers, at least
    static constexpr float kMargin = 0.1f;          // seconds of clearance asked for on either side

private:
    // What one watched spot showed, frame by frame (oldest first), and the rhythm learnt from it.
    struct Signal {
        std::vector<uint8_t> seen;
        int unchanged = 0;  // frames since it last changed
        int period = -1;    // frames; 0: constant; -1: not learnt yet
        void Push(uint8_t value, int keep);
    };
    struct Spot {
        Signal deadly, enemy, gate;
    };
    struct Stretch {
        engine::Vec3 from{0}, to{0};
        float length = 0;
        float end = 0;  // where the flight ends this frame: at the first tower piece or boss on the line
        std::vector<Spot> spots;
        std::vector<engine::Ref<game::MultiplierBehavior>> gates;  // unused gates seen crossing it
    };

    void Reset(game::LevelFlow* flow);
    void Observe();
    void Learn(Stretch& stretch) const;
    static bool Predict(const Signal& signal, int framesAhead, bool unknown);
    bool SafeToFire();
    bool Decide();  // what the bot would do with its finger this frame

    engine::World& world_;
    float dt_;
    engine::Ref<game::LevelFlow> flow_;  // the level the watched stretches belong to
    std::vector<Stretch> stretches_;
    std::vector<engine::Ref<engine::Collider>> watched_;  // colliders that may be hazards, gates or targets
    int frames_ = 0;            // frames observed since the level loaded
    int historyFrames_;
    int stretchIndex_ = -1;     // the stretch under fire when last asked
    int waitedFrames_ = 0;      // frames on that stretch without a shot
    int learnt_ = -1;           // the stretch whose rhythms were learnt last
    std::vector<uint8_t> decided_;  // the last decisions, one a frame, when the finger follows them late
    size_t decidedAt_ = 0;          // where the next one goes
};

} // namespace app
