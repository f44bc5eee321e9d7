/*
 * Holds the GLSL bodies of the five programs and joins them into complete stage sources.
 * ShaderText writes the version line, then the shared pieces a program relies on, then its own
 * body, so that inputs, uniforms and functions such as Shade or SdfText are declared before main
 * uses them. The bodies therefore do not compile on their own. Attribute locations are written out
 * as numbers in the strings and have to agree with the Attribute enum.
 */
#include "engine/render/detail/Shaders.h"

namespace engine::detail {
namespace {

// Light, shadow and fog shared by the mesh and sprite programs, so decals sit in the same light as the ground.
constexpr std::string_view kLighting = R"(
uniform vec3 uLightDir;        // towards the light, unit length
uniform vec3 uLightColor;      // colour times intensity
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uRim;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec3 uFog;             // start, end, on
uniform mat4 uShadowMatrix;
uniform sampler2DShadow uShadowMap;
uniform vec4 uShadowSphere;    // centre, radius of the area the map covers
uniform vec3 uShadow;          // strength (0 when off), texel size, normal offset

float ShadowFactor(vec3 world, vec3 n) {
    if (uShadow.x <= 0.0) return 1.0;
    vec4 s = uShadowMatrix * vec4(world + n * uShadow.z, 1.0);
    vec3 c = s.xyz / s.w * 0.5 + 0.5;
    if (c.x <= 0.0 || c.y <= 0.0 || c.x >= 1.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            lit += texture(uShadowMap, vec3(c.xy + vec2(float(x), float(y)) * uShadow.y, c.z));
    lit /= 9.0;
    float edge = length(world - uShadowSphere.xyz) / uShadowSphere.w;
    return mix(lit, 1.0, smoothstep(0.85, 1.0, edge));
}

vec3 Shade(vec3 base, vec3 n, vec3 world, float receiveShadow) {
    float ndl = dot(n, uLightDir);
    // Wrapped diffuse keeps the dark side soft and bright, as a cartoon sky would light it.
    float diffuse = clamp(ndl * 0.6 + 0.4, 0.0, 1.0);
    float shadow = receiveShadow > 0.5 ? ShadowFactor(world, n) : 1.0;
    shadow = min(shadow, smoothstep(-0.25, 0.15, ndl));
    vec3 direct = uLightColor * diffuse * (1.0 - uShadow.x * (1.0 - shadow));
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 v = normalize(uCameraPos - world);
    float rim = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), 3.0) * uRim;
    return base * (ambient + direct) + rim * mix(base, vec3(1.0), 0.6);
}

vec3 ApplyFog(vec3 color, vec3 world) {
    if (uFog.z <= 0.0) return color;
    float f = clamp((length(world - uCameraPos) - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
    return mix(color, uFogColor, f);
}
)";

// Put in front of the mesh and shadow vertex bodies only; the sprite and canvas bodies declare
// their own inputs and would clash with these. A matrix input takes one location per column, so
// the model matrix arrives as four vectors at 4 to 7, and the bodies put it together again.
constexpr std::string_view kInstanceInputs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iTint;
)";

// Each model column is a rotated axis times its scale, so multiplying by the column and dividing
// by its squared length leaves the normal divided by the scale. With an x scale of 2, the column
// gives 2 and invScale2.x gives 1/4, together 1/2, as the inverse transpose would. This does not
// hold for a sheared model. The 1e-12 floor avoids a division by zero on a flattened axis. The
// normal leaves here unnormalised, and the fragment stage normalises it after interpolation.
constexpr std::string_view kMeshVertex = R"(
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // Normal matrix for rotation times scale: divide by the squared axis lengths, no inverse needed.
    mat3 m = mat3(model);
    vec3 invScale2 = vec3(1.0 / max(dot(m[0], m[0]), 1e-12), 1.0 / max(dot(m[1], m[1]), 1e-12),
                          1.0 / max(dot(m[2], m[2]), 1e-12));
    vNormal = m * (aNormal * invScale2);
    vWorld = world.xyz;
    vColor = aColor * iTint;
    vUv = aUv;
    gl_Position = uViewProj * world;
}
)";

// LinearDepth undoes the perspective depth curve: a stored 0 gives the near distance and 1 the far
// distance. For water, gap is the distance from the surface to the scene behind it. Foam is full
// at gap 0 and gone at 0.25, the body reaches its full alpha at 0.6, and the last factor fades
// everything to nothing between 0.04 and 0, so the contact line has no hard edge. Back faces flip
// the normal to be lit from the side in view. Emission is added after shading, so shadows do not
// dim it, but fog still covers it.
constexpr std::string_view kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
uniform vec4 uColor;
uniform vec4 uEmission;
uniform vec4 uSurface;       // unlit, textured, receives shadows, water
uniform sampler2D uTexture;
uniform sampler2D uSceneDepth;
uniform vec4 uDepth;         // near, far, depth texture on, unused
uniform vec2 uInvViewport;
layout(location = 0) out vec4 fragColor;

