// Debug drawing collected from `OnDrawDebug` hooks; the renderer shows it when toggled in development builds.
//   void OnDrawDebug(DebugDraw& d) override { d.WireSphere(transform().Position(), radius, Color(1, 0, 0)); }
#pragma once

#include "engine/math/Types.h"

#include <vector>

namespace engine {

class DebugDraw {
public:
    struct Line {
        Vec3 a, b;
        Color color;
    };
    Color color = Color(1, 1, 0);

    void SetColor(Color c) { color = c; }
    void DrawLine(Vec3 a, Vec3 b) { lines_.push_back({a, b, color}); }
    void DrawLine(Vec3 a, Vec3 b, Color c) { lines_.push_back({a, b, c}); }
    void DrawRay(Vec3 origin, Vec3 direction) { DrawLine(origin, origin + direction); }
    void WireSphere(Vec3 centre, float radius) { WireSphere(centre, radius, color); }
    void WireSphere(Vec3 centre, float radius, Color c);
    void WireCube(Vec3 centre, Vec3 size) { WireCube(centre, size, color); }
    void WireCube(Vec3 centre, Vec3 size, Color c);
    const std::vector<Line>& Lines() const { return lines_; }
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
};

} // namespace engine
