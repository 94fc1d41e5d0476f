#pragma once
// Where the game's data is: the folder named by --assets, else $MECHSHIFT_ASSETS, else
// share/mechshift beside the folder the binary is in (bin/mechshift and share/mechshift/ of an
// installed prefix; the build tree links its share/mechshift to the checkout's assets).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ms::app {

struct AssetsSearch {
    std::optional<std::filesystem::path> dir;  // the folder found, or none
    std::vector<std::string> looked;           // each place tried, with why it was passed over
};

// `flag`: the --assets value (empty when not given); `env`: $MECHSHIFT_ASSETS (null or empty when
// not set); `exe`: the running binary. A folder is the game's data when it holds build.json. A
// folder named by the player (flag or variable) that is not one is an error: the search does not
// fall back to another, which would hide the mistake.
AssetsSearch findAssets(const std::string& flag, const char* env, const std::filesystem::path& exe);

// The running binary's own path, symbolic links resolved (/proc/self/exe); empty when unknown.
std::filesystem::path ownExecutable();

// "mechshift: no game data found; looked in:" and the places, one a line.
std::string describeSearch(const AssetsSearch& search);

}  // namespace ms::app
