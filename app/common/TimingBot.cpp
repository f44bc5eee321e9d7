#include "app/common/TimingBot.h"

#include "engine/core/World.h"
#include "engine/math/Rotation.h"
#include "engine/physics/Collider.h"
#include "src/game/GameManager.h"
#include "src/gameplay/EnemyBehavior.h"
#include "src/gameplay/GuyBehavior.h"
#include "src/gameplay/LevelFlow.h"
#include "src/gameplay/MultiplierBehavior.h"
#include "src/gameplay/PlatformBehavior.h"
#include "src/gameplay/TowerPiece.h"
#include "src/util/VectorUtil.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

constexpr float kRunningHeight = 0.375f;  // a running guy's middle above the ground it runs on
const engine::Vec3 kGuyReach{0.25f, 0.4f, 0.25f};  // a running guy's half size, a little to spare
constexpr float kLearnWindow = 1.5f;      // seconds a rhythm must repeat over to be believed
constexpr float kShortestRhythm = 0.3f;
constexpr float kLongestRhythm = 10;      // an enemy circling a platform takes about nine seconds
constexpr float kQuiet = 3;               // a spot unchanged since the bot began watching, this long, stays so
constexpr float kGatePatience = 8;        // seconds to wait for a gate before firing past it
constexpr float kPatience = 12;           // seconds without a shot before a spot not yet learnt counts as clear
constexpr int kLearnEvery = 10;           // frames between relearning the rhythms
constexpr int kGatherEvery = 15;          // frames between looking for new hazards, gates and towers

engine::Vec3 PointOf(const engine::Ref<engine::SceneObject>& o) { return o ? o->transform().Position() : engine::Vec3(0); }

// Where the segment a..b (parameter 0..1) passes through the collider's shape grown by `grow`; false: it misses.
bool Crossing(const engine::Collider& c, engine::Vec3 a, engine::Vec3 b, engine::Vec3 grow, float& t0, float& t1) {
    const engine::Transform& tr = c.transform();
    const engine::Vec3 scale = tr.WorldScale();
    const engine::detail::ShapeDesc d = c.Shape(scale);
    engine::Vec3 half{d.radius};
    if (d.kind == engine::detail::ShapeKind::Box) half = d.halfExtents;
    if (d.kind == engine::detail::ShapeKind::Capsule) half[d.axis] += d.halfLength;
    half += grow;
    const engine::Quat q = tr.Rotation();
    const engine::Quat inv = glm::inverse(q);
    const engine::Vec3 centre = tr.Position() + q * (c.center() * scale);
    const engine::Vec3 la = inv * (a - centre), lb = inv * (b - centre);
    t0 = 0;
    t1 = 1;
    for (int axis = 0; axis < 3; ++axis) {
        const float da = lb[axis] - la[axis];
        if (std::abs(da) < 1e-6f) {
            if (std::abs(la[axis]) > half[axis]) return false;
            continue;
        }
        float e0 = (-half[axis] - la[axis]) / da, e1 = (half[axis] - la[axis]) / da;
        if (e0 > e1) std::swap(e0, e1);
        t0 = std::max(t0, e0);
        t1 = std::min(t1, e1);
        if (t0 > t1) return false;
    }
    return true;
}

// The smallest lag over which the signal's recent past repeats itself; 0 for a signal that has not changed
// since the bot began watching, for a while; -1 when too little has been seen.
int LearnPeriod(const std::vector<uint8_t>& s, int unchanged, float dt) {
    const int n = int(s.size());
    if (n == 0) return -1;
    const int window = int(std::lround(kLearnWindow / dt));
    const int shortest = std::max(1, int(std::lround(kShortestRhythm / dt)));
    const int longest = int(std::lround(kLongestRhythm / dt));
    if (unchanged >= n - 1) return n >= int(std::lround(kQuiet / dt)) ? 0 : -1;
    constexpr int kTolerance = 2;  // frames where the edges of a rhythm fall either side of a frame
    for (int lag = shortest; lag <= longest && lag + window <= n; ++lag) {
        int mismatches = 0;
        for (int i = n - window; i < n && mismatches <= kTolerance; ++i)
            mismatches += s[size_t(i)] != s[size_t(i - lag)];
        if (mismatches <= kTolerance) return lag;
    }
    return -1;
}

} // namespace

TimingBot::TimingBot(engine::World& world, float frameTime, float reactionSeconds)
    : world_(world), dt_(frameTime), historyFrames_(int(std::lround(kHistorySeconds / frameTime))),
      decided_(size_t(std::max(0L, std::lround(reactionSeconds / frameTime))), 0) {}

