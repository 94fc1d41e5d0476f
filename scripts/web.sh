#!/usr/bin/env bash
# Builds the web version of the game (WebAssembly + WebGL 2) and serves it on 127.0.0.1.
#
#   bash scripts/web.sh [--port N] [--build-only]
#
# Everything comes from Debian: the emscripten compiler, and the sources of SDL2, Bullet,
# Recast/Detour, SQLite and Dear ImGui, fetched with `apt-get source` and built with emcc once
# into a cache outside the build tree ($MECHSHIFT_WEB_PREFIX, by default
# ~/.cache/mechshift-web). The header-only libraries are copied from their Debian packages.
# The URL is printed once the page can be opened; Ctrl+C stops the server.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

port=8037
serve=true
libs_only=false
while [ $# -gt 0 ]; do
  case $1 in
    --port) port=${2:?--port needs a number}; shift 2 ;;
    --build-only) serve=false; shift ;;
    --libs-only) libs_only=true; shift ;;
    *) echo "usage: scripts/web.sh [--port N] [--build-only]" >&2; exit 2 ;;
  esac
done
case $port in '' | *[!0-9]*) echo "web.sh: --port wants a number, not '$port'" >&2; exit 2 ;; esac

prefix=${MECHSHIFT_WEB_PREFIX:-$HOME/.cache/mechshift-web}
jobs=${MECHSHIFT_JOBS:-$(nproc)}
# Debian's emcc runs its JavaScript tools with the system's node modules.
export NODE_PATH=/usr/share/nodejs

