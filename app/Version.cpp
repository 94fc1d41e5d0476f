/*
 * Assembles the version text in one string, whose bracket stays open until the optional parts are
 * in.
 */
#include "app/Version.h"

#include "app/Replay.h"

namespace ms::app {

std::string versionText() {
    std::string build = buildId() + " (" + kBuildType;
    // kRevision must not be null: its first character is read here.
    if (*kRevision) build += std::string(", git ") + kRevision;
#if defined(__clang__)
    // Clang defines __GNUC__ too, so it has to be tested first.
    build += ", clang " __clang_version__;
#elif defined(__GNUC__)
    build += ", GCC " __VERSION__;
#endif
    return std::string("mechshift ") + kVersion + "\nbuild " + build + ")";
}

}  // namespace ms::app
