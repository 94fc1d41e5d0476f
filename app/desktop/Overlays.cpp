#include "app/desktop/Overlays.h"

#include <algorithm>
#include <cmath>

#include "engine/render/MeshRenderer.h"
#include "engine/services/Ads.h"
#include "engine/kits/Minimap.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace ms::app {

namespace {

ImU32 toU32(const Color& c) {
    auto b = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}

float unitFor(ImVec2 screen) { return std::max(1.f, std::min(screen.x, screen.y) / 720.f); }

// Text centred on x at the top y; returns the y below it.
float centered(ImDrawList* dl, ImFont* font, float size, float cx, float y, const std::string& text, ImU32 col) {
    ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
    dl->AddText(font, size, ImVec2(std::round(cx - ts.x / 2), std::round(y)), col, text.c_str());
    return y + ts.y * 1.3f;
}

}  // namespace

ScreenBox adCloseButton(ImVec2 screen) {
    const float unit = unitFor(screen), size = 56 * unit, margin = 16 * unit;
    return {ImVec2(screen.x - margin - size, margin), ImVec2(screen.x - margin, margin + size)};
}

void drawAdOverlays(ImDrawList* dl, LocalAdService& ads, ImVec2 screen, ImFont* font, ImVec2 mouse) {
    const float unit = unitFor(screen);
    const float cx = screen.x / 2;
    if (ads.bannerVisible()) {
        const float w = std::min(screen.x, 728 * unit), h = 60 * unit;
        dl->AddRectFilled(ImVec2(cx - w / 2, screen.y - h), ImVec2(cx + w / 2, screen.y), IM_COL32(240, 240, 235, 235));
        centered(dl, font, 22 * unit, cx, screen.y - h + 16 * unit, "Advertisement", IM_COL32(60, 60, 60, 255));
    }
    if (ads.nativeAdVisible()) {
        const float w = 300 * unit, h = 120 * unit, bottom = screen.y - 70 * unit;
        dl->AddRectFilled(ImVec2(cx - w / 2, bottom - h), ImVec2(cx + w / 2, bottom), IM_COL32(250, 250, 250, 240), 8 * unit);
        float y = centered(dl, font, 20 * unit, cx, bottom - h + 18 * unit, "Sponsored", IM_COL32(90, 90, 90, 255));
        centered(dl, font, 26 * unit, cx, y, "Native advert", IM_COL32(30, 30, 30, 255));
    }
    if (!ads.overlayActive()) return;

    const AdOverlay& o = ads.overlay();
    dl->AddRectFilled(ImVec2(0, 0), screen, IM_COL32(16, 18, 24, 245));
    const bool video = o.kind == AdOverlayKind::RewardedVideo;
    float y = centered(dl, font, 48 * unit, cx, screen.y * 0.3f, video ? "Rewarded video" : "Advertisement",
                       IM_COL32(255, 255, 255, 255));
    const std::string where = o.placementName.empty() ? "placement " + std::to_string(o.placement) : o.placementName;
    y = centered(dl, font, 24 * unit, cx, y, where, IM_COL32(170, 180, 200, 255));
    if (video) {
        const double left = std::max(0.0, o.length - o.elapsed);
        const std::string msg = o.watched() ? "Reward earned: close to collect"
                                            : "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s";
        y = centered(dl, font, 28 * unit, cx, y, msg, IM_COL32(255, 215, 90, 255));
        const float w = screen.x * 0.4f, h = 12 * unit;
        const float t = o.length > 0 ? static_cast<float>(std::min(1.0, o.elapsed / o.length)) : 1.f;
        const ImVec2 p(cx - w / 2, y + 10 * unit);
        dl->AddRectFilled(p, ImVec2(p.x + w, p.y + h), IM_COL32(60, 64, 80, 255), h / 2);
        dl->AddRectFilled(p, ImVec2(p.x + w * t, p.y + h), IM_COL32(255, 215, 90, 255), h / 2);
    }
    // The close button, top right, as on a phone.
    const ScreenBox b = adCloseButton(screen);
    const ImVec2 c((b.min.x + b.max.x) / 2, (b.min.y + b.max.y) / 2);
    const float r = (b.max.x - b.min.x) / 2, arm = r * 0.4f;
    dl->AddCircleFilled(c, r, b.contains(mouse) ? IM_COL32(120, 120, 135, 255) : IM_COL32(70, 70, 80, 255));
    dl->AddLine(ImVec2(c.x - arm, c.y - arm), ImVec2(c.x + arm, c.y + arm), IM_COL32(255, 255, 255, 255), 4 * unit);
    dl->AddLine(ImVec2(c.x - arm, c.y + arm), ImVec2(c.x + arm, c.y - arm), IM_COL32(255, 255, 255, 255), 4 * unit);
}

Viewport minimapViewport(const Minimap* map, int screenW, int screenH) {
    if (map) {
        if (auto* rt = map->gameObject()->getComponent<RectTransform>(); rt && rt->canvas()) {
            const Rect r = rt->screenRect(Vec2(static_cast<float>(screenW), static_cast<float>(screenH)));
            if (r.width >= 1 && r.height >= 1)
                return Viewport{static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
                                static_cast<int>(std::lround(r.width)), static_cast<int>(std::lround(r.height))};
        }
    }
    const int size = std::max(64, static_cast<int>(std::min(screenW, screenH) * 0.26f));
    const int margin = std::max(8, screenH / 60);
    // bottom-left corner sits above the lower quarter, where the stick usually is
    return Viewport{screenW - size - margin, screenH - size - margin - screenH / 8, size, size};
}

void drawMinimapMarkers(ImDrawList* dl, const Minimap& map, const Viewport& vp, float screenH) {
    const float half = vp.height * 0.5f;   // the view spans the inset's height, as the renderer draws it
    const ImVec2 c(vp.x + vp.width * 0.5f, screenH - (vp.y + vp.height * 0.5f));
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

void DebugPanel::addBreakdown(double game, double draw, double present) {
    for (auto [q, v] : {std::pair{&game_, game}, std::pair{&draw_, draw}, std::pair{&present_, present}}) {
        q->push_back(v);
        if (q->size() > 240) q->pop_front();
    }
}

void DebugPanel::addEvent(std::string line) {
    events_.push_back(std::move(line));
    if (events_.size() > 40) events_.pop_front();
}

double DebugPanel::medianFrameTime() const { return medianOf({frames_.begin(), frames_.end()}); }

void DebugPanel::draw(Engine& engine, const RenderStats& stats, const std::string& glRenderer) {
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
    ImGui::Text("game %.2f ms   drawing %.2f ms   present %.2f ms", medianGame() * 1000, medianDraw() * 1000,
                medianPresent() * 1000);
    ImGui::TextDisabled("%s", glRenderer.c_str());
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
