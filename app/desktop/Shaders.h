#pragma once

// The shader sources of app/shaders/, embedded at build time (cmake/EmbedShaders.cmake), and what
// goes before every one of them on each platform: desktop OpenGL 3.3 core, or in the browser
// WebGL 2's OpenGL ES 3.0 with its precisions (and no depth clamping, which sky.vert makes up for).
#include "EmbeddedShaders.h"
#include "app/desktop/Gl.h"

#include <string>

namespace ms::app {

#ifdef __EMSCRIPTEN__
inline constexpr char kShaderPreamble[] =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2DShadow;\n"
    "#define NO_DEPTH_CLAMP\n";
#else
inline constexpr char kShaderPreamble[] = "#version 330 core\n";
#endif

// A program of a vertex and a fragment source, each compiled after the preamble and `defines`;
// 0 with `error` set when either stage or the link fails.
GLuint linkShaders(const char* vs, const char* fs, std::string& error, const std::string& defines = "");

}  // namespace ms::app
