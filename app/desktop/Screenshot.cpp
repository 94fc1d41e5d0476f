#include "app/desktop/Screenshot.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

namespace ms::app {

void flipRows(std::vector<uint8_t>& pixels, int width, int height, int channels) {
    const size_t row = static_cast<size_t>(width) * channels;
    std::vector<uint8_t> tmp(row);
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = pixels.data() + row * y;
        uint8_t* b = pixels.data() + row * (height - 1 - y);
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

bool writePng(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height, std::string& error) {
    if (width <= 0 || height <= 0 || rgb.size() < static_cast<size_t>(width) * height * 3) {
        error = "no image to write";
        return false;
    }
    // Written next to the target and renamed, so that a failed write never leaves half a file
    // under the name asked for.
    std::filesystem::path target(path);
    std::filesystem::path tmp = target;
    tmp += ".part";
    if (!stbi_write_png(tmp.c_str(), width, height, 3, rgb.data(), width * 3)) {
        error = "cannot write '" + tmp.string() + "'" + (errno ? std::string(": ") + std::strerror(errno) : "");
        std::error_code ec;
        std::filesystem::remove(tmp, ec);
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, target, ec);
    if (ec) {
        error = "cannot write '" + path + "': " + ec.message();
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

bool saveFramebuffer(const std::string& path, int width, int height, std::string& error) {
    std::vector<uint8_t> px(static_cast<size_t>(width) * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, px.data());
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "cannot read the frame (OpenGL error " + std::to_string(e) + ")";
        return false;
    }
    flipRows(px, width, height, 3);
    return writePng(path, px, width, height, error);
}

std::string nextScreenshotPath(const std::string& dir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = "cannot create '" + dir + "': " + ec.message();
        return "";
    }
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    const std::string base = std::string("mechshift-") + stamp;
    for (int n = 1; n < 10000; ++n) {
        std::filesystem::path p = std::filesystem::path(dir) / (n == 1 ? base + ".png" : base + "-" + std::to_string(n) + ".png");
        if (!std::filesystem::exists(p, ec)) return p.string();
    }
    error = "too many screenshots named " + base + " in '" + dir + "'";
    return "";
}

}  // namespace ms::app
