/*
 * Works out where canvas elements lie by multiplying local matrices down from a root canvas, and
 * combines the canvas groups on the way. WalkCanvas() goes down a whole tree, handing each
 * parent's size to its children, while ElementToCanvas() climbs from one element and lays out its
 * chain as the recursion returns. Both set slider fills before syncing the children, whose
 * rectangles depend on those anchors. Hit testing then takes canvas points back into element space
 * with CanvasToLocal().
 */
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
    // A Canvas below another Canvas is not a root and is treated like an ordinary element.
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
        // A screen canvas offers the safe area with a centred pivot, whatever its own
        // RectTransform says; only a world-space canvas uses its own size and pivot.
        Frame f{canvas->IsWorldSpace() ? canvas->Size() : ScreenRootSize(*canvas), {0.5f, 0.5f}};
        if (canvas->IsWorldSpace())
            if (auto* rect = parent->GetComponent<RectTransform>()) f.pivot = rect->pivot;
        return f;
    }
    if (auto* rect = parent->GetComponent<RectTransform>()) return {rect->Size(), rect->pivot};
    return {};
}

Mat4 LocalMatrix(const Transform& t) {
    // Scale applies first, then rotation, then translation: with scale 2 and position (10, 0), an
    // unrotated point (5, 0) lands on (20, 0).
    return glm::translate(Mat4(1), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()) * glm::scale(Mat4(1), t.LocalScale());
}

Vec2 ScreenRootCentre(const Canvas& canvas) {
    // A screen canvas's elements are laid out in the safe area, around its middle.
    if (World* w = canvas.world()) {
        const UiState& ui = UiState::Of(*w);
        // With a safe origin of (0, 60) and a safe size of 1080 x 1860, the centre is (540, 990).
        return ui.SafeOrigin() + ui.SafeSize() * 0.5f;
    }
    return canvas.Size() * 0.5f;
}

Vec2 ScreenRootSize(const Canvas& canvas) {
    World* w = canvas.world();
    return w ? UiState::Of(*w).SafeSize() : canvas.Size();
}

Mat4 RootMatrix(const Canvas& canvas) {
    if (canvas.IsWorldSpace()) return Mat4(1);
    return glm::translate(Mat4(1), Vec3(ScreenRootCentre(canvas), 0));
}

namespace {
void SyncObject(SceneObject& o) {
    for (auto* rect : o.GetComponents<RectTransform>()) rect->Sync();
}
} // namespace

// Both outputs are written only on success, so a false result leaves them as they were.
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
    // Sync may move the Transform, so it has to run before LocalMatrix() reads it.
    SyncObject(o);
    out = parentMatrix * LocalMatrix(o.transform());
    return true;
}

bool CanvasToLocal(const Mat4& toCanvas, Vec2 canvasPoint, Vec2& local) {
    float a = toCanvas[0][0], b = toCanvas[0][1], c = toCanvas[1][0], d = toCanvas[1][1];
    float det = a * d - b * c;
    // The determinant is near zero when the element is scaled flat, and no inverse exists.
    // Otherwise, scale 2 with offset (100, 50) takes (140, 90) to p = (40, 40), det = 4 and local
    // (20, 20).
    if (std::abs(det) < 1e-12f) return false;
    Vec2 p = canvasPoint - Vec2(toCanvas[3]);
    local = {(d * p.x - c * p.y) / det, (-b * p.x + a * p.y) / det};
    return true;
}

Vec3 CanvasToScreen(const Canvas& canvas, Vec3 canvasPoint, UiState& ui) {
    // The fixed depth of 1 counts as in front of the camera.
    if (!canvas.IsWorldSpace()) return {Vec2(canvasPoint) * ui.Scale(), 1};
    return ui.Project(Vec3(canvas.CanvasToWorld() * Vec4(canvasPoint, 1)));
}