void TimingBot::Reset(game::LevelFlow* flow) {
    flow_ = flow;
    stretches_.clear();
    frames_ = 0;
    stretchIndex_ = -1;
    learnt_ = -1;
    watched_.clear();
    waitedFrames_ = 0;
    if (!flow) return;
    for (size_t k = 0; k + 1 < flow->platforms.size(); ++k) {
        const game::PlatformBehavior* here = flow->platforms[k].Get();
        const game::PlatformBehavior* next = flow->platforms[k + 1].Get();
        Stretch s;
        if (here && next) {
            const float y = here->transform().Position().y + kRunningHeight;
            s.from = PointOf(here->firingPoint);
            s.to = PointOf(next->attractionPoint);
            s.from.y = s.to.y = y;
            s.length = glm::length(s.to - s.from);
            s.spots.resize(size_t(s.length / kSampleSpacing) + 1);
        }
        stretches_.push_back(std::move(s));
    }
}

void TimingBot::Observe() {
    auto* flow = game::LevelFlow::singleton.Get();
    // Compared through a handle: the next level's flow may be built where the last one's memory was.
    if (flow != flow_.Get()) Reset(flow);
    if (!flow) return;
    // The guys are most of the colliders and none of them matters here: the others are gathered now and then.
    if (frames_ % kGatherEvery == 0) {
        watched_.clear();
        for (engine::Collider* c : world_.FindComponents<engine::Collider>()) {
            const engine::SceneObject& o = c->sceneObject();
            if (o.HasTag("Wall") || o.HasTag("Water") || o.HasTag("Enemy") || o.HasTag("Boss") || o.HasTag("Multiplier") ||
                o.GetComponent<game::TowerPiece>())
                watched_.emplace_back(c);
        }
    }
    struct Seen {
        const engine::Collider* collider;
        game::MultiplierBehavior* gate;  // none: a hazard
        bool target = false;             // a tower piece or boss: the flight ends there
        bool enemy = false;
    };
    std::vector<Seen> seen;
    for (const engine::Ref<engine::Collider>& ref : watched_) {
        engine::Collider* c = ref.Get();
        if (!c || !c->enabled() || !c->sceneObject().activeInTree()) continue;
        const engine::SceneObject& o = c->sceneObject();
        if (o.HasTag("Wall") || o.HasTag("Water")) {
            seen.push_back({c, nullptr});
        } else if (o.HasTag("Enemy")) {
            const auto* enemy = o.GetComponent<game::EnemyBehavior>();
            if (enemy && !enemy->isDead) seen.push_back({c, nullptr, false, true});
        } else if (o.HasTag("Boss") || o.GetComponent<game::TowerPiece>()) {
            seen.push_back({c, nullptr, true});
        } else if (o.HasTag("Multiplier")) {
            auto* gate = o.GetComponent<game::MultiplierBehavior>();
            if (gate && !gate->isActive) seen.push_back({c, gate});
        }
    }
    std::vector<uint8_t> deadly, enemy, gate;
    for (Stretch& s : stretches_) {
        if (s.spots.empty()) continue;
        deadly.assign(s.spots.size(), 0);
        enemy.assign(s.spots.size(), 0);
        gate.assign(s.spots.size(), 0);
        s.end = s.length;
        for (const Seen& k : seen) {
            float t0, t1;
            if (!Crossing(*k.collider, s.from, s.to, kGuyReach, t0, t1)) continue;
            if (k.target) {
                s.end = std::min(s.end, t0 * s.length);
                continue;
            }
            const int first = int(std::ceil(t0 * s.length / kSampleSpacing));
            const int last = std::min(int(s.spots.size()) - 1, int(std::floor(t1 * s.length / kSampleSpacing)));
            for (int i = std::max(0, first); i <= last; ++i) (k.gate ? gate : k.enemy ? enemy : deadly)[size_t(i)] = 1;
            if (k.gate && std::find(s.gates.begin(), s.gates.end(), k.gate) == s.gates.end()) s.gates.emplace_back(k.gate);
        }
        for (size_t i = 0; i < s.spots.size(); ++i) {
            Spot& spot = s.spots[i];
            spot.deadly.Push(deadly[i], historyFrames_);
            spot.enemy.Push(enemy[i], historyFrames_);
            spot.gate.Push(gate[i], historyFrames_);
        }
    }
    ++frames_;
}

void TimingBot::Signal::Push(uint8_t value, int keep) {
    unchanged = !seen.empty() && seen.back() != value ? 0 : unchanged + 1;
    seen.push_back(value);
    if (int(seen.size()) > 2 * keep) seen.erase(seen.begin(), seen.begin() + keep);
}

