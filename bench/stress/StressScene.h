// The stress level (bench/stress/Stress.json) set up in a world of its own, as the game runs it: the shipped
// content, the level's services, HUD, camera and light, a leader guy on the start platform, ten multiplier
// gates in its path and three towers on the platform 150 m ahead, over a runway of ground. A held finger fires
// the leader; the gates multiply it into the crowd, and the crowd flies at the towers. The gates' amounts are
// set here so the crowd reaches exactly `crowd` guys (the file's own amounts make 2,000); `waiting` more guys
// can be put on the start platform to crowd its attraction point instead. Frames are one physics step long
// (0.02 s), so each frame holds exactly one step. Used by the frame benchmarks and the smoke test.
//   bench::StressScene scene({.crowd = 1000});
//   while (!scene.CrowdInFlight()) scene.Frame();
//   scene.Frame();  scene.BuildDraws(frame);   // one whole frame and its draw list
#pragma once

#include "engine/content/ContentLoader.h"
#include "engine/content/SceneFiles.h"
#include "engine/core/Layers.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/platform/Input.h"
#include "engine/platform/UiBridge.h"
#include "engine/render/SceneRenderer.h"
#include "src/gameplay/GuyBehavior.h"
#include "src/gameplay/LevelFlow.h"
#include "src/gameplay/MultiplierBehavior.h"
#include "src/gameplay/TowerPiece.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace bench {

struct StressOptions {
    int crowd = 2000;    // guys in flight once every gate has spawned its share (the leader included)
    int waiting = 0;     // more guys standing on the start platform, in a square grid around its centre
    bool hold = true;    // a finger held from the first frame, so the leader is fired
};

class StressScene {
public:
    static constexpr float kStep = 0.02f;
    static constexpr const char* kFile = TOPPLE_SOURCE_DIR "/bench/stress/Stress.json";

    explicit StressScene(StressOptions options) : options_(options) {
        input_.SetScreenSize(540, 960);
        world_ = std::make_unique<engine::World>();
        engine::SetInput(*world_, &input_);
        engine::ContentErrors errors = engine::ContentLoader::LoadAll(TOPPLE_CONTENT_DIR, *world_);
        if (!errors.Empty()) {
            error_ = errors[0].ToString();
            return;
        }
        world_->pollInput = [this] { Poll(); };
        world_->Scenes().RegisterScene("Stress", [this](engine::World& w) {
            engine::ContentErrors e = engine::SceneFiles::Load(kFile, w);
            if (!e.Empty()) error_ = e[0].ToString();
            return e.Empty();
        });
        world_->Scenes().LoadScene("Stress");
        world_->RunFrame(0);  // the scene is built at the end of this frame; start hooks come with the next
        if (!error_.empty()) return;
        towerFront_ = NearestTowerFace();
        SetGateAmounts(std::max(0, options_.crowd - 1));
        PlaceWaitingGuys(options_.waiting);
    }

    ~StressScene() {
        world_.reset();  // before the input, which its removal hooks still see
    }

    StressScene(const StressScene&) = delete;
    StressScene& operator=(const StressScene&) = delete;

    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }
    engine::World& world() { return *world_; }

    void Frame() { world_->RunFrame(kStep); }

    // The CPU side of draw submission: everything the world shows, as the renderer would be handed it.
    void BuildDraws(engine::RenderFrame& frame) { world_->System<engine::SceneRenderer>().BuildFrame({540, 960}, frame); }

    game::LevelFlow* Flow() const { return game::LevelFlow::singleton.Get(); }
    int Fired() const { return Flow() ? Flow()->FiredGuyCount() : 0; }
    int Waiting() const { return Flow() ? Flow()->ActiveGuyCount() : 0; }

    // Every gate has spawned its guys and every one of them is flying (started, fired, alive).
    bool CrowdInFlight() const {
        if (!Flow() || Fired() < options_.crowd) return false;
        for (const auto& guy : Flow()->firedGuys)
            if (!guy || !guy->HasStarted() || guy->isDead) return false;
        return true;
    }

    // How far along the flight path the foremost fired guy is.
    float FrontZ() const {
        float front = -1e9f;
        if (Flow())
            for (const auto& guy : Flow()->firedGuys)
                if (guy) front = std::max(front, guy->transform().Position().z);
        return front;
    }

    // Frames until the foremost guy reaches the towers, at the guys' flight speed.
    int FramesBeforeImpact() const {
        float speed = 16;
        if (Flow() && !Flow()->firedGuys.empty() && Flow()->firedGuys.front()) speed = Flow()->firedGuys.front()->fireSpeed;
        return int((towerFront_ - 1 - FrontZ()) / (speed * kStep));
    }

    // Where the towers begin along the flight path: the near face of their nearest piece.
    float TowerFront() const { return towerFront_; }


private:
    void Poll() {
        input_.BeginFrame();
        if (options_.hold && !fingerDown_) {
            input_.FingerDown(0, {270, 480});
            fingerDown_ = true;
        }
        engine::FeedUiFromInput(input_);
    }

    // The crowd's size split over the gates in file order, the first ones taking what does not divide.
    void SetGateAmounts(int spawned) {
        auto gates = world_->FindComponents<game::MultiplierBehavior>();
        if (gates.empty()) return;
        const int n = int(gates.size());
        for (int i = 0; i < n; ++i) gates[size_t(i)]->amount = spawned / n + (i < spawned % n ? 1 : 0);
    }

    float NearestTowerFace() const {
        float front = 1e9f;
        for (game::TowerPiece* piece : world_->FindComponents<game::TowerPiece>()) {
            const engine::Transform& t = piece->transform();
            float half = 0.5f * t.WorldScale().z;
            if (auto* box = piece->GetComponent<engine::BoxCollider>()) half *= box->size().z;
            front = std::min(front, t.Position().z - half);
        }
        return front;
    }

    void PlaceWaitingGuys(int count) {
        auto guy = world_->Assets().Find<engine::Template>("Guy");
        if (!guy || count <= 0) return;
        const int side = int(std::ceil(std::sqrt(float(count))));
        constexpr float kSpacing = 0.5f;
        for (int i = 0; i < count; ++i) {
            const engine::Vec3 p((float(i % side) - 0.5f * float(side - 1)) * kSpacing, 0,
                                 (float(i / side) - 0.5f * float(side - 1)) * kSpacing);
            world_->Instantiate(guy->Root(), p, engine::kIdentity);
        }
    }

    StressOptions options_;
    engine::Input input_;
    std::unique_ptr<engine::World> world_;
    bool fingerDown_ = false;
    float towerFront_ = 0;
    std::string error_;
};

} // namespace bench
