// The narrowphase's entry for each broadphase pair (Bullet's near callback), which leaves alone the pairs whose
// objects are apart this step. The broadphase keeps a pair while its fattened tree boxes meet, and stock Bullet
// gives every such pair a collision algorithm and a contact manifold, runs the shapes' distance test on it
// each step and walks its manifold, empty or not, in the island builder, the solver and the contact events: in
// a packed crowd of 2,000 guys a third of its 14,000 pairs have boxes that do not even meet. Here a pair whose
// objects' own boxes (Bullet's) are farther apart than the pair's breaking distance is not tested, since no test could give it a point, and an algorithm it still holds with no point
// left is freed, so its manifold leaves every list until the two close in again. Every other pair goes through
// Bullet's own near callback. Only engine/physics uses this.
//   dispatcher.setNearCallback(&detail::SeparatedPairs::NearCallback);
#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

namespace engine::detail {

struct SeparatedPairs {
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
    // Whether the pair's shapes are too far apart for any contact point this step, going by the proxies' boxes.
    static bool Apart(const btBroadphaseProxy& a, const btBroadphaseProxy& b);
};

} // namespace engine::detail
