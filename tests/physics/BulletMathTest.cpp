// The product of transforms that the pose write-back uses gives Bullet's own, bit for bit: rotations of every
// kind, scaled and sheared bases, and the signed zeros and exact identities that bodies' offsets hold.
#include "engine/physics/detail/BulletMath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

bool SameBits(const btVector3& a, const btVector3& b) { return std::memcmp(&a, &b, sizeof(btVector3)) == 0; }

TEST(BulletMath, ComposeIsBulletsProductToTheBit) {
    std::mt19937 random(11);
    std::uniform_real_distribution<btScalar> unit(-1, 1);
    const btScalar special[] = {0.0f, -0.0f, 1.0f, -1.0f, 1e-30f, 3.0e7f};
    auto value = [&](bool plain) { return plain ? unit(random) * 20 : special[random() % std::size(special)]; };
    for (int n = 0; n < 2000; ++n) {
        btTransform a, b;
        if (n % 3 == 0) {
            // Rotations, as bodies and objects have them.
            a = btTransform(btQuaternion(unit(random), unit(random), unit(random), unit(random)).normalized(),
                            btVector3(value(true), value(true), value(true)));
            b = n % 2 ? btTransform::getIdentity() : btTransform(btQuaternion(unit(random), 0, 0, 1).normalized(), btVector3(0, value(true), -0.0f));
        } else {
            // Any bases, with special values mixed in.
            const bool plain = n % 3 == 1;
            for (btTransform* t : {&a, &b}) {
                t->getBasis().setValue(value(plain), value(plain), value(true), value(plain), value(true), value(plain),
                                       value(true), value(plain), value(plain));
                t->getOrigin().setValue(value(plain), value(true), value(plain));
            }
        }
        const btTransform expected = a * b, actual = engine::detail::Compose(a, b);
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(SameBits(actual.getBasis()[i], expected.getBasis()[i])) << "row " << i << ", case " << n;
        ASSERT_TRUE(SameBits(actual.getOrigin(), expected.getOrigin())) << "case " << n;
    }
}

} // namespace
