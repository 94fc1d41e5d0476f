#pragma once
// The game's version (set in one place: the project() line of CMakeLists.txt) and what build of
// it this binary is.
#include <string>

namespace ms::app {

extern const char* const kVersion;    // "0.1.0"
extern const char* const kBuildType;  // CMake's build type: "Release", "Debug", ...
extern const char* const kRevision;   // git describe of the checkout it was built from; empty without one

// What `mechshift --version` prints: the version on the first line, then the build (the id that
// replays record, the build type, the source revision and the compiler).
std::string versionText();

}  // namespace ms::app