# --- Debian packages -----------------------------------------------------------------------
PACKAGES=(
  emscripten dpkg-dev tcl cmake ninja-build python3 xz-utils
  libglm-dev nlohmann-json3-dev libstb-dev libtinygltf-dev libcli11-dev libxxhash-dev fonts-dejavu-core
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  cmd="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    echo "The web build needs these Debian packages: ${missing[*]}" >&2
    echo "Install them with:" >&2
    echo "  sudo sh -c '$cmd'" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# --- The libraries, built once with emcc -----------------------------------------------------
# A library is rebuilt only when its stamp is missing or names other flags.
LIB_FLAGS="-O2"
# One thread, no shared memory between processes, no write-ahead log (which needs shared memory):
# the browser has none of them, and a rollback journal leaves the database whole in one file.
SQLITE_FLAGS="-DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_OMIT_WAL"
lib_recipe() { if [ "$1" = sqlite ]; then echo "$LIB_FLAGS $SQLITE_FLAGS"; else echo "$LIB_FLAGS"; fi; }
lib_stamp() { echo "$prefix/stamps/$1"; }
lib_done() { [ -f "$(lib_stamp "$1")" ] && [ "$(cat "$(lib_stamp "$1")")" = "$(lib_recipe "$1")" ]; }
lib_mark() { mkdir -p "$prefix/stamps"; lib_recipe "$1" >"$(lib_stamp "$1")"; }

# `apt-get source` with a private apt directory whose list holds the machine's own archives as
# deb-src entries: nothing of the system's apt setup is changed.
apt_dir=$prefix/apt
fetch_sources() {
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" \
    "$prefix/src"
  rm -f "$apt_dir"/sources.list.d/*
  local f n=0
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    sed -E 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
    n=$((n + 1))
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -nE 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
    n=$((n + 1))
  done
  [ "$n" -gt 0 ] || { echo "web.sh: no apt sources found under /etc/apt" >&2; exit 1; }
  apt_opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
    -o "APT::Sandbox::User=root")
  apt-get "${apt_opts[@]}" -qq update
}

# Unpacks Debian's source package $1 (with Debian's patches) and prints its folder.
source_dir() {
  local pkg=$1 d
  d=$(find "$prefix/src" -maxdepth 1 -type d -name "$pkg-[0-9]*" | head -n1)
  if [ -z "$d" ]; then
    [ -n "${apt_opts+x}" ] || fetch_sources >&2
    (cd "$prefix/src" && apt-get "${apt_opts[@]}" -qq source "$pkg" >&2)
    d=$(find "$prefix/src" -maxdepth 1 -type d -name "$pkg-[0-9]*" | head -n1)
  fi
  [ -n "$d" ] || { echo "web.sh: could not unpack the source of $pkg" >&2; exit 1; }
  echo "$d"
}

# Compiles every C++ file under the given folders of $2 into the static library $1.
compile_lib() {
  local name=$1 src=$2; shift 2
  local obj=$prefix/obj/$name
  rm -rf "$obj"; mkdir -p "$obj" "$prefix/lib"
  (cd "$src" && find "$@" -name '*.cpp' -print0) |
    xargs -0 -P "$jobs" -I{} sh -c 'o="$1/$(echo "${3#./}" | tr / _).o"; em++ $4 $5 -c "$2/$3" -o "$o"' \
      _ "$obj" "$src" {} "$LIB_FLAGS" "${EXTRA_CXXFLAGS:-}"
  rm -f "$prefix/lib/lib$name.a"
  emar rcs "$prefix/lib/lib$name.a" "$obj"/*.o
  rm -rf "$obj"
}

build_sdl2() {
  lib_done sdl2 && return
  echo "== SDL2 (emcc)"
  local src; src=$(source_dir libsdl2)
  rm -rf "$prefix/build/sdl2"
  emcmake cmake -S "$src" -B "$prefix/build/sdl2" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS="$LIB_FLAGS" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF >/dev/null
  cmake --build "$prefix/build/sdl2" -j "$jobs" >/dev/null
  cmake --install "$prefix/build/sdl2" >/dev/null
  rm -rf "$prefix/build/sdl2"
  lib_mark sdl2
}

build_bullet() {
  lib_done bullet && return
  echo "== Bullet (emcc)"
  local src; src=$(source_dir bullet)
  for part in LinearMath BulletCollision BulletDynamics; do
    EXTRA_CXXFLAGS="-I$src/src" compile_lib "$part" "$src/src" "$part"
  done
  mkdir -p "$prefix/include/bullet"
  (cd "$src/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
  lib_mark bullet
}

build_recast() {
  lib_done recast && return
  echo "== Recast/Detour (emcc)"
  local src; src=$(source_dir recastnavigation)
  for part in Recast Detour DetourCrowd; do
    EXTRA_CXXFLAGS="-I$src/Recast/Include -I$src/Detour/Include -I$src/DetourCrowd/Include" \
      compile_lib "$part" "$src" "$part/Source"
  done
  mkdir -p "$prefix/include/recastnavigation"
  cp "$src"/Recast/Include/*.h "$src"/Detour/Include/*.h "$src"/DetourCrowd/Include/*.h \
    "$prefix/include/recastnavigation/"
  lib_mark recast
}

build_sqlite() {
  lib_done sqlite && return
  echo "== SQLite (emcc)"
  local src; src=$(source_dir sqlite3)
  local b=$prefix/build/sqlite
  rm -rf "$b"; mkdir -p "$b"
  # The amalgamation is generated by the source tree's own tools, with the machine's compiler.
  (cd "$b" && "$src/configure" --disable-tcl >/dev/null && make -s sqlite3.c >/dev/null)
  # shellcheck disable=SC2086
  emcc $LIB_FLAGS $SQLITE_FLAGS -c "$b/sqlite3.c" -o "$b/sqlite3.o"
  mkdir -p "$prefix/lib" "$prefix/include"
  rm -f "$prefix/lib/libsqlite3.a"
  emar rcs "$prefix/lib/libsqlite3.a" "$b/sqlite3.o"
  cp "$b/sqlite3.h" "$prefix/include/"
  rm -rf "$b"
  lib_mark sqlite
}

build_imgui() {
  lib_done imgui && return
  echo "== Dear ImGui (emcc)"
  local src; src=$(source_dir imgui)
  local stage=$prefix/build/imgui
  rm -rf "$stage"; mkdir -p "$stage"
  cp "$src"/imgui*.cpp "$stage/"
  rm -f "$stage/imgui_demo.cpp"
  cp "$src/backends/imgui_impl_sdl.cpp" "$src/backends/imgui_impl_opengl3.cpp" "$stage/"
  EXTRA_CXXFLAGS="-I$src -I$src/backends -I$prefix/include/SDL2 -DIMGUI_DISABLE_DEMO_WINDOWS" \
    compile_lib imgui "$stage" .
  mkdir -p "$prefix/include/imgui/backends"
  cp "$src"/*.h "$prefix/include/imgui/"
  cp "$src"/backends/imgui_impl_sdl.h "$src"/backends/imgui_impl_opengl3*.h \
    "$prefix/include/imgui/backends/"
  rm -rf "$stage"
  lib_mark imgui
}

# Header-only libraries, copied from their Debian packages so that the build never looks into
# the machine's own /usr/include (whose C library is not emscripten's).
copy_headers() {
  mkdir -p "$prefix/include"
  cp -r /usr/include/glm /usr/include/nlohmann /usr/include/stb /usr/include/CLI "$prefix/include/"
  cp /usr/include/tiny_gltf.h /usr/include/xxhash.h /usr/include/xxh3.h "$prefix/include/"
}

mkdir -p "$prefix"
build_sdl2
build_bullet
build_recast
build_sqlite
build_imgui
copy_headers
$libs_only && { echo "libraries: $prefix"; exit 0; }

# --- The game --------------------------------------------------------------------------------
echo "== the game (preset web)"
cmake --preset web -DMECHSHIFT_WEB_PREFIX="$prefix" >/dev/null
cmake --build --preset web -j "$jobs"
out=$root/build/web/app/web/site
[ -f "$out/index.html" ] || { echo "web.sh: the build made no $out/index.html" >&2; exit 1; }

$serve || { echo "built: $out"; exit 0; }

exec python3 "$root/scripts/web-serve.py" --root "$out" --port "$port"