// Alphas multiply (0.5 inside 0.5 gives 0.25) and flags are ANDed, so an inner group cannot switch
// back on what an outer one switched off. The order does not matter, which lets GroupsAbove()
// combine from the inside out.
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
        // Combining before the break includes groups on the root canvas itself.
        s = Combine(s, *p);
        if (RootCanvasOn(*p)) break;  // groups outside the canvas do not reach into it
    }
    return s;
}

namespace {

void PlaceScreenRoot(Canvas& canvas) {
    // Element world positions then read as canvas units from the bottom-left corner.
    Transform& t = canvas.sceneObject().transform();
    Vec3 centre(ScreenRootCentre(canvas), 0);
    if (t.Position() != centre) t.SetPosition(centre);
    if (t.Rotation() != kIdentity) t.SetRotation(kIdentity);
    if (t.LocalScale() != Vec3(1)) t.SetLocalScale(Vec3(1));
}

struct Walker {
    bool includeInactive;
    const std::function<void(const ElementVisit&)>& visit;

    // Groups are passed by value, so an element's groups affect its descendants but not its
    // siblings. The root pointer is set only for the first call.
    void Walk(SceneObject& o, const Mat4& parentMatrix, const Frame& parentFrame, GroupState groups, Canvas* root) {
        if (o.IsDestroyed()) return;
        RectTransform* rect = nullptr;
        // The three types are final, so comparing type records finds them without a cast per component of
        // every element, twice a frame.
        static const TypeInfoBase& rectType = RectTransform::StaticType();
        static const TypeInfoBase& sliderType = Slider::StaticType();
        static const TypeInfoBase& groupType = CanvasGroup::StaticType();
        for (const auto& c : o.Components()) {
            if (c->IsDestroyed()) continue;
            Component* comp = c.get();
            const TypeInfoBase& type = comp->Type();
            if (&type == &rectType) {
                // The first live RectTransform wins if an object has several.
                if (!rect) rect = static_cast<RectTransform*>(comp);
            } else if (&type == &sliderType) {
                // Slider fills are anchors of descendants, so they are set before the children are laid out.
                static_cast<Slider*>(comp)->UpdateFill();
            } else if (&type == &groupType) {
                auto* g = static_cast<CanvasGroup*>(comp);
                if (!g->enabled()) continue;
                groups.alpha *= g->alpha;
                groups.interactable = groups.interactable && g->interactable;
                groups.blocksRaycasts = groups.blocksRaycasts && g->blocksRaycasts;
            }
        }
        Frame own;
        Mat4 toCanvas = parentMatrix;
        if (root) {
            own.size = root->IsWorldSpace() ? root->Size() : ScreenRootSize(*root);
            if (root->IsWorldSpace() && rect) own.pivot = rect->pivot;
        } else {
            // Without a rectangle the children get a zero-size frame, yet the object's Transform
            // still moves them.
            if (rect) {
                rect->SyncWithParent(parentFrame.size, parentFrame.pivot);
                // Full-stretch anchors with a size delta of -40 in a parent 1080 wide give 1040.
                own = {rect->SizeInParent(parentFrame.size), rect->pivot};
            }
            toCanvas = parentMatrix * LocalMatrix(o.transform());
        }
        bool active = o.activeInTree();
        // Tested after the sync, so an inactive element is laid out itself even when its subtree
        // is skipped.
        if (!active && !includeInactive) return;
        // Inactive elements are never passed to the visitor, even with includeInactive, and an
        // empty visitor makes this a layout-only pass. The visit refers to locals of this call, so
        // it must not be kept.
        if (active && visit) visit({o, rect, own.size, toCanvas, groups});
        for (const auto& child : o.Children()) Walk(*child, toCanvas, own, groups, nullptr);
    }
};

} // namespace

void WalkCanvas(Canvas& canvas, bool includeInactive, const std::function<void(const ElementVisit&)>& visit) {
    if (!canvas.IsWorldSpace()) PlaceScreenRoot(canvas);
    // The empty parent frame is never read, because the root branch builds its own.
    Walker{includeInactive, visit}.Walk(canvas.sceneObject(), RootMatrix(canvas), {}, {}, &canvas);
}

} // namespace engine::detail
