// Plain colour runs in a window: drawn with their own program they give the pixels ImGui's
// gives them, and what follows a run is drawn as if there had been none.
#ifdef MECHSHIFT_HAVE_DESKTOP

#include <cstdlib>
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

constexpr int kW = 240, kH = 120;

std::vector<unsigned char> frame(Window& window, SolidFills* solid) {
    glViewport(0, 0, kW, kH);
    glClearColor(0.35f, 0.55f, 0.8f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    window.beginUiFrame();
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    auto run = [&](bool opaque, auto draw) {
        if (solid) solid->begin(dl, opaque);
        draw();
        if (solid) solid->end(dl);
    };
    run(true, [&] { dl->AddRectFilled(ImVec2(10, 10), ImVec2(110, 70), IM_COL32(230, 30, 20, 255)); });
    // Over the opaque run, blended again.
    dl->AddRectFilled(ImVec2(60, 40), ImVec2(160, 100), IM_COL32(20, 220, 40, 110));
    run(false, [&] {
        const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
        dl->PrimReserve(6, 4);
        const auto base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
        dl->PrimWriteVtx(ImVec2(120, 5), uv, IM_COL32(255, 255, 0, 200));
        dl->PrimWriteVtx(ImVec2(235, 5), uv, IM_COL32(255, 0, 255, 20));
        dl->PrimWriteVtx(ImVec2(235, 115), uv, IM_COL32(0, 255, 255, 0));
        dl->PrimWriteVtx(ImVec2(120, 115), uv, IM_COL32(0, 0, 0, 160));
        for (int k : {0, 1, 2, 0, 2, 3}) dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + k));
    });
    // Text after the runs is textured and blended as ever.
    dl->AddText(window.uiFont(), 26, ImVec2(14, 72), IM_COL32(255, 255, 255, 230), "Kick 10");
    window.drawUi();
    std::vector<unsigned char> px(static_cast<size_t>(kW * kH * 4));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

int solidScenario() {
    auto window = mstest::openOffscreenWindow({kW, kH});
    if (!window) return mstest::kNoWindow;
    SolidFills solid;
    for (int pass = 0; pass < 2; ++pass) {  // the second finds its program built
        const std::vector<unsigned char> want = frame(*window, nullptr), got = frame(*window, &solid);
        int worst = 0, differing = 0;
        for (size_t i = 0; i < want.size(); ++i) {
            if (i % 4 == 3) continue;
            const int d = std::abs(want[i] - got[i]);
            worst = std::max(worst, d);
            differing += d > 0;
        }
        EXPECT_LE(worst, 1) << "pass " << pass << ": " << differing << " channels differ";
    }
    return 0;
}

TEST(DesktopSolidFills, PlainColourRunsLookAsImGuiDrawsThem) { mstest::expectWindowChildPasses(solidScenario); }

}  // namespace
}  // namespace ms::app

#endif
