# Every library comes from Debian's packages; nothing is downloaded at build time.

# The web build has its own, compiled with emcc.
if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/WebDependencies.cmake)
  return()
endif()

find_package(PkgConfig REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CLI11 REQUIRED)
find_package(TinyGLTF REQUIRED)

# Bullet's CMake config is broken on Debian; its pkg-config file is fine.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
# XXH3-128 keys the baked navigation meshes by their inputs.
pkg_check_modules(XXHASH REQUIRED IMPORTED_TARGET libxxhash)

find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
add_library(recast INTERFACE)
target_include_directories(recast INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(recast INTERFACE ${DETOUR_CROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB})

if(MECHSHIFT_DESKTOP)
  find_package(SDL2 REQUIRED)
  pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
  pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
endif()

if(MECHSHIFT_TESTS)
  find_package(GTest REQUIRED)
endif()
if(MECHSHIFT_BENCH)
  find_package(benchmark REQUIRED)
endif()
