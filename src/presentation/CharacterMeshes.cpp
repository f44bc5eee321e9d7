#include "src/presentation/CharacterMeshes.h"

#include "engine/render/MeshGen.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace game {
namespace {

using engine::Color;
using engine::Mat4;
using engine::Mesh;
using engine::Vec3;
using engine::MeshGen::Box;
using engine::MeshGen::Capsule;
using engine::MeshGen::Sphere;

const Color kEyeColor(0.09f, 0.09f, 0.12f);

Mat4 Translate(Vec3 t) { return glm::translate(Mat4(1), t); }
Mat4 RotateX(float degrees) { return glm::rotate(Mat4(1), glm::radians(degrees), Vec3(1, 0, 0)); }
Mat4 RotateZ(float degrees) { return glm::rotate(Mat4(1), glm::radians(degrees), Vec3(0, 0, 1)); }
Mat4 Scale(Vec3 s) { return glm::scale(Mat4(1), s); }

// Angles in degrees about x at the joint: positive swings the hanging limb backwards (towards -z) and
// tips the upper body forwards (towards +z).
struct GuyPose {
    float legLeft = 0, legRight = 0, armLeft = 0, armRight = 0;
    float liftLeft = 0, liftRight = 0; // foot off the ground while the leg swings forward, metres
    float lean = 0; // upper body, about the hips
    float bob = 0;  // lift of everything above the hips, metres
};

// The guy's measurements, metres at scale 1.
constexpr float kHipY = 0.13f;
constexpr float kLegRadius = 0.036f;
constexpr float kArmRadius = 0.03f;

// The guy's parts, finely tessellated for guys near the camera, or coarsely (about a quarter of the
// triangles) for the crowd far off, where each guy is a few dozen pixels tall.
struct GuyParts {
    Mesh head, body, leg, arm, eye;
};

const GuyParts& Parts(bool coarse) {
    static const GuyParts fine{Sphere(0.125f, 12, 8), Capsule(0.092f, 0.23f, 10, 3), Capsule(kLegRadius, 0.15f, 8, 2),
                               Capsule(kArmRadius, 0.14f, 8, 2), Sphere(0.024f, 8, 5)};
    static const GuyParts rough{Sphere(0.125f, 7, 5), Capsule(0.092f, 0.23f, 6, 1), Capsule(kLegRadius, 0.15f, 4, 1),
                                Capsule(kArmRadius, 0.14f, 4, 1), Sphere(0.024f, 4, 3)};
    return coarse ? rough : fine;
}

Mesh BuildGuy(const GuyPose& pose, bool coarse = false) {
    const GuyParts& parts = Parts(coarse);
    const Mesh& head = parts.head;
    const Mesh& body = parts.body;
    const Mesh& leg = parts.leg;
    const Mesh& arm = parts.arm;
    const Mesh& eye = parts.eye;

    Mesh m;
    // Legs hang from the hips; the capsule's bottom touches y = 0 when straight.
    for (int side = -1; side <= 1; side += 2) {
        float swing = side < 0 ? pose.legLeft : pose.legRight;
        float lift = side < 0 ? pose.liftLeft : pose.liftRight;
        m.Append(leg, Translate({side * 0.048f, kHipY + pose.bob * 0.5f + lift, 0}) * RotateX(swing) *
                          Translate({0, -kHipY + 0.075f, 0}));
    }
    const Mat4 upper = Translate({0, kHipY + pose.bob, 0}) * RotateX(pose.lean);
    m.Append(body, upper * Translate({0, 0.095f, 0}) * Scale({1.0f, 1.0f, 0.92f}));
    m.Append(head, upper * Translate({0, 0.255f, 0.0f}));
    for (int side = -1; side <= 1; side += 2) {
        // Eyes sit on the front of the head, a little wide; slightly flattened so they read as decals.
        m.Append(eye, upper * Translate({side * 0.048f, 0.27f, 0.108f}) * Scale({0.85f, 1.15f, 0.6f}), kEyeColor);
        float swing = side < 0 ? pose.armLeft : pose.armRight;
        m.Append(arm, upper * Translate({side * 0.1f, 0.15f, 0}) * RotateX(swing) * RotateZ(side * 14.0f) *
                          Translate({0, -0.06f, 0}));
    }
    return m;
}

// A frame of the guy, with its coarse version for when it spans less than a twentieth of the view's height.
Mesh GuyFrame(const GuyPose& pose, const std::string& name) {
    Mesh m = BuildGuy(pose);
    m.name = name;
    auto coarse = std::make_shared<Mesh>(BuildGuy(pose, true));
    coarse->name = name + "Coarse";
    m.coarse = std::move(coarse);
    m.coarseBelow = 0.05f;
    return m;
}

} // namespace

