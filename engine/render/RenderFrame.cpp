/*
 * Scales the canvas by width: 540 by 960 pixels at 1080 units gives scale 0.5 and a height of 1920
 * units.
 */
#include "engine/render/RenderFrame.h"

namespace engine {

float RenderFrame::CanvasScale() const {
    return canvasReferenceWidth > 0 && camera.viewport.x > 0 ? camera.viewport.x / canvasReferenceWidth : 1.0f;
}

Vec2 RenderFrame::CanvasSize() const { return camera.viewport / CanvasScale(); }

} // namespace engine