float LinearDepth(float d) {
    float z = d * 2.0 - 1.0;
    return 2.0 * uDepth.x * uDepth.y / (uDepth.y + uDepth.x - z * (uDepth.y - uDepth.x));
}

void main() {
    vec4 base = uColor * vColor;
    if (uSurface.y > 0.5) base *= texture(uTexture, vUv);
    vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
    vec3 color = uSurface.x > 0.5 ? base.rgb : Shade(base.rgb, n, vWorld, uSurface.z);
    float alpha = base.a;
    if (uSurface.w > 0.5) {
        // Water: a touch of sky sheen at grazing angles, and soft, foamy edges where it meets the scene.
        vec3 v = normalize(uCameraPos - vWorld);
        color = mix(color, vec3(1.0), pow(1.0 - clamp(dot(n, v), 0.0, 1.0), 4.0) * 0.35);
        if (uDepth.z > 0.5) {
            float scene = LinearDepth(texture(uSceneDepth, gl_FragCoord.xy * uInvViewport).r);
            float gap = max(scene - LinearDepth(gl_FragCoord.z), 0.0);
            float foam = 1.0 - smoothstep(0.0, 0.25, gap);
            alpha *= smoothstep(0.0, 0.6, gap) * 0.6 + 0.4;
            color = mix(color, vec3(1.0), foam * 0.8);
            alpha = max(alpha, foam * 0.85) * smoothstep(0.0, 0.04, gap);
        }
    }
    color += uEmission.rgb * uEmission.a;
    fragColor = vec4(ApplyFog(color, vWorld), alpha);
}
)";

// Places vertices with the same model matrix product as the mesh program, so a shadow keeps the
// shape of its mesh. Normal, colour, uv and tint are declared by the shared inputs but not read.
constexpr std::string_view kShadowVertex = R"(
uniform mat4 uViewProj;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    gl_Position = uViewProj * (model * vec4(aPosition, 1.0));
}
)";

// Depth is written without any help from the shader, but GLES needs a fragment stage to link.
// Nothing is discarded, so transparent texels cast shadow like solid ones.
constexpr std::string_view kShadowFragment = R"(
void main() {}
)";

// Vertex numbers 0, 1 and 2 give (-1, -1), (3, -1) and (-1, 3), a triangle whose inside contains
// the whole -1..1 square, so no vertex buffer is read. Clip z is 0, the middle of the depth range
// and not the far plane, so a depth test alone does not put the sky behind the scene.
constexpr std::string_view kSkyVertex = R"(
out vec2 vNdc;
void main() {
    // One triangle that covers the screen, from the vertex number alone.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Unprojects the pixel onto the far plane; the division by w must come before the camera position
// is subtracted, or the ray points the wrong way. Only the height of the unit direction matters:
// the horizon colour holds up to -0.05, the two colours mix equally at 0.35, and the top colour is
// reached at 0.75.
constexpr std::string_view kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCamera;
uniform vec3 uTop;
uniform vec3 uHorizon;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCamera);
    float t = smoothstep(-0.05, 0.75, dir.y);
    fragColor = vec4(mix(uHorizon, uTop, t), 1.0);
}
)";

// Positions are already in world space when they arrive, so there is no model matrix. Outline and
// params sit at 9 and 10, clear of the instance inputs at 4 to 8.
constexpr std::string_view kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 9) in vec4 aOutline;
layout(location = 10) in vec4 aParams;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
out vec4 vOutline;
out vec4 vParams;
void main() {
    vWorld = aPosition;
    vNormal = aNormal;
    vColor = aColor;
    vUv = aUv;
    vOutline = aOutline;
    vParams = aParams;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Distance-field text shared by the sprite and canvas programs: fill inside `edge`, outline out to `outer`.
constexpr std::string_view kSdfText = R"(
vec4 SdfText(float d, float edge, float outer, vec4 fill, vec4 outline) {
    float w = max(fwidth(d) * 0.7, 1e-4);
    float inside = smoothstep(edge - w, edge + w, d);
    float shape = smoothstep(outer - w, outer + w, d);
    vec4 c = mix(outline, fill, inside);
    c.a = shape * mix(outline.a, fill.a, inside);
    return c;
}
)";

