/*
 * Static calls that look up the current world's UiState each time and forward to it. Nothing is
 * cached here, so changing the current world changes every answer at once. Without a world,
 * setters do nothing and queries return fixed fallbacks, some of which are not zero: scale 1 and
 * the default reference resolution for sizes.
 */
#include "engine/ui/Ui.h"

#include "engine/core/Log.h"
#include "engine/ui/detail/UiState.h"

namespace engine {

using detail::UiState;

void Ui::FeedFrame(const UiFrameInput& input) {
    if (UiState* ui = UiState::Current()) ui->Feed(input);
}

bool Ui::IsPointerOverControl(Vec2 screenPoint) { return HitTest(screenPoint) != nullptr; }

bool Ui::IsPointerOverControl() {
    UiState* ui = UiState::Current();
    // Each feed overwrites the stored position even when there is no pointer, so pointerPresent
    // has to be checked first.
    return ui && ui->pointerPresent && IsPointerOverControl(ui->pointerPosition);
}

SceneObject* Ui::HitTest(Vec2 screenPoint) {
    UiState* ui = UiState::Current();
    // This is no cached lookup: UiState walks the screen canvases and lays them out during the
    // test.
    return ui ? ui->HitTest(screenPoint) : nullptr;
}

bool Ui::PressTakenByCanvas() {
    UiState* ui = UiState::Current();
    // Stays true through the release frame, because Feed() clears it at the start of the following
    // frame.
    return ui && ui->pressTaken;
}

Vec2 Ui::PointerPosition() {
    UiState* ui = UiState::Current();
    return ui ? ui->pointerPosition : Vec2(0);
}

Vec2 Ui::ScreenSize() {
    UiState* ui = UiState::Current();
    return ui ? ui->screenSize : detail::kDefaultReferenceResolution;
}

void Ui::SetScreenSize(Vec2 pixels) {
    UiState* ui = UiState::Current();
    if (!ui) return;
    // The negated test also rejects NaN, which a plain "<= 0" check would let through.
    if (!(pixels.x > 0 && pixels.y > 0)) {
        Log::Warning("Ui::SetScreenSize needs a positive width and height; the screen size was kept");
        return;
    }
    ui->screenSize = pixels;
    // Laying out at once lets callers read positions for the new size straight away; FeedFrame()
    // only stores its size.
    ui->LayoutAll();
}

Vec2 Ui::ReferenceResolution() {
    UiState* ui = UiState::Current();
    return ui ? ui->referenceResolution : detail::kDefaultReferenceResolution;
}

void Ui::SetReferenceResolution(Vec2 size) {
    UiState* ui = UiState::Current();
    if (!ui) return;
    if (!(size.x > 0 && size.y > 0)) {
        Log::Warning("The canvas reference resolution needs a positive width and height; it stays " +
                     std::to_string(int(ui->referenceResolution.x)) + " x " + std::to_string(int(ui->referenceResolution.y)));
        return;
    }
    ui->referenceResolution = size;
    ui->LayoutAll();
}

float Ui::CanvasScale() {
    UiState* ui = UiState::Current();
    return ui ? ui->Scale() : 1;
}

Vec2 Ui::CanvasSize() {
    UiState* ui = UiState::Current();
    return ui ? ui->CanvasSize() : detail::kDefaultReferenceResolution;
}

// A 1620 x 2880 screen with a 1080 x 1920 reference has scale 1.5, so pixel (300, 600) becomes
// canvas point (200, 400).
Vec2 Ui::ScreenToCanvas(Vec2 screenPixels) { return screenPixels / CanvasScale(); }
Vec2 Ui::CanvasToScreen(Vec2 canvasPoint) { return canvasPoint * CanvasScale(); }

Vec2 Ui::SafeAreaOrigin() {
    UiState* ui = UiState::Current();
    return ui ? ui->SafeOrigin() : Vec2(0);
}

Vec2 Ui::SafeAreaSize() {
    UiState* ui = UiState::Current();
    return ui ? ui->SafeSize() : detail::kDefaultReferenceResolution;
}

void Ui::SetWorldToScreen(WorldToScreenFunction function) {
    // The function belongs to this world alone, so another world needs its own; an empty function
    // uninstalls it.
    if (UiState* ui = UiState::Current()) ui->worldToScreen = std::move(function);
}

bool Ui::HasWorldToScreen() {
    UiState* ui = UiState::Current();
    return ui && ui->worldToScreen;
}

Vec3 Ui::WorldToScreen(Vec3 world) {
    UiState* ui = UiState::Current();
    return ui ? ui->Project(world) : Vec3(0, 0, -1);
}

Vec3 Ui::WorldToCanvas(Vec3 world) {
    Vec3 s = WorldToScreen(world);
    // Only x and y are scaled. Depth keeps its sign, so the z <= 0 test still works on the result.
    return {ScreenToCanvas(Vec2(s)), s.z};
}

void Ui::RefreshLayout() {
    if (UiState* ui = UiState::Current()) ui->LayoutAll();
}

} // namespace engine
