/*
 * Reads the back buffer into memory, turns it top row first and stores it as a PNG, and finds
 * unused file names for such saves. saveFramebuffer runs the whole path: glReadPixels, then
 * flipRows, then writePng, which encodes into a temporary file and renames it onto the target. A
 * failure comes back as false or an empty string, with the reason in `error`. nextSavePath creates
 * the folder but not the file, so the name is free only at the moment it is checked.
 */
#include "app/desktop/Screenshot.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include <stb/stb_image_write.h>
#include "app/desktop/Gl.h"

namespace ms::app {

void flipRows(std::vector<uint8_t>& pixels, int width, int height, int channels) {
    const size_t row = static_cast<size_t>(width) * channels;
    std::vector<uint8_t> tmp(row);
    // Stops at the middle: with 5 rows it swaps 0 with 4 and 1 with 3, and row 2 stays where it
    // is.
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
    // Written to a fresh file beside the target and renamed, so that a failed write never leaves
    // half a file under the name asked for. The temporary name is made with mkstemps (O_EXCL), so
    // nothing planted there beforehand (a symlink, another file) is followed or overwritten.
    const std::filesystem::path target(path);
    std::string tmp = target.string() + ".XXXXXX.part";
    // The 5 is the length of ".part", which mkstemps leaves alone while it replaces the X's. It
    // edits `tmp` in place, so `tmp` names the real file from here on.
    const int fd = mkstemps(tmp.data(), 5);
    if (fd < 0) {
        error = "cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    // mkstemps makes the file private; a screenshot gets the usual mode for new files.
    const mode_t mask = umask(0);
    // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives the
    // file mode 0644.
    umask(mask);
    fchmod(fd, 0666 & ~mask);

    struct Sink {
        int fd;
        bool ok = true;
    } sink{fd};
    auto put = [](void* ctx, void* data, int size) {
        auto* s = static_cast<Sink*>(ctx);
        const char* p = static_cast<const char*>(data);
        // write may take fewer bytes than asked, so the rest is sent again. After a failure `ok`
        // stays false and later chunks are dropped.
        for (ssize_t left = size; s->ok && left > 0;) {
            const ssize_t n = ::write(s->fd, p, static_cast<size_t>(left));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) s->ok = false;
            else {
                p += n;
                left -= n;
            }
        }
    };
    errno = 0;
    const bool encoded = stbi_write_png_to_func(put, &sink, width, height, 3, rgb.data(), width * 3) != 0;
    // Saved before close, which may change errno.
    const int writeErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!encoded || !sink.ok || !closed) {
        error = "cannot write '" + tmp + "'" + (writeErrno ? std::string(": ") + std::strerror(writeErrno) : "");
        ::unlink(tmp.c_str());
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, target, ec);
    if (ec) {
        error = "cannot write '" + path + "': " + ec.message();
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

bool saveFramebuffer(const std::string& path, int width, int height, std::string& error) {
    std::vector<uint8_t> px(static_cast<size_t>(width) * height * 3);
    // Rows are packed without padding. At the default alignment of 4, a row 5 pixels wide would
    // take 16 bytes instead of 15 and run past the end of `px`.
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

std::string nextSavePath(const std::string& dir, const std::string& extension, std::string& error) {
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
    // Saves within the same second share a stamp; the second gets "-2".
    for (int n = 1; n < 10000; ++n) {
        std::filesystem::path p =
            std::filesystem::path(dir) / (n == 1 ? base + extension : base + "-" + std::to_string(n) + extension);
        if (!std::filesystem::exists(p, ec)) return p.string();
    }
    error = "too many files named " + base + extension + " in '" + dir + "'";
    return "";
}

std::string nextScreenshotPath(const std::string& dir, std::string& error) { return nextSavePath(dir, ".png", error); }

}  // namespace ms::app
