/*
 * Keeps a rectangle's anchored position and its object's Transform in step, and converts between
 * local, canvas and screen space. Code may write either the field or the Transform: SyncWithParent
 * compares both with what the last sync left and carries the change across. The position setters
 * sync before and after their own write, so an earlier change is not mistaken for the new one.
 */
#include "engine/ui/RectTransform.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/detail/Layout.h"
#include "engine/ui/detail/UiState.h"


namespace engine {

TOPPLE_REGISTER_COMPONENT(RectTransform)

void RectTransform::Describe(TypeInfo<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .Field("pivot", &RectTransform::pivot);
}

void RectTransform::Sync() {
    SceneObject& o = sceneObject();
    // A root canvas is placed by the canvas (screen) or by its Transform in the world.
    if (detail::RootCanvasOn(o)) return;
    detail::Frame parent = detail::ChildFrame(o.Parent());
    SyncWithParent(parent.size, parent.pivot);
}

// The offset leads from the parent's pivot to the anchor point. With both anchors at (1, 1) in a
// 200 x 100 parent whose pivot is (0.5, 0.5) it is (100, 50), so an anchored position of (-10, 0)
// puts the object at local (90, 50).
void RectTransform::SyncWithParent(Vec2 parentSize, Vec2 parentPivot) {
    Transform& t = sceneObject().transform();
    // Where the pivot sits in the parent's space when the anchored position is zero.
    Vec2 offset = (glm::mix(anchorMin, anchorMax, pivot) - parentPivot) * parentSize;
    Vec3 local = t.LocalPosition();
    Vec2 placed(local);
    // On the first sync a Transform away from the origin counts as moved and is taken into the
    // field; one at the origin is placed from the field.
    if (!synced_) {
        syncedAnchored_ = anchoredPosition;
        syncedLocal_ = {0, 0};
    }
    bool fieldChanged = anchoredPosition != syncedAnchored_;
    bool moved = placed != syncedLocal_;
    // When both sides changed, the field wins. When only the parent's size changed, neither flag
    // is set and the object follows the new offset.
    if (moved && !fieldChanged) anchoredPosition = placed - offset;
    Vec2 target = anchoredPosition + offset;
    // Depth is not part of the layout, so z is kept as it was.
    if (target != placed) t.SetLocalPosition({target, local.z});
    syncedAnchored_ = anchoredPosition;
    syncedLocal_ = target;
    synced_ = true;
}

Vec2 RectTransform::AnchoredPosition() {
    Sync();
    return anchoredPosition;
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
    Sync();  // take in any earlier move first, so this write is the newest
    anchoredPosition = position;
    Sync();
}

Vec2 RectTransform::Size() const {
    const SceneObject& o = sceneObject();
    if (Canvas* canvas = detail::RootCanvasOn(o)) return canvas->Size();
    return SizeInParent(detail::ChildFrame(o.Parent()).size);
}

void RectTransform::SetSize(Vec2 size) {
    detail::Frame parent = detail::ChildFrame(sceneObject().Parent());
    // The anchors' stretch is taken off: anchors 0 to 1 in a parent 300 wide and a wanted width of
    // 280 give a sizeDelta of -20.
    sizeDelta = size - (anchorMax - anchorMin) * parent.size;
}

UiRect RectTransform::LocalRect() const {
    Vec2 size = Size();
    return {-pivot * size, size};
}

Canvas* RectTransform::GetCanvas() const { return detail::RootCanvasAbove(sceneObject()); }

std::array<Vec2, 4> RectTransform::ScreenCorners() const {
    std::array<Vec2, 4> out{};
    Mat4 m;
    Canvas* canvas = nullptr;
    World* w = world();
    // Without a world or a canvas above, all four corners stay at zero, and so does ScreenRect.
    if (!w || !detail::ElementToCanvas(sceneObject(), m, &canvas)) return out;
    auto& ui = detail::UiState::Of(*w);
    UiRect r = LocalRect();
    // Counter-clockwise from the bottom-left in local space.
    const Vec2 corners[4] = {r.Min(), {r.Max().x, r.Min().y}, r.Max(), {r.Min().x, r.Max().y}};
    for (int i = 0; i < 4; ++i)
        out[size_t(i)] = Vec2(detail::CanvasToScreen(*canvas, Vec3(m * Vec4(corners[i], 0, 1)), ui));
    return out;
}

UiRect RectTransform::ScreenRect() const {
    auto c = ScreenCorners();
    Vec2 lo = c[0], hi = c[0];
    for (Vec2 p : c) {
        // The bounds are upright, so a turned element gets a rectangle larger than itself.
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo, hi - lo};
}

Vec2 RectTransform::CanvasPosition() const {
    Mat4 m;
    if (!detail::ElementToCanvas(sceneObject(), m)) return Vec2(sceneObject().transform().LocalPosition());
    // The matrix's last column is where the local origin, the pivot, lands on the canvas.
    return Vec2(m[3]);
}

void RectTransform::SetCanvasPosition(Vec2 canvasPoint) {
    SceneObject& o = sceneObject();
    Mat4 parentMatrix;
    if (!o.Parent() || detail::RootCanvasOn(o) || !detail::ElementToCanvas(*o.Parent(), parentMatrix)) {
        SetAnchoredPosition(canvasPoint);
        return;
    }
    Vec2 p;
    if (!detail::CanvasToLocal(parentMatrix, canvasPoint, p)) return;  // the parent is scaled flat
    // Takes in any pending field write first. Otherwise both sides would have changed at the
    // second sync, and the field would undo this move.
    Sync();
    o.transform().SetLocalPosition({p, o.transform().LocalPosition().z});
    Sync();
}

bool RectTransform::ScreenPointToLocal(Vec2 screenPoint, Vec2& local) const {
    Mat4 m;
    Canvas* canvas = nullptr;
    World* w = world();
    if (!w || !detail::ElementToCanvas(sceneObject(), m, &canvas) || canvas->IsWorldSpace()) return false;
    float scale = detail::UiState::Of(*w).Scale();
    // Pixels become canvas units first: pixel 540 at scale 0.5 is unit 1080. A scale of 0 returns
    // false before the division.
    return scale > 0 && detail::CanvasToLocal(m, screenPoint / scale, local);
}

void RectTransform::OnCreate() { Sync(); }
void RectTransform::OnEnable() { Sync(); }

} // namespace engine
