#include "app/desktop/Overlays.h"

#include <algorithm>
#include <cmath>

#include "engine/render/MeshRenderer.h"
#include "engine/services/Ads.h"
#include "engine/services/Minimap.h"
#include "engine/ui/Canvas.h"

namespace ms::app {

namespace {

constexpr ImGuiWindowFlags kPlainWindow = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                          ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                          ImGuiWindowFlags_NoNav;

ImU32 toU32(const Color& c) {
    auto b = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}

void centeredText(ImFont* font, float size, const std::string& text, ImU32 col) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    ImVec2 ws = ImGui::GetWindowSize(), wp = ImGui::GetWindowPos();
    ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
    ImVec2 cur = ImGui::GetCursorScreenPos();
    dl->AddText(font, size, ImVec2(wp.x + (ws.x - ts.x) / 2, cur.y), col, text.c_str());
    ImGui::Dummy(ImVec2(ts.x, ts.y * 1.3f));
}

}  // namespace

bool drawAdOverlays(LocalAdService& ads, ImVec2 screen, ImFont* font) {
    const float unit = std::max(1.f, std::min(screen.x, screen.y) / 720.f);
    if (ads.bannerVisible()) {
        const ImVec2 size(std::min(screen.x, 728 * unit), 60 * unit);
        ImGui::SetNextWindowPos(ImVec2((screen.x - size.x) / 2, screen.y - size.y));
        ImGui::SetNextWindowSize(size);
        ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(240, 240, 235, 235));
        ImGui::Begin("##banner", nullptr, kPlainWindow | ImGuiWindowFlags_NoInputs);
        centeredText(font, 22 * unit, "Advertisement", IM_COL32(60, 60, 60, 255));
        ImGui::End();
        ImGui::PopStyleColor();
    }
    if (ads.nativeAdVisible()) {
        const ImVec2 size(300 * unit, 120 * unit);
        ImGui::SetNextWindowPos(ImVec2((screen.x - size.x) / 2, screen.y - size.y - 70 * unit));
        ImGui::SetNextWindowSize(size);
        ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(250, 250, 250, 240));
        ImGui::Begin("##native", nullptr, kPlainWindow | ImGuiWindowFlags_NoInputs);
        centeredText(font, 20 * unit, "Sponsored", IM_COL32(90, 90, 90, 255));
        centeredText(font, 26 * unit, "Native advert", IM_COL32(30, 30, 30, 255));
        ImGui::End();
        ImGui::PopStyleColor();
    }
    if (!ads.overlayActive()) return false;

    const AdOverlay& o = ads.overlay();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(screen);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(16, 18, 24, 245));
    ImGui::Begin("##advert", nullptr, kPlainWindow);
    ImGui::SetCursorPosY(screen.y * 0.3f);
    const bool video = o.kind == AdOverlayKind::RewardedVideo;
    centeredText(font, 48 * unit, video ? "Rewarded video" : "Advertisement", IM_COL32(255, 255, 255, 255));
    std::string where = o.placementName.empty() ? "placement " + std::to_string(o.placement) : o.placementName;
    centeredText(font, 24 * unit, where, IM_COL32(170, 180, 200, 255));
    if (video) {
        const double left = std::max(0.0, o.length - o.elapsed);
        std::string msg = o.watched() ? "Reward earned: close to collect"
                                      : "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s";
        centeredText(font, 28 * unit, msg, IM_COL32(255, 215, 90, 255));
        const float w = screen.x * 0.4f, h = 12 * unit;
        ImVec2 p(ImGui::GetWindowPos().x + (screen.x - w) / 2, ImGui::GetCursorScreenPos().y + 10 * unit);
        float t = o.length > 0 ? static_cast<float>(std::min(1.0, o.elapsed / o.length)) : 1.f;
        ImGui::GetWindowDrawList()->AddRectFilled(p, ImVec2(p.x + w, p.y + h), IM_COL32(60, 64, 80, 255), h / 2);
        ImGui::GetWindowDrawList()->AddRectFilled(p, ImVec2(p.x + w * t, p.y + h), IM_COL32(255, 215, 90, 255), h / 2);
    }
    // The close button, top right, as on a phone.
    const float bs = 56 * unit;
    ImGui::SetCursorPos(ImVec2(screen.x - bs - 16 * unit, 16 * unit));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, bs / 2);
    ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(70, 70, 80, 255));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(110, 110, 125, 255));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, IM_COL32(140, 140, 160, 255));
    ImGui::PushFont(font);
    const bool close = ImGui::Button("X##closead", ImVec2(bs, bs));
    ImGui::PopFont();
    ImGui::PopStyleColor(3);
    ImGui::PopStyleVar();
    ImGui::End();
    ImGui::PopStyleColor();
    if (close) ads.closeOverlay();
    return ads.overlayActive();
}

