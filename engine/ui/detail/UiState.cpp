#include "engine/ui/detail/UiState.h"

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/detail/Layout.h"

#include <algorithm>

namespace engine::detail {

UiState* UiState::Current() {
    World* w = World::Current();
    return w ? &Of(*w) : nullptr;
}

float UiState::Scale() const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    // The reference rectangle always fits: a taller screen matches its width, a wider one (a tablet, a
    // landscape window) its height, so nothing laid out for the reference screen is ever cut off.
    return std::min(screenSize.x / referenceResolution.x, screenSize.y / referenceResolution.y);
}

Vec2 UiState::CanvasSize() const {
    float s = Scale();
    return s > 0 ? screenSize / s : referenceResolution;
}

Vec2 UiState::SafeOrigin() const {
    float s = Scale();
    return s > 0 ? Vec2(safeAreaInsets.x, safeAreaInsets.y) / s : Vec2(0);
}

Vec2 UiState::SafeSize() const {
    float s = Scale();
    if (!(s > 0)) return CanvasSize();
    Vec2 inset(safeAreaInsets.x + safeAreaInsets.z, safeAreaInsets.y + safeAreaInsets.w);
    return glm::max(CanvasSize() - inset / s, Vec2(0));
}

Vec3 UiState::Project(Vec3 world) {
    if (worldToScreen) return worldToScreen(world);
    if (!warnedNoCamera_) {
        warnedNoCamera_ = true;
        Log::Warning("The canvas has no world-to-screen function; world-space canvases and world-to-canvas "
                     "conversions need one: install it with Ui::SetWorldToScreen (the render camera does)");
    }
    return {0, 0, -1};
}

namespace {
// Drops the handles of destroyed entries and fills `out` with the rest.
template <class T>
void Live(std::vector<Ref<T>>& list, std::vector<T*>& out) {
    std::erase_if(list, [](const Ref<T>& r) { return !r; });
    out.clear();
    for (auto& r : list) out.push_back(r.Get());
}
} // namespace

void UiState::Register(Canvas& canvas) {
    for (auto& c : canvases_) if (c == &canvas) return;
    canvases_.push_back(&canvas);
}

void UiState::Register(TextLabel& label) {
    labels_.push_back(&label);
}

std::span<Canvas* const> UiState::RootCanvases(bool worldSpace) {
    std::vector<Canvas*>& out = rootCanvases_[worldSpace ? 1 : 0];
    Live(canvases_, out);
    std::erase_if(out, [&](Canvas* c) { return c->IsWorldSpace() != worldSpace || !c->IsEnabledInTree() || !c->IsRootCanvas(); });
    if (!worldSpace) StableSortInPlace(out, [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

std::span<TextLabel* const> UiState::Labels() {
    Live(labels_, liveLabels_);
    return liveLabels_;
}

void UiState::Animate(float, float) {
    // Destroyed labels leave empty handles; drop them here too, for worlds nobody draws (headless runs).
    std::erase_if(labels_, [](const Ref<TextLabel>& r) { return !r; });
    LayoutAll();
}

void UiState::LayoutAll() {
    // A layout may create or destroy canvases, so it walks a copy kept for the purpose.
    Live(canvases_, layoutCanvases_);
    for (Canvas* c : layoutCanvases_)
        if (c->IsRootCanvas()) c->Layout();
}

bool UiState::WarnOnce(const Component& c) {
    for (auto& w : warned_) if (w == &c) return false;
    std::erase_if(warned_, [](const Ref<Component>& r) { return !r; });
    warned_.push_back(const_cast<Component*>(&c));
    return true;
}

// ---- pointer ----------------------------------------------------------------------------------

namespace {
bool IsRaycastTarget(const SceneObject& o) {
    for (const auto& c : o.Components()) {
        if (c->IsDestroyed() || !c->enabled()) continue;
        if (auto* i = dynamic_cast<const Image*>(c.get())) { if (i->raycastTarget) return true; }
        else if (auto* t = dynamic_cast<const TextLabel*>(c.get())) { if (t->raycastTarget) return true; }
        else if (dynamic_cast<const Button*>(c.get())) return true;
    }
    return false;
}

bool Contains(const Mat4& toCanvas, const UiRect& rect, Vec2 canvasPoint) {
    Vec2 local;
    return CanvasToLocal(toCanvas, canvasPoint, local) && rect.Contains(local);
}

Button* NearestButton(SceneObject& hit) {
    for (SceneObject* o = &hit; o; o = o->Parent()) {
        for (auto* b : o->GetComponents<Button>()) if (b->enabled()) return b;
        if (RootCanvasOn(*o)) break;
    }
    return nullptr;
}
} // namespace

SceneObject* UiState::HitTest(Vec2 screenPoint) {
    SceneObject* top = nullptr;
    float scale = Scale();
    if (scale <= 0) return nullptr;
    Vec2 canvasPoint = screenPoint / scale;
    // Canvases and elements come in draw order, so the last hit is the one drawn on top. The walk lays
    // out what it passes, so the test sees this moment's layout.
    for (Canvas* canvas : RootCanvases(false)) {
        WalkCanvas(*canvas, false, [&](const ElementVisit& v) {
            if (!v.rect || !v.groups.blocksRaycasts || !IsRaycastTarget(v.object)) return;
            if (Contains(v.toCanvas, v.LocalRect(), canvasPoint)) top = &v.object;
        });
    }
    return top;
}

void UiState::Feed(const UiFrameInput& input) {
    if (releasedLastFrame_) {
        pressTaken = false;
        releasedLastFrame_ = false;
    }
    if (input.screenSize.x > 0 && input.screenSize.y > 0) screenSize = input.screenSize;
    safeAreaInsets = input.safeAreaInsets;
    pointerPresent = input.pointerPresent || input.pointerPressed || input.pointerHeld || input.pointerReleased;
    pointerPosition = input.pointerPosition;

    if (input.pointerPressed) {
        SceneObject* hit = HitTest(pointerPosition);
        pressTaken = hit != nullptr;
        Button* b = hit ? NearestButton(*hit) : nullptr;
        pressedButton = b && b->IsInteractable() ? b : nullptr;
    }
    if (input.pointerReleased) {
        if (Button* b = pressedButton.Get()) {
            pressedButton = nullptr;
            SceneObject* hit = HitTest(pointerPosition);
            if (hit && NearestButton(*hit) == b) b->Click();
        }
        releasedLastFrame_ = true;
    } else if (!input.pointerHeld && !input.pointerPressed) {
        // A cancelled press (focus lost, touch taken by the system): no click.
        pressedButton = nullptr;
        pressTaken = false;
    }
}

} // namespace engine::detail