void TimingBot::Learn(Stretch& stretch) const {
    for (Spot& spot : stretch.spots)
        for (Signal* signal : {&spot.deadly, &spot.enemy, &spot.gate})
            signal->period = LearnPeriod(signal->seen, signal->unchanged, dt_);
}

bool TimingBot::Predict(const Signal& signal, int framesAhead, bool unknown) {
    const std::vector<uint8_t>& s = signal.seen;
    const int n = int(s.size());
    if (n == 0) return unknown;
    if (framesAhead <= 0 || signal.period == 0) return s.back() != 0;
    if (signal.period < 0) return unknown;
    int index = n - 1 + framesAhead;
    index -= ((index - (n - 1) + signal.period - 1) / signal.period) * signal.period;
    return index >= 0 ? s[size_t(index)] != 0 : unknown;
}

bool TimingBot::SafeToFire() {
    const auto* flow = game::LevelFlow::singleton.Get();
    if (!flow || !flow->isInitialized || !flow->currentPlatform || !flow->targetPlatform || flow->MarkedForWin()) return false;
    const game::GuyBehavior* guy = flow->currentGuy.Get();
    const int index = flow->PlatformIndex();
    if (!guy || guy->fireSpeed <= 0 || index < 0 || index >= int(stretches_.size())) return false;
    if (index != stretchIndex_) {
        stretchIndex_ = index;
        waitedFrames_ = 0;
    }
    Stretch& s = stretches_[size_t(index)];
    if (index != learnt_) {  // a new stretch: learn it now rather than at the next round
        Learn(s);
        learnt_ = index;
    }
    const float speed = guy->fireSpeed;
    float lead = dt_;  // the shot goes off in this frame's hooks; the guy moves from the next one
    if (guy->canLerp && !guy->HasReachedFirePoint())
        lead += game::VectorUtil::DistanceXZ(guy->transform().Position(), s.from) / speed + 0.02f;
    const int margin = int(std::ceil(kMargin / dt_));
    const bool gateAhead = std::any_of(s.gates.begin(), s.gates.end(), [](const auto& g) { return g && !g->isActive; });
    bool gateInLine = false;
    const bool unknownIsDeadly = float(waitedFrames_) * dt_ < kPatience;
    for (size_t i = 0; i < s.spots.size() && float(i) * kSampleSpacing <= s.end; ++i) {
        const Spot& spot = s.spots[i];
        const int arrival = int(std::lround((lead + float(i) * kSampleSpacing / speed) / dt_));
        // An enemy that stands in the way for good must be shot through; one that comes and goes is waited for.
        const bool enemyMoves = spot.enemy.period != 0;
        // The next frame too: a finger pressed now fires only once it has been held a frame.
        for (int f = arrival - margin; f <= arrival + margin + 1; ++f) {
            if (Predict(spot.deadly, f, unknownIsDeadly)) return false;
            if (enemyMoves && Predict(spot.enemy, f, unknownIsDeadly)) return false;
        }
        if (!gateAhead) continue;
        gateInLine = gateInLine || (Predict(spot.gate, arrival, false) && Predict(spot.gate, arrival + 1, false));
    }
    // An unused gate on the way is worth waiting for, for a while.
    if (gateAhead && !gateInLine && float(waitedFrames_) * dt_ < kGatePatience) return false;
    return true;
}

bool TimingBot::WantHold() {
    const bool now = Decide();
    if (decided_.empty()) return now;
    // The finger does what was decided a reaction time ago.
    const bool late = decided_[decidedAt_] != 0;
    decided_[decidedAt_] = now;
    decidedAt_ = (decidedAt_ + 1) % decided_.size();
    return late;
}

bool TimingBot::Decide() {
    Observe();
    // Only the stretch under fire is asked about, so only its rhythms are learnt.
    const auto* flow = game::LevelFlow::singleton.Get();
    const int index = flow ? flow->PlatformIndex() : -1;
    if (frames_ % kLearnEvery == 1 && index >= 0 && index < int(stretches_.size())) Learn(stretches_[size_t(index)]);
    const auto* gm = game::GameManager::instance.Get();
    if (!gm) return false;
    if (gm->gameState == game::GameState::READY) return true;  // a press starts the level
    if (gm->gameState != game::GameState::INGAME) return false;
    const bool fire = SafeToFire();
    waitedFrames_ = fire ? 0 : waitedFrames_ + 1;
    return fire;
}

} // namespace app