GuyFrameSet GuyFrames(int runFrames) {
    GuyFrameSet set;
    set.standing = GuyFrame(GuyPose{.armLeft = 0, .armRight = 0}, "GuyStand");
    runFrames = std::max(runFrames, 2);
    for (int k = 0; k < runFrames; ++k) {
        // Half a step off zero so that no two frames share a pose; the lifted foot tells the halves apart.
        const float phase = glm::two_pi<float>() * (k + 0.5f) / runFrames;
        const float s = std::sin(phase), c = std::cos(phase);
        GuyPose pose;
        pose.liftLeft = 0.03f * std::max(0.0f, -c);
        pose.liftRight = 0.03f * std::max(0.0f, c);
        pose.legLeft = 42 * s;
        pose.legRight = -42 * s;
        pose.armLeft = -50 * s; // arms swing against the leg on their side
        pose.armRight = 50 * s;
        pose.lean = 12;
        pose.bob = 0.02f * std::abs(std::cos(phase)); // highest while the legs pass under the body
        set.running.push_back(GuyFrame(pose, "GuyRun" + std::to_string(k)));
    }
    return set;
}

std::vector<BossPart> BossParts() {
    std::vector<BossPart> parts;

    // Torso: joint at the hips, the body rises from it.
    BossPart torso{.name = "torso", .offset = {0, 0.42f, 0}};
    torso.mesh = Capsule(0.25f, 0.62f, 14, 4);
    for (Vec3& p : torso.mesh.positions) p.y += 0.24f;
    torso.colliderCentre = {0, 0.24f, 0};
    torso.colliderSize = {0.5f, 0.62f, 0.5f};
    parts.push_back(std::move(torso));

    // Head: joint at the neck, on top of the torso. Dark eyes under angry brows.
    BossPart head{.name = "head", .parent = "torso", .offset = {0, 0.5f, 0}};
    head.mesh = Sphere(0.22f, 14, 10);
    for (Vec3& p : head.mesh.positions) p.y += 0.2f;
    const Mesh eye = Sphere(0.04f, 8, 5);
    const Mesh brow = Box({0.11f, 0.03f, 0.04f});
    for (int side = -1; side <= 1; side += 2) {
        head.mesh.Append(eye, Translate({side * 0.08f, 0.22f, 0.19f}) * Scale({0.9f, 1.1f, 0.6f}), kEyeColor);
        head.mesh.Append(brow, Translate({side * 0.08f, 0.30f, 0.19f}) * RotateZ(side * 18.0f), kEyeColor); // inner ends low: a frown
    }
    head.colliderCentre = {0, 0.2f, 0};
    head.colliderSize = {0.44f, 0.44f, 0.44f};
    parts.push_back(std::move(head));

    // Arms hang from the shoulders, legs from the hips.
    struct Limb {
        const char* name;
        Vec3 offset;
        float radius, length;
    };
    const Limb limbs[] = {
        {"armLeft", {-0.33f, 0.42f, 0}, 0.085f, 0.46f},
        {"armRight", {0.33f, 0.42f, 0}, 0.085f, 0.46f},
        {"legLeft", {-0.13f, -0.02f, 0}, 0.11f, 0.44f},
        {"legRight", {0.13f, -0.02f, 0}, 0.11f, 0.44f},
    };
    for (const Limb& limb : limbs) {
        BossPart part{.name = limb.name, .parent = "torso", .offset = limb.offset};
        part.mesh = Capsule(limb.radius, limb.length, 10, 3);
        const float drop = limb.length * 0.5f - limb.radius * 0.5f;
        for (Vec3& p : part.mesh.positions) p.y -= drop;
        part.colliderCentre = {0, -drop, 0};
        part.colliderSize = {2 * limb.radius, limb.length, 2 * limb.radius};
        parts.push_back(std::move(part));
    }
    for (BossPart& part : parts) part.mesh.name = "Boss_" + part.name;
    return parts;
}

} // namespace game
