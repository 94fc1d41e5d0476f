#pragma once
// The OpenGL entry points of the window's code: OpenGL 3.3 core through libepoxy on the desktop,
// WebGL 2 (OpenGL ES 3.0) in the browser, where a few calls have other names.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>

inline void glClearDepth(double depth) { glClearDepthf(static_cast<float>(depth)); }
inline void glDepthRange(double nearValue, double farValue) {
    glDepthRangef(static_cast<float>(nearValue), static_cast<float>(farValue));
}
inline void glDrawBuffer(GLenum buffer) { glDrawBuffers(1, &buffer); }
// WebGL 2 has no depth clamping: what relies on it keeps inside the depth range by itself.
inline void setDepthClamp(bool) {}
#else
#include <epoxy/gl.h>

inline void setDepthClamp(bool on) { on ? glEnable(GL_DEPTH_CLAMP) : glDisable(GL_DEPTH_CLAMP); }
#endif
