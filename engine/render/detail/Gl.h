// The GL API the renderer is written against: libepoxy's loader on the desktop (desktop GL 3.3 core or
// GLES 3.0, whichever the context is), the GLES 3 headers in the browser, where WebGL2 is GLES 3.0.
// Include this instead of a GL header.
//   if (!engine::detail::GlIsDesktop() && engine::detail::GlVersion() < 30) ...
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine::detail {

inline bool GlIsDesktop() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return epoxy_is_desktop_gl();
#endif
}

// Major * 10 + minor, as libepoxy reports it.
inline int GlVersion() {
#ifdef __EMSCRIPTEN__
    return 30;
#else
    return epoxy_gl_version();
#endif
}

} // namespace engine::detail
