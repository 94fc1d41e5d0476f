#include "app/AssetsDir.h"

#include <system_error>

namespace fs = std::filesystem;

namespace ms::app {

namespace {

// Empty when `dir` holds the game's data, else why not.
std::string whyNot(const fs::path& dir) {
    std::error_code ec;
    if (!fs::exists(dir, ec)) return "no such folder";
    if (!fs::is_directory(dir, ec)) return "not a folder";
    if (!fs::is_regular_file(dir / "build.json", ec)) return "no build.json in it";
    return "";
}

// The folder beside the binary reads best without "bin/.." and with the build tree's link
// followed, so that errors in the data name the files a developer edits.
fs::path tidy(const fs::path& p) {
    std::error_code ec;
    fs::path c = fs::canonical(p, ec);
    return ec ? p.lexically_normal() : c;
}

}  // namespace

AssetsSearch findAssets(const std::string& flag, const char* env, const fs::path& exe) {
    AssetsSearch s;
    // A folder the player named is kept as written; the one beside the binary is tidied.
    auto named = [&](const fs::path& dir, const std::string& by, bool ours) {
        const std::string why = whyNot(dir);
        if (why.empty()) s.dir = ours ? tidy(dir) : dir;
        else s.looked.push_back(dir.string() + " (" + by + "): " + why);
    };
    if (!flag.empty()) {
        named(flag, "--assets", false);
        return s;
    }
    if (env && *env) {
        named(env, "MECHSHIFT_ASSETS", false);
        return s;
    }
    if (exe.empty()) {
        s.looked.push_back("beside the binary: its own path is unknown (no /proc/self/exe)");
        return s;
    }
    const fs::path beside = (exe.parent_path() / ".." / "share" / "mechshift").lexically_normal();
    named(beside, "beside the binary " + exe.string(), true);
    return s;
}

fs::path ownExecutable() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : p;
}

std::string describeSearch(const AssetsSearch& search) {
    std::string out = "mechshift: no game data found; looked in:\n";
    for (const auto& l : search.looked) out += "  " + l + '\n';
    out += "Give the assets folder with --assets DIR or MECHSHIFT_ASSETS=DIR.\n";
    return out;
}

}  // namespace ms::app
