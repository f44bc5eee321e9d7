#include "engine/ui/detail/Layout.h"

#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/detail/UiState.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace engine::detail {

Canvas* RootCanvasOn(const SceneObject& o) {
    Canvas* own = o.GetComponent<Canvas>();
    if (!own) return nullptr;
    for (const SceneObject* p = o.Parent(); p; p = p->Parent())
        if (p->GetComponent<Canvas>()) return nullptr;
    return own;
}

Canvas* RootCanvasAbove(const SceneObject& o) {
    Canvas* outermost = nullptr;
    for (const SceneObject* p = &o; p; p = p->Parent())
        if (Canvas* c = p->GetComponent<Canvas>()) outermost = c;
    return outermost;
}

Frame ChildFrame(const SceneObject* parent) {
    if (!parent) return {};
    if (Canvas* canvas = RootCanvasOn(*parent)) {
        Frame f{canvas->Size(), {0.5f, 0.5f}};
        if (canvas->IsWorldSpace())
            if (auto* rect = parent->GetComponent<RectTransform>()) f.pivot = rect->pivot;
        return f;
    }
    if (auto* rect = parent->GetComponent<RectTransform>()) return {rect->Size(), rect->pivot};
    return {};
}

Mat4 LocalMatrix(const Transform& t) {
    return glm::translate(Mat4(1), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()) * glm::scale(Mat4(1), t.LocalScale());
}

Mat4 RootMatrix(const Canvas& canvas) {
    if (canvas.IsWorldSpace()) return Mat4(1);
    return glm::translate(Mat4(1), Vec3(canvas.Size() * 0.5f, 0));
}

namespace {
void SyncObject(SceneObject& o) {
    for (auto* rect : o.GetComponents<RectTransform>()) rect->Sync();
}
} // namespace

bool ElementToCanvas(SceneObject& o, Mat4& out, Canvas** canvas) {
    if (Canvas* root = RootCanvasOn(o)) {
        out = RootMatrix(*root);
        if (canvas) *canvas = root;
        return true;
    }
    SceneObject* parent = o.Parent();
    if (!parent) return false;
    Mat4 parentMatrix;
    if (!ElementToCanvas(*parent, parentMatrix, canvas)) return false;
    for (auto* slider : parent->GetComponents<Slider>()) slider->UpdateFill();
    SyncObject(o);
    out = parentMatrix * LocalMatrix(o.transform());
    return true;
}

bool CanvasToLocal(const Mat4& toCanvas, Vec2 canvasPoint, Vec2& local) {
    float a = toCanvas[0][0], b = toCanvas[0][1], c = toCanvas[1][0], d = toCanvas[1][1];
    float det = a * d - b * c;
    if (std::abs(det) < 1e-12f) return false;
    Vec2 p = canvasPoint - Vec2(toCanvas[3]);
    local = {(d * p.x - c * p.y) / det, (-b * p.x + a * p.y) / det};
    return true;
}

Vec3 CanvasToScreen(const Canvas& canvas, Vec3 canvasPoint, UiState& ui) {
    if (!canvas.IsWorldSpace()) return {Vec2(canvasPoint) * ui.Scale(), 1};
    return ui.Project(Vec3(canvas.CanvasToWorld() * Vec4(canvasPoint, 1)));
}

GroupState Combine(GroupState outer, const SceneObject& o) {
    for (auto* g : o.GetComponents<CanvasGroup>()) {
        if (!g->enabled()) continue;
        outer.alpha *= g->alpha;
        outer.interactable = outer.interactable && g->interactable;
        outer.blocksRaycasts = outer.blocksRaycasts && g->blocksRaycasts;
    }
    return outer;
}

GroupState GroupsAbove(const SceneObject& o) {
    GroupState s;
    for (const SceneObject* p = &o; p; p = p->Parent()) {
        s = Combine(s, *p);
        if (RootCanvasOn(*p)) break;  // groups outside the canvas do not reach into it
    }
    return s;
}

namespace {
void Walk(SceneObject& o, const Mat4& parentMatrix, GroupState groups, bool isRoot, bool visitInactive,
          const std::function<void(const ElementVisit&)>& visit) {
    if (o.IsDestroyed()) return;
    if (!isRoot) SyncObject(o);
    const Mat4 toCanvas = isRoot ? parentMatrix : parentMatrix * LocalMatrix(o.transform());
    // Slider fills are anchors of descendants, so they are set before the children are laid out.
    for (auto* slider : o.GetComponents<Slider>()) slider->UpdateFill();
    groups = Combine(groups, o);
    bool active = o.activeInHierarchy();
    if (active && visit) visit({o, toCanvas, groups});
    if (!active && !visitInactive) return;
    for (const auto& child : o.Children()) Walk(*child, toCanvas, groups, false, visitInactive, visit);
}
} // namespace

void WalkCanvas(Canvas& canvas, bool visitInactive, const std::function<void(const ElementVisit&)>& visit) {
    Walk(canvas.gameObject(), RootMatrix(canvas), {}, true, visitInactive, visit);
}

} // namespace engine::detail
