// Cached text lines in a window: a line drawn from the cache matches the same line drawn glyph by
// glyph, wherever it is placed, and lines are shared, told apart and dropped as they should be.
#ifdef MECHSHIFT_HAVE_DESKTOP

#include <cstdlib>
#include <cstring>
#include <vector>

#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include "app/desktop/UiPainter.h"
#include "app/desktop/Window.h"
#include "tests/support/OffscreenWindow.h"
#include "tests/support/WindowLibraries.h"

namespace ms::app {
namespace {

constexpr int kW = 360, kH = 120;

// One frame over a sky-like background with `draw` filling the background draw list; its pixels.
template <class F> std::vector<unsigned char> frame(Window& window, F draw) {
    glViewport(0, 0, kW, kH);
    glClearColor(0.35f, 0.55f, 0.8f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    window.beginUiFrame();
    draw(ImGui::GetBackgroundDrawList());
    window.drawUi();
    std::vector<unsigned char> px(static_cast<size_t>(kW * kH * 4));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

int largestDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    int worst = 0, inked = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (i % 4 == 3) continue;
        worst = std::max(worst, std::abs(a[i] - b[i]));
    }
    for (size_t i = 0; i < a.size(); i += 4) inked += a[i] > 200 || a[i] < 40;
    EXPECT_GT(inked, 50) << "the text should show";
    return worst;
}

int cacheScenario() {
    auto window = mstest::openOffscreenWindow({kW, kH});
    if (!window) return mstest::kNoWindow;
    ImFont* font = window->uiFont();
    const char* text = "POINTS 120 jgy";
    const char* end = text + std::strlen(text);
    const ImU32 ink = IM_COL32(250, 250, 250, 255), edge = IM_COL32(5, 5, 10, 255);
    const float size = 28, o = 2;
    auto direct = [&](ImVec2 at) {
        return [&, at](ImDrawList* dl) {
            for (int dx : {-1, 1})
                for (int dy : {-1, 1}) dl->AddText(font, size, ImVec2(at.x + dx * o, at.y + dy * o), edge, text, end);
            dl->AddText(font, size, at, ink, text, end);
        };
    };
    TextRunCache cache;
    auto cached = [&](ImVec2 at, ImU32 colour = IM_COL32(250, 250, 250, 255)) {
        return [&, at, colour](ImDrawList* dl) {
            // measured inside the frame: the font's glyphs are there once a frame has begun
            const float width = font->CalcTextSizeA(size, FLT_MAX, 0, text, end).x;
            EXPECT_TRUE(cache.draw(dl, font, size, at, width, o, colour, edge, text, end));
        };
    };
    // Made at one place, then reused at another: both look as the glyph-by-glyph line does.
    for (ImVec2 at : {ImVec2(10, 12), ImVec2(97, 61)}) {
        const auto want = frame(*window, direct(at));
        const auto got = frame(*window, cached(at));
        EXPECT_LE(largestDifference(want, got), 2) << "at " << at.x << "," << at.y;
        cache.endFrame();
    }
    EXPECT_EQ(cache.size(), 1u) << "the same line is one entry wherever it is drawn";
    frame(*window, cached(ImVec2(10, 12), IM_COL32(250, 40, 40, 255)));
    EXPECT_EQ(cache.size(), 2u) << "another colour is another picture";
    // The red line stays in use; the white one is dropped once it has not been drawn for a while.
    for (unsigned i = 0; i <= TextRunCache::kKeepFrames + 1; ++i) {
        cache.endFrame();
        frame(*window, cached(ImVec2(10, 12), IM_COL32(250, 40, 40, 255)));
    }
    EXPECT_EQ(cache.size(), 1u);
    return 0;
}

TEST(DesktopTextRunCache, CachedLinesLookAsDrawnAndAreSharedAndDropped) {
    mstest::expectWindowChildPasses(cacheScenario);
}

}  // namespace
}  // namespace ms::app

#endif
