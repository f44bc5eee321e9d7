// A linked GL program built from one of the renderer's shader pairs, with uniform locations looked up once.
// Owned by the renderer; destroy it while its context is current.
//   detail::GlProgram mesh; std::string error;
//   if (!mesh.Build(detail::kMeshShader, /*es=*/false, &error)) Log::Error(error);
//   mesh.Use(); glUniform4f(mesh.Uniform("uColor"), 1, 0, 0, 1);
#pragma once

#include "engine/render/detail/Shaders.h"

#include "engine/render/detail/Gl.h"

#include <string>
#include <unordered_map>

namespace engine::detail {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // On failure, `error` names the program and stage and carries the driver's log.
    bool Build(const ShaderPair& pair, bool es, std::string* error);
    void Use() const { glUseProgram(id_); }
    GLint Uniform(const char* name); // -1 for a name the program does not use (GL ignores writes to -1)
    GLuint Id() const { return id_; }

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

} // namespace engine::detail
