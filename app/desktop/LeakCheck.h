#pragma once
// The leak checker of a sanitizer build and the window's system libraries. SDL and Mesa unload
// D-Bus and Mesa's GLX and software driver on the way out; the leak checker then finds their
// lifetime allocations unreachable and cannot name the library they came from, so a windowed run
// exits 1 on a leak that is not ours. In sanitizer builds the window keeps those libraries loaded
// until the process ends, and the program carries tests/sanitizers/lsan.supp as its default
// suppressions (system libraries only), so that `mechshift play` under the sanitizers is clean
// while a leak of the game's own is still reported. Elsewhere this does nothing.
namespace ms::app {

void keepWindowLibrariesLoaded();

}  // namespace ms::app
