// The renderer's shaders are written once for desktop GL 3.3 and GLSL ES 3.00; this compiles every program
// in an ES 3.0 context too, so nothing outside the shared subset creeps in.
#include "GlFixture.h"

#include "engine/render/detail/GlProgram.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace engine::test {
namespace {

class ShaderTest : public GlTest {};

TEST_F(ShaderTest, EveryProgramAlsoBuildsAsGlslEs300) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_Window* window = SDL_CreateWindow("es", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        if (window) SDL_DestroyWindow(window);
        GTEST_SKIP() << "No OpenGL ES 3.0 context here: " << SDL_GetError();
    }
    SDL_GL_MakeCurrent(window, context);
    ASSERT_FALSE(epoxy_is_desktop_gl()) << "asked for ES, got " << glGetString(GL_VERSION);
    {
        for (const detail::ShaderPair* pair : detail::kAllShaders) {
            detail::GlProgram program;
            std::string error;
            EXPECT_TRUE(program.Build(*pair, /*es=*/true, &error)) << error;
        }
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
}

} // namespace
} // namespace engine::test
