// Hands the frame's primary pointer (the first touch, or the mouse) to the canvas, once per frame after input
// is polled, so buttons click and pointer-over-control queries answer for this frame.
//   input.BeginFrame(); window.PumpEvents(&input);
//   engine::FeedUiFromInput(input);
#pragma once

namespace engine {

class Input;

void FeedUiFromInput(const Input& input);

} // namespace engine