Viewport minimapViewport(int screenW, int screenH) {
    const int size = std::max(64, static_cast<int>(std::min(screenW, screenH) * 0.26f));
    const int margin = std::max(8, screenH / 60);
    // bottom-left corner sits above the lower quarter, where the stick usually is
    return Viewport{screenW - size - margin, screenH - size - margin - screenH / 8, size, size};
}

void drawMinimapMarkers(ImDrawList* dl, const Minimap& map, const Viewport& vp, float screenH) {
    const float half = vp.width * 0.5f;
    const ImVec2 c(vp.x + half, screenH - (vp.y + vp.height * 0.5f));
    dl->PushClipRect(ImVec2(static_cast<float>(vp.x), screenH - vp.y - vp.height),
                     ImVec2(static_cast<float>(vp.x + vp.width), screenH - vp.y), true);
    for (const MinimapMarkerView& m : map.markers()) {
        if (!m.inView) continue;
        ImVec2 p(c.x + m.mapPosition.x * half, c.y - m.mapPosition.y * half);
        float r = std::max(2.f, 4.f * m.size * vp.width / 200.f);
        if (m.icon == "square")
            dl->AddRectFilled(ImVec2(p.x - r, p.y - r), ImVec2(p.x + r, p.y + r), toU32(m.color));
        else
            dl->AddCircleFilled(p, r, toU32(m.color));
        dl->AddCircle(p, r, IM_COL32(0, 0, 0, 160));
    }
    // The target itself: an arrow at the centre pointing where it faces.
    float yaw = 0;
    if (Transform* t = map.target.get()) yaw = t->eulerAngles().y - map.viewYaw();
    const float a = glm::radians(yaw), s = std::max(5.f, vp.width / 28.f);
    const ImVec2 tip(c.x + std::sin(a) * s, c.y - std::cos(a) * s);
    const ImVec2 l(c.x + std::sin(a + 2.5f) * s * 0.8f, c.y - std::cos(a + 2.5f) * s * 0.8f);
    const ImVec2 r(c.x + std::sin(a - 2.5f) * s * 0.8f, c.y - std::cos(a - 2.5f) * s * 0.8f);
    dl->AddTriangleFilled(tip, l, r, IM_COL32(255, 255, 255, 255));
    dl->PopClipRect();
    dl->AddRect(ImVec2(static_cast<float>(vp.x), screenH - vp.y - vp.height),
                ImVec2(static_cast<float>(vp.x + vp.width), screenH - vp.y), IM_COL32(230, 230, 230, 220), 0, 0, 2);
}

double medianOf(std::vector<double> v) {
    if (v.empty()) return 0;
    const size_t mid = v.size() / 2;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(mid), v.end());
    double m = v[mid];
    if (v.size() % 2 == 0) m = (m + *std::max_element(v.begin(), v.begin() + static_cast<long>(mid))) / 2;
    return m;
}

void DebugPanel::addFrameTime(double s) {
    frames_.push_back(s);
    if (frames_.size() > 240) frames_.pop_front();
}

void DebugPanel::addEvent(std::string line) {
    events_.push_back(std::move(line));
    if (events_.size() > 40) events_.pop_front();
}

double DebugPanel::medianFrameTime() const { return medianOf({frames_.begin(), frames_.end()}); }

void DebugPanel::draw(Engine& engine, const RenderStats& stats) {
    if (!visible) return;
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(460, 420), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.85f);
    if (!ImGui::Begin("Debug (F1)", &visible)) {
        ImGui::End();
        return;
    }
    const double median = medianFrameTime();
    double worst = frames_.empty() ? 0 : *std::max_element(frames_.begin(), frames_.end());
    ImGui::Text("frame %.2f ms median (%.0f fps), worst %.2f ms", median * 1000, median > 0 ? 1 / median : 0.0, worst * 1000);
    std::vector<float> plot(frames_.begin(), frames_.end());
    for (float& f : plot) f *= 1000;
    ImGui::PlotLines("##frames", plot.data(), static_cast<int>(plot.size()), 0, "ms", 0, 50, ImVec2(-1, 50));
    Scene* scene = engine.activeScene();
    ImGui::Text("scene %s   frame %d   time %.2f s   time scale %.2f", scene ? scene->name().c_str() : "-",
                engine.frameCount(), engine.time(), engine.timeScale());
    ImGui::Text("objects %zu   meshes drawn %d   particles %d in %d systems   canvases %zu", engine.objectCount(),
                stats.meshes, stats.particles, stats.particleSystems, Canvas::all().size());
    ImGui::Separator();
    ImGui::TextUnformatted("event log");
    ImGui::BeginChild("##events", ImVec2(0, 0), true, ImGuiWindowFlags_HorizontalScrollbar);
    for (const std::string& e : events_) ImGui::TextUnformatted(e.c_str());
    if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
    ImGui::EndChild();
    ImGui::End();
}

}  // namespace ms::app
