// GLSL sources of the renderer's programs. Written once in the subset that compiles both as desktop
// `#version 330 core` and as GLSL ES 3.00: explicit float literals, no implicit int-to-float conversions,
// layout locations only on vertex inputs and fragment outputs, samplers bound by uniform.
//   std::string vs = engine::detail::ShaderText(engine::detail::kMeshShader, ShaderStage::Vertex, /*es=*/false);
#pragma once

#include <string>
#include <string_view>

namespace engine::detail {

struct ShaderPair {
    std::string_view name;
    std::string_view vertex;
    std::string_view fragment;
};

extern const ShaderPair kMeshShader;     // lit, instanced meshes; also water
extern const ShaderPair kShadowShader;   // depth only, instanced
extern const ShaderPair kSkyShader;      // fullscreen gradient
extern const ShaderPair kSpriteShader;   // decals, particles, world text, debug lines
extern const ShaderPair kCanvasShader;   // screen-space quads and text
const ShaderPair* const kAllShaders[] = {&kMeshShader, &kShadowShader, &kSkyShader, &kSpriteShader, &kCanvasShader};

enum class ShaderStage { Vertex, Fragment };
// The version line (and, for ES, default precisions), the shared pieces the program uses, then its body.
std::string ShaderText(const ShaderPair& pair, ShaderStage stage, bool es);

// Vertex attribute locations shared by the C++ side and the sources.
enum Attribute : unsigned {
    kPosition = 0,
    kNormal = 1,
    kColor = 2,
    kUv = 3,
    kModel0 = 4, // 4..7: instance model matrix columns
    kTint = 8,
    kOutline = 9,
    kParams = 10,
    kFill = 11,
    kLocal = 12,
};

} // namespace engine::detail
