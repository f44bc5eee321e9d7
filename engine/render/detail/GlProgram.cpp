/*
 * Compiles the two stages of a shader pair, links them and keeps the program together with a cache
 * of its uniform locations. Build runs Compile once per stage, and a step that fails leaves its
 * driver log in the error text by way of InfoLog. The new program replaces the old one only after
 * it has linked, so a failed Build leaves the previous program and its cached locations in use.
 */
#include "engine/render/detail/GlProgram.h"

#include <vector>

namespace engine::detail {
namespace {

// The driver's log of a shader or program, through the matching pair of query functions.
template <class GetIv, class GetLog>
std::string InfoLog(GLuint object, GetIv getIv, GetLog getLog) {
    GLint length = 0;
    getIv(object, GL_INFO_LOG_LENGTH, &length);
    // GL counts the terminating null in the length and reports 0 when there is no log; the
    // one-byte minimum then yields an empty string.
    std::vector<char> buffer(size_t(std::max(length, 1)), '\0');
    getLog(object, length, nullptr, buffer.data());
    return buffer.data();
}

GLuint Compile(GLenum stage, const std::string& text, std::string& log) {
    GLuint shader = glCreateShader(stage);
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        log = InfoLog(shader, glGetShaderiv, glGetShaderInfoLog);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(const ShaderPair& pair, bool es, std::string* error) {
    std::string log;
    auto fail = [&](const char* what) {
        if (error) *error = "Shader \"" + std::string(pair.name) + "\" " + what + ": " + log;
        return false;
    };
    GLuint vs = Compile(GL_VERTEX_SHADER, ShaderText(pair, ShaderStage::Vertex, es), log);
    if (!vs) return fail("vertex stage failed to compile");
    GLuint fs = Compile(GL_FRAGMENT_SHADER, ShaderText(pair, ShaderStage::Fragment, es), log);
    if (!fs) {
        glDeleteShader(vs);
        return fail("fragment stage failed to compile");
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // A shader attached to a program is only flagged here and goes when the program does, so the
    // paths below delete just the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        log = InfoLog(program, glGetProgramiv, glGetProgramInfoLog);
        glDeleteProgram(program);
        return fail("failed to link");
    }
    if (id_) glDeleteProgram(id_);
    id_ = program;
    // Locations belong to one linked program and may differ in the next.
    uniforms_.clear();
    return true;
}

GLint GlProgram::Uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    GLint location = glGetUniformLocation(id_, name);
    // A missing name is cached as -1 too, so it is looked up only once.
    uniforms_.emplace(name, location);
    return location;
}

} // namespace engine::detail
