#pragma once
// A throw-away assets folder for loader tests.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace mstest {

class TempAssets {
public:
    TempAssets() {
        std::string pattern = (std::filesystem::temp_directory_path() / "mechshift-assets-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        if (!made) throw std::runtime_error("mkdtemp failed");
        outer_ = made;
        // One level down, so that tests can put things just outside the assets folder.
        root_ = outer_ / "assets";
        std::filesystem::create_directories(root_);
    }
    ~TempAssets() {
        std::error_code ec;
        std::filesystem::remove_all(outer_, ec);
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    std::string root() const { return root_.string(); }
    std::filesystem::path outside() const { return outer_; }

    void write(const std::string& relative, const std::string& text) const {
        auto p = root_ / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }

private:
    std::filesystem::path outer_, root_;
};

}  // namespace mstest