// For text only the alpha of the texture is read, as a distance; other sprites multiply the texel
// by the vertex colour. The discard limit is about one step of an 8-bit channel, so what it drops
// would hardly show. Lit sprites always receive shadows, and fog applies to lit and unlit ones
// alike.
constexpr std::string_view kSpriteFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vOutline;
in vec4 vParams;           // text, lit, edge, outline edge
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 c = vParams.x > 0.5 ? SdfText(texture(uTexture, vUv).a, vParams.z, vParams.w, vColor, vOutline)
                             : texture(uTexture, vUv) * vColor;
    if (c.a < 0.004) discard;
    vec3 rgb = vParams.y > 0.5 ? Shade(c.rgb, normalize(vNormal), vWorld, 1.0) : c.rgb;
    fragColor = vec4(ApplyFog(rgb, vWorld), c.a);
}
)";

// Maps viewport pixels to clip space without flipping y: with uScreen.x at 800, x = 0, 400 and 800
// become -1, 0 and 1. Location 1 stays empty because canvas vertices have no normal.
constexpr std::string_view kCanvasVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 9) in vec4 aOutline;
layout(location = 10) in vec4 aParams;
layout(location = 11) in vec4 aFill;
layout(location = 12) in vec2 aLocal;
uniform vec2 uScreen;
out vec4 vColor;
out vec2 vUv;
out vec4 vOutline;
out vec4 vParams;
out vec4 vFill;
out vec2 vLocal;
void main() {
    vColor = aColor;
    vUv = aUv;
    vOutline = aOutline;
    vParams = aParams;
    vFill = aFill;
    vLocal = aLocal;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Passing x before y to atan measures the angle from the +y axis towards +x, so a point straight
// right of the centre is at 0.25 turns. Direction -1 makes that -0.25, which floor wraps to 0.75.
// The pixel stays while its angle is below the amount. The angle jumps between 1 and 0 at the
// start edge, where fwidth would be huge; the 0.02 cap keeps that from smearing the edge.
constexpr std::string_view kCanvasFragment = R"(
in vec4 vColor;
in vec2 vUv;
in vec4 vOutline;
in vec4 vParams;           // text, unused, edge, outline edge
in vec4 vFill;             // radial amount, direction (1 clockwise), on, start in turns clockwise from the top
in vec2 vLocal;
uniform sampler2D uSprite;
uniform sampler2D uFont;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 c = vParams.x > 0.5 ? SdfText(texture(uFont, vUv).a, vParams.z, vParams.w, vColor, vOutline)
                             : texture(uSprite, vUv) * vColor;
    if (vFill.z > 0.5) {
        // Turns swept from the start edge, clockwise (or counter-clockwise).
        vec2 p = vLocal - 0.5;
        float a = (atan(p.x, p.y) / 6.2831853 - vFill.w) * vFill.y;
        a = a - floor(a);
        float w = clamp(fwidth(a), 1e-4, 0.02);
        c.a *= clamp((vFill.x - a) / w + 0.5, 0.0, 1.0);
    }
    if (c.a < 0.002) discard;
    fragColor = c;
}
)";

} // namespace

// The extern declarations in the header give these constants one address across the program, which
// ShaderText depends on. The views point at string literals, so they stay valid for the whole run.
const ShaderPair kMeshShader{"mesh", kMeshVertex, kMeshFragment};
const ShaderPair kShadowShader{"shadow", kShadowVertex, kShadowFragment};
const ShaderPair kSkyShader{"sky", kSkyVertex, kSkyFragment};
const ShaderPair kSpriteShader{"sprite", kSpriteVertex, kSpriteFragment};
const ShaderPair kCanvasShader{"canvas", kCanvasVertex, kCanvasFragment};

std::string ShaderText(const ShaderPair& pair, ShaderStage stage, bool es) {
    // The version directive must precede all other code. GLSL ES has no default float precision in
    // fragment shaders and none for shadow samplers in either stage, so the ES header sets them.
    std::string text = es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                            "precision highp sampler2D;\nprecision highp sampler2DShadow;\n"
                          : "#version 330 core\n";
    // Pairs are told apart by address, not by name: a copy of kMeshShader would get no instance
    // inputs and fail to compile.
    const bool instanced = &pair == &kMeshShader || &pair == &kShadowShader;
    if (stage == ShaderStage::Vertex) {
        if (instanced) text += kInstanceInputs;
        text += pair.vertex;
    } else {
        // The mesh and sprite bodies also use uCameraPos, which is declared in kLighting. Sprites
        // need both pieces, canvas only the text one, shadow and sky neither.
        if (&pair == &kMeshShader || &pair == &kSpriteShader) text += kLighting;
        if (&pair == &kSpriteShader || &pair == &kCanvasShader) text += kSdfText;
        text += pair.fragment;
    }
    return text;
}

} // namespace engine::detail
