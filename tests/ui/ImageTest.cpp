// Image fills, aspect fitting and sprites.
#include "tests/ui/UiFixture.h"

#include <memory>

using namespace engine;

namespace {

// Pins down which points of an image a fill covers, how a shape is fitted into a box and how an
// image holds its sprite. The fill and fitting functions are called on plain values, while the
// clamping and sprite tests need an Image on a canvas. In the fill table uv runs from (0, 0) at
// the bottom left to (1, 1) at the top right, so 0.3 from the right covers u above 0.7: 0.75 is
// in, 0.65 is out.
TEST(ImageFill, CoversTheFilledShare) {
    using M = ImageFillMethod;
    using O = ImageFillOrigin;
    // Method None ignores the amount, so a point is covered even at 0. A radial amount is a share
    // of the full turn around the centre: 0.1 counter-clockwise from the right is a 36 degree
    // wedge, which holds (0.9, 0.55) at about 7 degrees but not (0.9, 0.45), just below the start.
    struct Case {
        M method;
        O origin;
        bool clockwise;
        float amount;
        Vec2 uv;
        bool covered;
    } cases[] = {
        {M::None, O::Left, true, 0, {0.9f, 0.9f}, true},
        {M::Horizontal, O::Left, true, 0.3f, {0.25f, 0.5f}, true},
        {M::Horizontal, O::Left, true, 0.3f, {0.35f, 0.5f}, false},
        {M::Horizontal, O::Right, true, 0.3f, {0.75f, 0.5f}, true},
        {M::Horizontal, O::Right, true, 0.3f, {0.65f, 0.5f}, false},
        {M::Vertical, O::Bottom, true, 0.6f, {0.5f, 0.55f}, true},
        {M::Vertical, O::Top, true, 0.6f, {0.5f, 0.35f}, false},
        {M::Vertical, O::Top, true, 0.6f, {0.5f, 0.45f}, true},
        // Radial: a quarter clockwise from the top is the top-right quadrant...
        {M::Radial360, O::Top, true, 0.25f, {0.8f, 0.8f}, true},
        {M::Radial360, O::Top, true, 0.25f, {0.2f, 0.8f}, false},
        {M::Radial360, O::Top, true, 0.25f, {0.8f, 0.2f}, false},
        // ...counter-clockwise the top-left one; half from the bottom, clockwise, is the left half.
        {M::Radial360, O::Top, false, 0.25f, {0.2f, 0.8f}, true},
        {M::Radial360, O::Bottom, true, 0.5f, {0.1f, 0.9f}, true},
        {M::Radial360, O::Bottom, true, 0.5f, {0.9f, 0.9f}, false},
        {M::Radial360, O::Right, false, 0.1f, {0.9f, 0.55f}, true},
        {M::Radial360, O::Right, false, 0.1f, {0.9f, 0.45f}, false},
        // The ends: nothing at 0, everything at 1 and beyond.
        {M::Radial360, O::Left, true, 0, {0.1f, 0.5f}, false},
        {M::Horizontal, O::Left, true, 1.5f, {1, 1}, true},
        {M::Horizontal, O::Left, true, -1, {0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.method) << " origin " << int(c.origin) << " amount " << c.amount
                                        << " at " << c.uv.x << "," << c.uv.y);
        EXPECT_EQ(FillCovers(c.method, c.origin, c.clockwise, c.amount, c.uv), c.covered);
    }
}

TEST(ImageFill, AmountIsClamped) {
    test::UiWorld ui;
    auto* image = ui.MakeImage(ui.MakeCanvas(), "Bar", {});
    image->SetFillAmount(1.4f);
    EXPECT_FLOAT_EQ(image->fillAmount, 1);
    image->fillAmount = -0.2f;  // a direct write is clamped where it is read
    EXPECT_FLOAT_EQ(image->FillAmount(), 0);
}

TEST(ImageFill, FitAspectKeepsTheSpriteShape) {
    // The box has aspect 2. A narrower shape keeps the full height and a wider one the full width:
    // aspect 4 gives 400 / 4 = 100 high. The pivot shares out the spare room, so 1 moves it up by
    // all of the spare 100, to y = 200.
    UiRect box{{100, 100}, {400, 200}};
    test::ExpectRect(FitAspect(box, 1), {200, 100}, {200, 200});                 // centred
    test::ExpectRect(FitAspect(box, 1, {0, 0}), {100, 100}, {200, 200});         // pinned left
    test::ExpectRect(FitAspect(box, 4, {0.5f, 1}), {100, 200}, {400, 100});      // wide: pinned to the top
    test::ExpectRect(FitAspect(box, 0), box.position, box.size);                 // no aspect known
}

struct NamedAsset : Asset {
    TOPPLE_ASSET(NamedAsset)
};

TEST(ImageSprite, AnAssetLeavesItsNameForCopies) {
    test::UiWorld ui;
    auto& canvas = ui.MakeCanvas();
    auto* image = ui.MakeImage(canvas, "Star", {});
    auto star = std::make_shared<NamedAsset>();
    star->name = "star_filled";
    image->SetSprite(star);
    EXPECT_EQ(image->spriteAsset.get(), star.get());
    SceneObject* copy = ui.world.Instantiate(&image->sceneObject(), &canvas);
    // The copy finds the sprite by name, so setting an asset must also store its name in the
    // sprite field.
    EXPECT_EQ(copy->GetComponent<Image>()->sprite, "star_filled");
    // Setting a name drops the earlier asset; otherwise the image would hold one sprite's asset
    // under another's name.
    image->SetSprite("star_empty");
    EXPECT_EQ(image->spriteAsset, nullptr);
}

} // namespace
