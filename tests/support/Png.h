#pragma once
// A PNG read back for pixel checks: RGB bytes, rows from the top as the file has them.
#include <cstdint>
#include <filesystem>
#include <vector>

#include <stb/stb_image.h>

namespace mstest {

struct Png {
    int width = 0, height = 0;
    std::vector<uint8_t> px;
    bool load(const std::filesystem::path& p) {
        int n = 0;
        unsigned char* data = stbi_load(p.c_str(), &width, &height, &n, 3);
        if (!data) return false;
        px.assign(data, data + static_cast<size_t>(width) * height * 3);
        stbi_image_free(data);
        return true;
    }
    // The pixel at x, y from the top-left corner.
    const uint8_t* pixel(int x, int y) const { return &px[(static_cast<size_t>(y) * width + x) * 3]; }
};

}  // namespace mstest
