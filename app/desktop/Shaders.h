#pragma once

// The shader sources of app/shaders/, embedded at build time (cmake/EmbedShaders.cmake), and what
// goes before every one of them here: desktop OpenGL 3.3 core.
#include "EmbeddedShaders.h"

namespace ms::app {

inline constexpr char kShaderPreamble[] = "#version 330 core\n";

}  // namespace ms::app
