/*
 * Draws one RenderFrame at a time with OpenGL 3.3 core or OpenGL ES 3.0. Render sorts the frame's
 * draws into batches, uploads all instance data once, then runs the passes in a fixed order:
 * shadow map, sky, opaque meshes, optional depth copy, decals, blended meshes, particles, texts,
 * lines, resolve, canvas. The passes share GL state and the Impl caches, so each relies on what
 * the one before it left bound or enabled. Meshes and textures are uploaded on first use, again
 * when their revision changes, and dropped after long disuse. The code needs a current GL context
 * from construction to destruction.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Log.h"
#include "engine/render/SpriteCanvas.h"
#include "engine/render/detail/Batcher.h"
#include "engine/render/detail/CanvasBuilder.h"
#include "engine/render/detail/GlProgram.h"
#include "engine/render/detail/SpriteBuilder.h"

#include "engine/render/detail/Gl.h"
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <unordered_map>
#include <unordered_set>

namespace engine {
namespace {

using detail::GlProgram;

// Texture units, fixed for the life of the renderer.
constexpr int kUnitTexture = 0;
constexpr int kUnitFont = 1;
constexpr int kUnitSceneDepth = 2;
constexpr int kUnitShadow = 3;

// GPU copies stay this many frames after their last use (about ten seconds at 60 fps).
constexpr uint64_t kEvictAfterFrames = 600;

// Interleaved layout of the mesh vertex buffer. UseMesh takes the offsets from this struct, so
// fields may be reordered, but they must stay floats because Attribute describes nothing else.
struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec4 color;
    Vec2 uv;
};

// GPU copy of one mesh. A revision that differs from the mesh's own triggers a new upload, and
// lastUsed holds the frameIndex that Evict compares against.
struct MeshGpu {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    uint32_t revision = 0;
    uint64_t lastUsed = 0;
};

struct TextureGpu {
    GLuint texture = 0;
    uint32_t revision = 0;
    uint64_t lastUsed = 0;
};

// Records into the bound vertex array and captures the buffer bound to GL_ARRAY_BUFFER at that
// moment, so both must be bound first. The offset is in bytes; GL takes it in the form of a
// pointer.
void Attribute(GLuint location, GLint size, GLsizei stride, size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
}

// Compares the squared length, so vectors shorter than about 1e-6 count as zero. Callers test this
// before normalising, which would otherwise divide by zero.
bool IsZeroVec(Vec3 v) { return glm::dot(v, v) < 1e-12f; }

void SetMatrix(GLint location, const Mat4& m) { glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m)); }
void SetVec3(GLint location, Vec3 v) { glUniform3f(location, v.x, v.y, v.z); }
void SetColor3(GLint location, Color c, float k = 1) { glUniform3f(location, c.r * k, c.g * k, c.b * k); }
void SetVec4(GLint location, Vec4 v) { glUniform4f(location, v.x, v.y, v.z, v.w); }

// A depth texture in a framebuffer of its own (no colour): the shadow map, and the scene depth that shaders
// read. `compare` makes it a shadow sampler with hardware 2x2 filtering per tap.
bool MakeDepthTarget(int w, int h, bool compare, GLuint& texture, GLuint& fbo) {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Comparison results may be blended between texels, which gives soft edges. Raw depth must not
    // be, because an average of two depths belongs to neither surface.
    const GLint filter = compare ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (compare) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        // A lookup yields 1 (lit) where the reference depth is at most the stored depth, and 0
        // behind it.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    // With no colour attachment, drawing to and reading from colour are both switched off, so the
    // framebuffer doesn't refer to a buffer it lacks.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    // On failure the texture and framebuffer still exist and their ids are in the caller's
    // variables, so the caller has to release them.
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}

// A colour + depth target at some size, optionally multisampled; the scene is drawn here, then resolved.
struct SceneTarget {
    // Renderbuffers can be drawn to and blitted from but not sampled, which is why a separate
    // depth texture exists for the shaders.
    GLuint fbo = 0, color = 0, depth = 0;
    GLuint depthCopyFbo = 0, depthCopy = 0; // single-sampled depth that shaders may read
    int width = 0, height = 0, samples = 0;

    void Release() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (depthCopyFbo) glDeleteFramebuffers(1, &depthCopyFbo);
        GLuint rbs[] = {color, depth};
        // GL ignores the name 0 here, so this also works on a target that was never created or
        // only partly built.
        glDeleteRenderbuffers(2, rbs);
        if (depthCopy) glDeleteTextures(1, &depthCopy);
        *this = {};
    }

    // Cheap when nothing changed; a change of width, height or sample count rebuilds all the
    // objects and gives them new ids. After a false result the caller must call Release: fbo and
    // the size are already set, so the next call with the same values would take the early return
    // and report success.
    bool Ensure(int w, int h, int wantSamples) {
        if (fbo && w == width && h == height && wantSamples == samples) return true;
        Release();
        width = w;
        height = h;
        samples = wantSamples;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        auto attach = [&](GLuint& buffer, GLenum format, GLenum attachment) {
            glGenRenderbuffers(1, &buffer);
            glBindRenderbuffer(GL_RENDERBUFFER, buffer);
            if (samples > 1) glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, w, h);
            else glRenderbufferStorage(GL_RENDERBUFFER, format, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, buffer);
        };
        attach(color, GL_RGBA8, GL_COLOR_ATTACHMENT0);
        // The same format as the texture from MakeDepthTarget. A depth blit needs matching
        // formats, so change both together.
        attach(depth, GL_DEPTH_COMPONENT24, GL_DEPTH_ATTACHMENT);
        const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return MakeDepthTarget(w, h, false, depthCopy, depthCopyFbo) && ok;
    }
};

// After Release fbo is 0, which Render reads as "no shadows", and size is 0, which users of the
// size raise to 1 before dividing.
struct ShadowTarget {
    GLuint fbo = 0, depth = 0;
    int size = 0;

    void Release() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (depth) glDeleteTextures(1, &depth);
        *this = {};
    }
    bool Create(int s) {
        size = s;
        return MakeDepthTarget(s, s, true, depth, fbo);
    }
};

// The light's view of the area the camera sees: a bounding sphere of the view frustum cut at the shadow
// distance. A sphere keeps the map's scale fixed as the camera turns, and snapping its centre to whole
// texels keeps shadow edges from crawling as the camera moves.
struct ShadowSetup {
    // The matrix takes world space to the light's clip space. The area serves both the batch
    // builder and the shader's shadow sphere, and texelWorld is the width of one shadow texel in
    // world units.
    Mat4 matrix{1};
    detail::BoundingSphere area;
    float texelWorld = 0;
};

ShadowSetup FitShadow(const RenderCamera& camera, const DirectionalLight& light, int mapSize) {
    RenderCamera slice = camera;
    // The far plane is the nearer of the camera's and the shadow distance, but at least twice the
    // near plane so that the slice keeps some depth. Near 0.1, far 500 and shadow distance 60 give
    // 60.
    slice.farClip = std::max(std::min(camera.farClip, light.shadowDistance), camera.nearClip * 2);
    const Mat4 inverse = glm::inverse(ViewProjection(slice));
    std::array<Vec3, 8> corners;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose the sides in x, y and z: i = 5 is the corner (1, -1, 1).
        // The clip cube runs from -1 to 1 on all axes, and the division by w undoes the
        // perspective.
        Vec4 p = inverse * Vec4(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1, 1);
        corners[i] = Vec3(p) / p.w;
    }
    Vec3 centre(0);
    for (const Vec3& c : corners) centre += c / 8.0f;
    float radius = 0;
    for (const Vec3& c : corners) radius = std::max(radius, glm::length(c - centre));
    // For example 41.2 doubles to 82.4, rounds up to 83 and becomes 41.5. Rounding up keeps all
    // eight corners inside.
    radius = std::ceil(radius * 2) / 2; // half-metre steps, so small camera motions keep the same scale

    const Vec3 dir = glm::normalize(IsZeroVec(light.direction) ? Vec3(0, -1, 0) : light.direction);
    // When the light is almost vertical, an up vector along y would be nearly parallel to it and
    // the view matrix would degenerate, so z takes over.
    const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    // The eye stays at the origin, so this matrix only rotates. Light-space coordinates then don't
    // depend on the camera, and the texel grid used below stays fixed in the world.
    const Mat4 lightView = glm::lookAtLH(Vec3(0), dir, up);
    Vec3 c = Vec3(lightView * Vec4(centre, 1));
    // A radius of 40 on a 2048 map gives 80 / 2048 = 0.0390625 units per texel. A centre at x =
    // 10.05 is 257.28 texels along, so it snaps to 257 texels, or 10.0390625.
    const float texel = 2 * radius / float(mapSize);
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    // Room towards the light for tall casters standing outside the sphere (towers, the boss).
    const float reach = radius + 60;
    // The box is centred on the snapped point in x and y. Its near side reaches 60 units further
    // than its far side; a negative near value is fine in an orthographic projection.
    const Mat4 projection = glm::orthoLH_NO(c.x - radius, c.x + radius, c.y - radius, c.y + radius, c.z - reach, c.z + radius);
    // The sphere keeps the unsnapped centre, which differs from the centre of the map by less than
    // a texel on each axis.
    return {projection * lightView, {centre, radius}, texel};
}

} // namespace

// Holds all GL objects, the caches keyed by mesh and sprite id, and the geometry that is rebuilt
// for each frame.
struct Renderer::Impl {
    RendererOptions options;
    bool ready = false;
    bool es = false;
    int maxSamples = 0;

    GlProgram meshProgram, shadowProgram, skyProgram, spriteProgram, canvasProgram;
    GLuint instanceVbo = 0;
    GLuint spriteVao = 0, spriteVbo = 0;
    GLuint canvasVao = 0, canvasVbo = 0;
    GLuint emptyVao = 0;
    SceneTarget scene;
    ShadowTarget shadow;

    std::unordered_map<uint64_t, MeshGpu> meshes;
    std::unordered_map<uint64_t, TextureGpu> textures;
    // Ids whose problem has been logged, so that a bad mesh or sprite gives one message instead of
    // one per frame.
    std::unordered_set<uint64_t> reportedBad;
    // Stands in wherever a sprite is null, empty or short of pixels, so texture lookups have
    // something valid to read.
    Sprite white = WhiteSprite();
    Sprite soft = SoftSprite();

    detail::FrameBatches batches;
    detail::MeshBoundsCache bounds;
    detail::CanvasGeometry canvas;
    detail::SpriteGeometry sprites;
    RenderStats stats;
    uint64_t frameIndex = 0;
    // Size of the last frame that got a scene target; ReadPixels uses it to know how much of the
    // window to read.
    int lastWidth = 0, lastHeight = 0;
    bool depthCopied = false;
    bool reportedGlError = false;

    const Font& TheFont() const { return options.font ? *options.font : Font::Default(); }
    // The default font takes a moment to bake, so frames without text never ask for it.
    const Font& FontIf(bool needed) const {
        static const Font kNone;
        return needed ? TheFont() : kNone;
    }

    bool Init();
    void Release();

    const MeshGpu* UseMesh(const Mesh& mesh);
    GLuint UseTexture(const Sprite* sprite);
    void BindInstances(int first);
    void Evict();
    void CheckErrors(const char* where);

    void ShadowPass(const ShadowSetup& setup);
    void SetLighting(GlProgram& p, const RenderFrame& frame, const ShadowSetup& setup, bool shadows);
    void DrawMeshBatches(const std::vector<detail::MeshBatch>& list);
    void DrawSky(const RenderFrame& frame);
    void DrawSpriteList(const std::vector<detail::DrawRange>& list, GLenum mode, bool font);
    void DrawCanvas(const RenderFrame& frame, int width, int height);
};

bool Renderer::Impl::Init() {
    es = !detail::GlIsDesktop();
    const int version = detail::GlVersion();
    // Versions are two digits in one number: 33 means 3.3, and the message splits it with / 10 and
    // % 10.
    if ((!es && version < 33) || (es && version < 30)) {
        Log::Error("The GL context is version " + std::to_string(version / 10) + "." + std::to_string(version % 10) +
                   "; the renderer needs OpenGL 3.3 core or OpenGL ES 3.0. Nothing will be drawn.");
        return false;
    }
    std::string error;
    for (auto [program, pair] : {std::pair{&meshProgram, &detail::kMeshShader}, {&shadowProgram, &detail::kShadowShader},
                                 {&skyProgram, &detail::kSkyShader}, {&spriteProgram, &detail::kSpriteShader},
                                 {&canvasProgram, &detail::kCanvasShader}}) {
        // Building stops at the first program that fails. No buffer exists yet at this point, so
        // instanceVbo is still 0 and the destructor has nothing to release.
        if (!program->Build(*pair, es, &error)) {
            Log::Error(error);
            return false;
        }
    }
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);

    glGenBuffers(1, &instanceVbo);
    // The sky triangle reads no vertex attributes, but a core profile context still refuses to
    // draw without a bound vertex array.
    glGenVertexArrays(1, &emptyVao);

    glGenVertexArrays(1, &spriteVao);
    glGenBuffers(1, &spriteVbo);
    // The vertex array remembers the buffer's name, not its contents. Render can refill spriteVbo
    // each frame without describing the layout again; the canvas below works the same way.
    glBindVertexArray(spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
    using SV = detail::SpriteVertex;
    Attribute(detail::kPosition, 3, sizeof(SV), offsetof(SV, position));
    Attribute(detail::kNormal, 3, sizeof(SV), offsetof(SV, normal));
    Attribute(detail::kColor, 4, sizeof(SV), offsetof(SV, color));
    Attribute(detail::kUv, 2, sizeof(SV), offsetof(SV, uv));
    Attribute(detail::kOutline, 4, sizeof(SV), offsetof(SV, outline));
    Attribute(detail::kParams, 4, sizeof(SV), offsetof(SV, params));

    glGenVertexArrays(1, &canvasVao);
    glGenBuffers(1, &canvasVbo);
    glBindVertexArray(canvasVao);
    glBindBuffer(GL_ARRAY_BUFFER, canvasVbo);
    using CV = detail::CanvasVertex;
    Attribute(detail::kPosition, 2, sizeof(CV), offsetof(CV, position));
    Attribute(detail::kColor, 4, sizeof(CV), offsetof(CV, color));
    Attribute(detail::kUv, 2, sizeof(CV), offsetof(CV, uv));
    Attribute(detail::kOutline, 4, sizeof(CV), offsetof(CV, outline));
    Attribute(detail::kParams, 4, sizeof(CV), offsetof(CV, params));
    Attribute(detail::kFill, 4, sizeof(CV), offsetof(CV, fill));
    Attribute(detail::kLocal, 2, sizeof(CV), offsetof(CV, local));
    glBindVertexArray(0);

    // Losing the shadow map isn't fatal: Release sets fbo back to 0, Render then skips the shadow
    // pass, and Init still succeeds.
    if (!shadow.Create(std::clamp(options.shadowMapSize, 256, 8192))) {
        Log::Error("The shadow map could not be created; shadows are off.");
        shadow.Release();
    }

    // Samplers of each program point at the fixed units once.
    for (GlProgram* p : {&meshProgram, &spriteProgram}) {
        p->Use();
        glUniform1i(p->Uniform("uTexture"), kUnitTexture);
        glUniform1i(p->Uniform("uShadowMap"), kUnitShadow);
        glUniform1i(p->Uniform("uSceneDepth"), kUnitSceneDepth);
    }
    canvasProgram.Use();
    glUniform1i(canvasProgram.Uniform("uSprite"), kUnitTexture);
    glUniform1i(canvasProgram.Uniform("uFont"), kUnitFont);
    glUseProgram(0);
    white.name = "RendererWhite";
    CheckErrors("setup");
    return true;
}

// Meant to run once, from the destructor. The targets reset their own ids, but the buffer and
// vertex array ids here keep their old values.
void Renderer::Impl::Release() {
    for (auto& [id, m] : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        GLuint buffers[] = {m.vbo, m.ibo};
        glDeleteBuffers(2, buffers);
    }
    for (auto& [id, t] : textures) glDeleteTextures(1, &t.texture);
    meshes.clear();
    textures.clear();
    GLuint buffers[] = {instanceVbo, spriteVbo, canvasVbo};
    glDeleteBuffers(3, buffers);
    GLuint vaos[] = {spriteVao, canvasVao, emptyVao};
    glDeleteVertexArrays(3, vaos);
    scene.Release();
    shadow.Release();
}

void Renderer::Impl::CheckErrors(const char* where) {
    GLenum e = glGetError();
    if (e == GL_NO_ERROR || reportedGlError) return;
    reportedGlError = true; // once: a broken driver state would otherwise fill the log every frame
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", unsigned(e));
    Log::Error(std::string("GL error ") + code + " during " + where + " (reported once).");
    // GL can hold several error flags at once, so the rest are cleared as well.
    while (glGetError() != GL_NO_ERROR) {}
}

// Returns the up-to-date GPU copy, or null if the mesh fails validation, in which case callers
// skip the batch. The pointer goes into the cache; adding other meshes doesn't move it, and only
// Evict or Release removes entries. An upload changes the bound vertex array and array buffer, so
// callers bind theirs after this call.
const MeshGpu* Renderer::Impl::UseMesh(const Mesh& mesh) {
    auto it = meshes.find(mesh.Id());
    if (it != meshes.end() && it->second.revision == mesh.Revision()) {
        it->second.lastUsed = frameIndex;
        return &it->second;
    }
    if (std::string problem = mesh.Validate(); !problem.empty()) {
        if (reportedBad.insert(mesh.Id()).second)
            Log::Error("Mesh \"" + mesh.name + "\" is not drawn: " + problem + ". Fix the arrays and call MarkChanged().");
        return nullptr;
    }
    // Creates a zeroed entry for a new mesh. For a changed mesh the entry already has its GL
    // objects, and only their contents are replaced.
    MeshGpu& gpu = meshes[mesh.Id()];
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ibo);
    }
    // Missing colours become white and missing uvs zero. The other arrays are indexed without a
    // check, which relies on Validate having passed.
    std::vector<MeshVertex> vertices(mesh.positions.size());
    for (size_t i = 0; i < vertices.size(); ++i)
        vertices[i] = {mesh.positions[i], mesh.normals[i], mesh.colors.empty() ? Vec4(1) : mesh.colors[i].ToVec4(),
                       mesh.uvs.empty() ? Vec2(0) : mesh.uvs[i]};
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(MeshVertex)), vertices.data(), GL_STATIC_DRAW);
    Attribute(detail::kPosition, 3, sizeof(MeshVertex), offsetof(MeshVertex, position));
    Attribute(detail::kNormal, 3, sizeof(MeshVertex), offsetof(MeshVertex, normal));
    Attribute(detail::kColor, 4, sizeof(MeshVertex), offsetof(MeshVertex, color));
    Attribute(detail::kUv, 2, sizeof(MeshVertex), offsetof(MeshVertex, uv));
    // The index buffer binding is part of the vertex array's state, so it must be made while
    // gpu.vao is bound. Draws then need to bind only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(), GL_STATIC_DRAW);
    // Per-instance columns of the model matrix and the tint; pointed at the right range per batch.
    for (GLuint i = 0; i < 5; ++i) {
        // The loop enables kModel0 to kModel0 + 4: four matrix columns, then the tint.
        // BindInstances sets the tint through kTint, so kTint has to be the fifth of these
        // locations. Divisor 1 advances them per instance instead of per vertex.
        glEnableVertexAttribArray(detail::kModel0 + i);
        glVertexAttribDivisor(detail::kModel0 + i, 1);
    }
    glBindVertexArray(0);
    gpu.indexCount = GLsizei(mesh.indices.size());
    gpu.revision = mesh.Revision();
    gpu.lastUsed = frameIndex;
    return &gpu;
}

// Returns the texture for a sprite, uploading it if it is new or its revision changed. An upload
// binds to whichever unit is active, so callers select the unit first or they would replace
// another unit's texture.
GLuint Renderer::Impl::UseTexture(const Sprite* sprite) {
    if (!sprite || sprite->bitmap.Empty()) sprite = &white;
    auto it = textures.find(sprite->Id());
    if (it != textures.end() && it->second.revision == sprite->Revision()) {
        it->second.lastUsed = frameIndex;
        return it->second.texture;
    }
    const Bitmap& b = sprite->bitmap;
    // Four bytes per pixel: a 64x32 bitmap needs 8192 bytes. Without this test the flip below
    // would read past the end of the array.
    if (b.rgba.size() < size_t(b.width) * b.height * 4) {
        if (reportedBad.insert(sprite->Id()).second)
            Log::Error("Sprite \"" + sprite->name + "\" has fewer pixels than its size; drawn plain white instead.");
        // The white sprite must itself pass the size test, or this call would repeat without end.
        return UseTexture(&white);
    }
    TextureGpu& gpu = textures[sprite->Id()];
    if (!gpu.texture) glGenTextures(1, &gpu.texture);
    // Bitmaps are stored top row first; GL's first row is the bottom one, so flip on the way up.
    std::vector<uint8_t> flipped(b.rgba.size());
    const size_t row = size_t(b.width) * 4;
    // In an image of height 4, output row 0 comes from source row 3 and output row 3 from source
    // row 0.
    for (int y = 0; y < b.height; ++y)
        std::copy_n(&b.rgba[size_t(b.height - 1 - y) * row], row, &flipped[size_t(y) * row]);
    glBindTexture(GL_TEXTURE_2D, gpu.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, b.width, b.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (sprite->mipmaps) {
        // Levels made here rather than by glGenerateMipmap: a software rasteriser compiles a program for that
        // on first use, which would cost the first frame tens of milliseconds; these images are small.
        Bitmap level;
        level.width = b.width;
        level.height = b.height;
        // Level 0 has already been uploaded, so its pixels can be moved instead of copied. The
        // smaller levels are made from flipped rows and need no flip of their own.
        level.rgba = std::move(flipped);
        // Runs down to 1x1 because the mipmap filter set below needs a complete chain; with a
        // level missing, GL treats the texture as incomplete.
        for (int i = 1; level.width > 1 || level.height > 1; ++i) {
            level = HalfSize(level);
            glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.rgba.data());
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        // GL's default minifying filter expects mipmaps, so a texture with a single level has to
        // be given a plain one.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    gpu.revision = sprite->Revision();
    gpu.lastUsed = frameIndex;
    return gpu.texture;
}

// Makes instance 0 of the next draw read element `first` of the shared buffer. Neither GL 3.3 nor
// ES 3.0 can start a draw at a later instance, so the pointers are moved instead. The mesh's
// vertex array must already be bound, since it stores these pointers.
void Renderer::Impl::BindInstances(int first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const size_t base = size_t(first) * sizeof(detail::InstanceData);
    // The columns are read at 0, 16, 32 and 48 bytes from the start of each element, so the matrix
    // must stay first in InstanceData.
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(detail::kModel0 + i, 4, GL_FLOAT, GL_FALSE, sizeof(detail::InstanceData),
                              reinterpret_cast<const void*>(base + i * sizeof(Vec4)));
    glVertexAttribPointer(detail::kTint, 4, GL_FLOAT, GL_FALSE, sizeof(detail::InstanceData),
                          reinterpret_cast<const void*>(base + offsetof(detail::InstanceData, tint)));
}

// The caches are scanned every 60 frames only, so a copy goes 601 to 660 frames after its last
// use. One last used in frame 100 expires after frame 700 and is removed in frame 720.
void Renderer::Impl::Evict() {
    if (frameIndex % 60 != 0) return;
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (it->second.lastUsed + kEvictAfterFrames < frameIndex) {
            glDeleteVertexArrays(1, &it->second.vao);
            GLuint buffers[] = {it->second.vbo, it->second.ibo};
            glDeleteBuffers(2, buffers);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures.begin(); it != textures.end();) {
        if (it->second.lastUsed + kEvictAfterFrames < frameIndex) {
            glDeleteTextures(1, &it->second.texture);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
}

// Draws the shadow casters into the depth map. Needs the instance buffer filled and the winding
// and culled face set, both done by Render beforehand. Leaves the shadow framebuffer and its
// viewport bound.
void Renderer::Impl::ShadowPass(const ShadowSetup& setup) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadow.fbo);
    glViewport(0, 0, shadow.size, shadow.size);
    // glClear obeys the depth mask, so writing has to be on before the clear.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    // Slope-scaled offset keeps lit faces from shadowing themselves (acne).
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    shadowProgram.Use();
    SetMatrix(shadowProgram.Uniform("uViewProj"), setup.matrix);
    for (const detail::MeshBatch& b : batches.shadow) {
        const MeshGpu* gpu = UseMesh(*b.mesh);
        if (!gpu) continue;
        glBindVertexArray(gpu->vao);
        BindInstances(b.first);
        glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr, b.count);
        ++stats.shadowDrawCalls;
        ++stats.drawCalls;
    }
    // Left on, the offset would also shift the depths of the scene drawn next.
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Sets the uniforms that the mesh and sprite programs share and leaves p in use, so Render can set
// further uniforms straight after it.
void Renderer::Impl::SetLighting(GlProgram& p, const RenderFrame& frame, const ShadowSetup& setup, bool shadows) {
    p.Use();
    SetMatrix(p.Uniform("uViewProj"), ViewProjection(frame.camera));
    const Vec3 dir = IsZeroVec(frame.light.direction) ? Vec3(0, -1, 0) : glm::normalize(frame.light.direction);
    // The frame stores the direction in which light travels; the negation makes it point towards
    // the light. A zero direction falls back to straight down, as in FitShadow, so shading and
    // shadows agree.
    SetVec3(p.Uniform("uLightDir"), -dir);
    SetColor3(p.Uniform("uLightColor"), frame.light.color, frame.light.intensity);
    SetColor3(p.Uniform("uAmbientSky"), frame.ambientSky);
    SetColor3(p.Uniform("uAmbientGround"), frame.ambientGround);
    glUniform1f(p.Uniform("uRim"), frame.rimStrength);
    SetVec3(p.Uniform("uCameraPos"), frame.camera.position);
    SetColor3(p.Uniform("uFogColor"), frame.fog.color);
    glUniform3f(p.Uniform("uFog"), frame.fog.start, frame.fog.end, frame.fog.enabled ? 1.0f : 0.0f);
    SetMatrix(p.Uniform("uShadowMatrix"), setup.matrix);
    SetVec4(p.Uniform("uShadowSphere"), Vec4(setup.area.centre, std::max(setup.area.radius, 1e-3f)));
    // Holds the strength, the texel size in texture coordinates and a distance of 1.5 texels in
    // world units. A 2048 map over a radius of 40 gives 1 / 2048 and about 0.059. Strength 0
    // stands for no shadows.
    glUniform3f(p.Uniform("uShadow"), shadows ? std::clamp(frame.light.shadowStrength, 0.0f, 1.0f) : 0.0f,
                1.0f / float(std::max(shadow.size, 1)), setup.texelWorld * 1.5f);
}

// Draws a list of batches with meshProgram, which must already be in use with its lighting set.
// Serves both the opaque and the blended list.
void Renderer::Impl::DrawMeshBatches(const std::vector<detail::MeshBatch>& list) {
    GlProgram& p = meshProgram;
    const Material* current = nullptr;
    bool first = true;
    static const Material kPlain;
    for (const detail::MeshBatch& b : list) {
        const MeshGpu* gpu = UseMesh(*b.mesh);
        if (!gpu) continue;
        const Material& m = b.material ? *b.material : kPlain;
        // Uniforms are sent only when the material pointer changes. The `first` flag is needed
        // because a leading batch without a material has the same null pointer as the initial
        // `current`.
        if (first || b.material != current) {
            first = false;
            current = b.material;
            SetVec4(p.Uniform("uColor"), m.color.ToVec4());
            SetVec4(p.Uniform("uEmission"), m.emission.ToVec4());
            glUniform4f(p.Uniform("uSurface"), m.unlit ? 1.0f : 0.0f, m.texture ? 1.0f : 0.0f,
                        m.receiveShadows ? 1.0f : 0.0f, m.water ? 1.0f : 0.0f);
            glActiveTexture(GL_TEXTURE0 + kUnitTexture);
            glBindTexture(GL_TEXTURE_2D, UseTexture(m.texture.get()));
        }
        glBindVertexArray(gpu->vao);
        BindInstances(b.first);
        glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr, b.count);
        ++stats.meshDrawCalls;
        ++stats.drawCalls;
        stats.instances += b.count;
        // Ten instances of a mesh with 36 indices add 10 * 36 / 3 = 120 triangles.
        stats.triangles += b.count * gpu->indexCount / 3;
    }
}

// Fills the background with one triangle, without testing or writing depth. It leaves depth
// testing, depth writes and culling off, so Render turns them on again before the meshes.
void Renderer::Impl::DrawSky(const RenderFrame& frame) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    skyProgram.Use();
    SetMatrix(skyProgram.Uniform("uInvViewProj"), glm::inverse(ViewProjection(frame.camera)));
    SetVec3(skyProgram.Uniform("uCamera"), frame.camera.position);
    SetColor3(skyProgram.Uniform("uTop"), frame.sky.top);
    SetColor3(skyProgram.Uniform("uHorizon"), frame.sky.horizon);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
}

// Draws ranges of the sprite buffer; spriteProgram must be in use and the buffer filled. With
// `font` set, the ranges' own sprites are ignored in favour of the font atlas. The atlas is
// requested inside the loop, so an empty text list doesn't trigger the baking of the default font.
void Renderer::Impl::DrawSpriteList(const std::vector<detail::DrawRange>& list, GLenum mode, bool font) {
    glBindVertexArray(spriteVao);
    glActiveTexture(GL_TEXTURE0 + kUnitTexture);
    for (const detail::DrawRange& c : list) {
        glBindTexture(GL_TEXTURE_2D, UseTexture(font ? &TheFont().Atlas() : c.sprite));
        glDrawArrays(mode, c.first, c.count);
        ++stats.drawCalls;
    }
}

void Renderer::Impl::DrawCanvas(const RenderFrame& frame, int width, int height) {
    bool hasText = false;
    for (const CanvasItem& item : frame.canvas) hasText |= std::holds_alternative<CanvasText>(item);
    detail::BuildCanvas(frame, FontIf(hasText), canvas);
    if (canvas.vertices.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the target's coverage stays right: alpha 0.5 over 1 gives
    // 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    canvasProgram.Use();
    glUniform2f(canvasProgram.Uniform("uScreen"), float(width), float(height));
    glBindVertexArray(canvasVao);
    glBindBuffer(GL_ARRAY_BUFFER, canvasVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(canvas.vertices.size() * sizeof(detail::CanvasVertex)), canvas.vertices.data(),
                 GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0 + kUnitFont);
    // The font unit is bound once for the whole canvas. Without text it gets the white texture, so
    // the sampler still has a valid image.
    glBindTexture(GL_TEXTURE_2D, UseTexture(hasText ? &TheFont().Atlas() : &white));
    // Must come before the loop: its binds, and uploads inside UseTexture, act on the active unit
    // and would otherwise replace the font.
    glActiveTexture(GL_TEXTURE0 + kUnitTexture);
    for (const detail::DrawRange& c : canvas.commands) {
        glBindTexture(GL_TEXTURE_2D, UseTexture(c.sprite));
        glDrawArrays(GL_TRIANGLES, c.first, c.count);
        ++stats.drawCalls;
        ++stats.canvasDrawCalls;
    }
}

Renderer::Renderer(RendererOptions options) : impl_(std::make_unique<Impl>()) {
    // Stored before Init, which reads the shadow map size from the options.
    impl_->options = options;
    // A failed Init doesn't throw. IsReady then returns false and Render does nothing but clear
    // the stats.
    impl_->ready = impl_->Init();
}

Renderer::~Renderer() {
    if (impl_->ready || impl_->instanceVbo) impl_->Release();
}

bool Renderer::IsReady() const { return impl_->ready; }
const RenderStats& Renderer::Stats() const { return impl_->stats; }
// Returns 0 unless depth was copied. The id changes when the scene target is rebuilt, for instance
// after a resize, so ask again after each Render.
unsigned Renderer::DepthTexture() const { return impl_->depthCopied ? impl_->scene.depthCopy : 0; }
int Renderer::CachedResourceCount() const { return int(impl_->meshes.size() + impl_->textures.size()); }

void Renderer::Render(const RenderFrame& frame) {
    Impl& r = *impl_;
    r.stats = {};
    if (!r.ready) return;
    ++r.frameIndex;
    const int width = int(std::lround(frame.camera.viewport.x)), height = int(std::lround(frame.camera.viewport.y));
    if (width <= 0 || height <= 0) return;
    // The request is limited to what the driver offers: 8 wanted with a maximum of 4 gives 4. Both
    // 0 and 1 become 0 in the call below, so they count as the same single-sampled target.
    const int samples = std::min(std::max(r.options.msaaSamples, 0), r.maxSamples);
    if (!r.scene.Ensure(width, height, samples > 1 ? samples : 0)) {
        Log::Error("The scene render target could not be created at " + std::to_string(width) + "x" +
                   std::to_string(height) + "; nothing drawn.");
        // Clears the half-built target so that the next frame tries again instead of taking the
        // early return in Ensure.
        r.scene.Release();
        return;
    }
    r.lastWidth = width;
    r.lastHeight = height;

    const bool shadows = frame.light.shadows && r.shadow.fbo && frame.light.shadowStrength > 0;
    // Computed even when shadows are off, because SetLighting still sends its matrix and sphere.
    // The size is raised to at least 1 to avoid a division by zero.
    const ShadowSetup setup = FitShadow(frame.camera, frame.light, std::max(r.shadow.size, 1));
    detail::BatchInputs inputs;
    inputs.viewProjection = ViewProjection(frame.camera);
    inputs.cameraPosition = frame.camera.position;
    inputs.cameraForward = glm::normalize(frame.camera.rotation) * Vec3(0, 0, 1);
    inputs.shadows = shadows;
    inputs.shadowArea = setup.area;
    const Mat4 projection = ProjectionMatrix(frame.camera);
    // The vertical scale of the projection. In a perspective matrix it is 1 / tan(half the
    // vertical field of view), about 1.73 at 60 degrees.
    inputs.projectionScale = projection[1][1];
    // The last element is 0 in a perspective matrix and 1 in an orthographic one.
    inputs.perspective = projection[3][3] == 0;
    detail::BuildBatches(frame.draws, inputs, r.bounds, r.batches);
    r.stats.culledInstances = r.batches.culled;

    // One upload serves the shadow, opaque and blended passes; each batch finds its part through
    // `first` and `count`. It must come after BuildBatches and before the first pass.
    glBindBuffer(GL_ARRAY_BUFFER, r.instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(r.batches.instances.size() * sizeof(detail::InstanceData)),
                 r.batches.instances.empty() ? nullptr : r.batches.instances.data(), GL_STREAM_DRAW);

    // GL state the passes rely on: clockwise front faces (the meshes' winding in this left-handed world).
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    if (shadows) r.ShadowPass(setup);

    glBindFramebuffer(GL_FRAMEBUFFER, r.scene.fbo);
    glViewport(0, 0, width, height);
    // The mask must be on before the clear, whether or not the shadow pass ran.
    glDepthMask(GL_TRUE);
    glClearColor(frame.sky.horizon.r, frame.sky.horizon.g, frame.sky.horizon.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    r.DrawSky(frame);

    glActiveTexture(GL_TEXTURE0 + kUnitShadow);
    glBindTexture(GL_TEXTURE_2D, r.shadow.depth);
    glActiveTexture(GL_TEXTURE0 + kUnitSceneDepth);
    // This is a separate texture from the depth buffer being drawn to, so shaders can read it
    // while depth testing goes on. It stays bound for the later passes, since UseTexture is called
    // with the texture unit active.
    glBindTexture(GL_TEXTURE_2D, r.scene.depthCopy);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    r.SetLighting(r.meshProgram, frame, setup, shadows);
    // Near and far as the projection actually uses them, so linearised depth matches the depth buffer.
    const float nearClip = -projection[3][2] / (projection[2][2] + 1), farClip = projection[3][2] / (1 - projection[2][2]);
    // For a perspective matrix with near 1 and far 3, [2][2] is 2 and [3][2] is -3. The quotients
    // above then give 3 / 3 = 1 and -3 / -1 = 3 again.
    glUniform4f(r.meshProgram.Uniform("uDepth"), nearClip, farClip, frame.camera.depthTexture ? 1.0f : 0.0f, 0);
    glUniform2f(r.meshProgram.Uniform("uInvViewport"), 1.0f / width, 1.0f / height);
    r.DrawMeshBatches(r.batches.opaque);

    r.depthCopied = false;
    if (frame.camera.depthTexture) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, r.scene.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, r.scene.depthCopyFbo);
        // Taken after the opaque meshes and before anything blended, so the copy holds only solid
        // surfaces. With multisampling the blit also resolves to one sample, which requires equal
        // rectangles; depth also requires GL_NEAREST.
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, r.scene.fbo);
        r.depthCopied = true;
    }

    detail::BuildSprites(frame, r.FontIf(!frame.texts.empty()), &r.soft, r.sprites);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // From here on depth is tested but not written, so transparent things are hidden by solid ones
    // but don't cut holes in each other.
    glDepthMask(GL_FALSE);
    if (!r.sprites.vertices.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, r.spriteVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(r.sprites.vertices.size() * sizeof(detail::SpriteVertex)),
                     r.sprites.vertices.data(), GL_STREAM_DRAW);
    }
    // Decals lie on the ground: depth tested, pulled towards the camera a little, both sides drawn.
    r.SetLighting(r.spriteProgram, frame, setup, shadows);
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -2.0f);
    r.DrawSpriteList(r.sprites.decals, GL_TRIANGLES, false);
    glDisable(GL_POLYGON_OFFSET_FILL);

    if (!r.batches.blended.empty()) {
        glEnable(GL_CULL_FACE);
        glDepthFunc(GL_LESS);
        // Uniforms belong to the program, so the lighting and depth values set for the opaque pass
        // still apply. DrawMeshBatches sends the material values afresh.
        r.meshProgram.Use();
        r.DrawMeshBatches(r.batches.blended);
        glDisable(GL_CULL_FACE);
    }

    // The blended meshes may have switched programs. The sprite uniforms set before the decals are
    // still in place.
    r.spriteProgram.Use();
    glDepthFunc(GL_LEQUAL);
    r.DrawSpriteList(r.sprites.particles, GL_TRIANGLES, false);
    r.DrawSpriteList(r.sprites.texts, GL_TRIANGLES, true);
    r.DrawSpriteList(r.sprites.lines, GL_LINES, false);

    // Resolve the scene into the window, then the canvas goes straight on top.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, r.scene.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Resolves the samples if there are several. Source and destination must have the same size
    // for that, so the scene is copied without scaling.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    r.DrawCanvas(frame, width, height);

    // Unbinding keeps buffer calls made elsewhere from altering the last vertex array. Depth
    // writes are turned on again because a later glClear would otherwise leave depth untouched.
    glBindVertexArray(0);
    glUseProgram(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    r.CheckErrors("Render");
    // Runs last, when no pass still holds a pointer into the caches.
    r.Evict();
}

// Returns the window's pixels with the top row first, or an empty bitmap if no frame has been
// drawn. Call it after Render and before the buffers are swapped, because a swap leaves the back
// buffer undefined.
Bitmap Renderer::ReadPixels() const {
    const Impl& r = *impl_;
    if (!r.ready || r.lastWidth <= 0 || r.lastHeight <= 0) return {};
    Bitmap out(r.lastWidth, r.lastHeight);
    std::vector<uint8_t> raw(out.rgba.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, r.lastWidth, r.lastHeight, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    const size_t row = size_t(r.lastWidth) * 4;
    // GL delivers the bottom row first, so the rows are reversed, the counterpart of the flip in
    // UseTexture.
    for (int y = 0; y < r.lastHeight; ++y)
        std::copy_n(&raw[size_t(r.lastHeight - 1 - y) * row], row, &out.rgba[size_t(y) * row]);
    return out;
}

} // namespace engine
