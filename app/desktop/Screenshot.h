#pragma once
// PNG screenshots of the window's back buffer.
#include <cstdint>
#include <string>
#include <vector>

namespace ms::app {

// Reverses the row order of a tightly packed image (OpenGL reads bottom row first).
void flipRows(std::vector<uint8_t>& pixels, int width, int height, int channels);

// Writes RGB pixels, top row first, as a PNG; false with the reason.
bool writePng(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height, std::string& error);

// Reads the current framebuffer (before the swap) and writes it; false with the reason.
bool saveFramebuffer(const std::string& path, int width, int height, std::string& error);

// A new file name in `dir` for something the player saves: "mechshift-YYYYMMDD-HHMMSS" and
// `extension`, with "-2", "-3" ... when that name is taken. Creates `dir` when missing.
std::string nextSavePath(const std::string& dir, const std::string& extension, std::string& error);
// The F12 screenshot's: ".png".
std::string nextScreenshotPath(const std::string& dir, std::string& error);

}  // namespace ms::app
