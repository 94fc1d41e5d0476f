# Writes the build's description (version, build type, source revision) into OUT, rewriting it only
# when it changed so that a build with nothing new compiles nothing. Run at every build by the
# mechshift_build_info target: cmake -DOUT=... -DSOURCE_DIR=... -DVERSION=... -DBUILD_TYPE=... -P
set(revision "")
find_package(Git QUIET)
if(GIT_FOUND)
  # No optional locks: describe --dirty would otherwise refresh the index under a running git.
  set(ENV{GIT_OPTIONAL_LOCKS} 0)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} describe --always --dirty --tags
                  OUTPUT_VARIABLE revision OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  if(failed)
    set(revision "")
  endif()
endif()
if(NOT BUILD_TYPE)
  set(BUILD_TYPE "none")
endif()
set(text "// Written by cmake/BuildInfo.cmake at build time.
#include \"app/Version.h\"

namespace ms::app {
const char* const kVersion = \"${VERSION}\";
const char* const kBuildType = \"${BUILD_TYPE}\";
const char* const kRevision = \"${revision}\";
}  // namespace ms::app
")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUT} "${text}")
endif()
