// Per-world state of the canvas module: screen and reference sizes, the world-to-screen seam, the canvases
// and text labels that are live, and the primary pointer with the button it pressed. Internal; game code
// goes through Ui.h. Created on first use by `world.System<UiState>()`; it lays out every canvas once a
// frame after the tweens.
#pragma once

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Ui.h"

#include <span>
#include <utility>
#include <vector>

namespace engine::detail {

inline const Vec2 kDefaultReferenceResolution{1080, 1920};

// A stable insertion sort: the few canvases of a frame, in order, with no buffer from the heap (as
// std::stable_sort takes).
template <class T, class Less>
void StableSortInPlace(std::vector<T>& items, Less less) {
    for (size_t i = 1; i < items.size(); ++i) {
        T item = std::move(items[i]);
        size_t j = i;
        for (; j > 0 && less(item, items[j - 1]); --j) items[j] = std::move(items[j - 1]);
        items[j] = std::move(item);
    }
}

class UiState : public WorldSystem {
public:
    explicit UiState(World& world) : world_(&world) {}
    int Order() const override { return 1000; } // after the tweens have moved things
    void Animate(float, float) override;

    // The current world's state, created on demand; nullptr without a current world.
    static UiState* Current();
    static UiState& Of(World& world) { return world.System<UiState>(); }

    World& world() const { return *world_; }

    Vec2 screenSize = kDefaultReferenceResolution;
    Vec2 referenceResolution = kDefaultReferenceResolution;
    float Scale() const;        // pixels per canvas unit
    Vec2 CanvasSize() const;    // canvas units
    Vec4 safeAreaInsets{0, 0, 0, 0}; // pixels: left, bottom, right, top
    // The safe part of the screen canvas in canvas units: its bottom-left corner and size.
    Vec2 SafeOrigin() const;
    Vec2 SafeSize() const;

    WorldToScreenFunction worldToScreen;
    // Projects through the seam; without one, one log line per world and (0, 0, -1).
    Vec3 Project(Vec3 world);

    void Register(Canvas& canvas);
    void Register(TextLabel& label);
    // Live root canvases: world-space ones (any order) or screen ones, by sortOrder then creation. The list is
    // kept here, so a frame allocates nothing; it holds until the next call with the same `worldSpace`.
    std::span<Canvas* const> RootCanvases(bool worldSpace);
    // Live text labels, kept likewise until the next call.
    std::span<TextLabel* const> Labels();
    void LayoutAll();
    // The drawing's scratch list of world canvases by depth, kept so that a frame allocates nothing.
    std::vector<std::pair<float, Canvas*>> canvasesByDepth;

    // ---- pointer ----
    void Feed(const UiFrameInput& input);
    SceneObject* HitTest(Vec2 screenPoint);
    bool pointerPresent = false;
    Vec2 pointerPosition{0, 0};
    bool pressTaken = false;
    Ref<Button> pressedButton;

    // One line per component for a misuse found while drawing (an element without a rectangle).
    bool WarnOnce(const Component& c);

private:
    World* world_;
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Ref<TextLabel>> labels_;
    std::vector<Ref<Component>> warned_;
    std::vector<Canvas*> rootCanvases_[2];  // screen, world
    std::vector<TextLabel*> liveLabels_;
    std::vector<Canvas*> layoutCanvases_;
    bool warnedNoCamera_ = false;
    bool releasedLastFrame_ = false;
};

} // namespace engine::detail
