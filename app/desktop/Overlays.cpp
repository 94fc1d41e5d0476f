/*
 * Draws the 2D layers over a finished game frame with ImGui draw lists, and keeps the timings and
 * event lines that the debug panel shows. Sizes of the advert and notice drawing come from one
 * unit derived from the window's shorter side, so text, boxes and the close button grow together.
 * A covering advert is laid out afresh in each call from the card, the overlay's clock and the
 * screen size, with no layout state kept between frames. ImGui counts y downwards while minimap
 * viewports count it upwards, so the minimap code flips y as it draws.
 */
#include "app/desktop/Overlays.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/desktop/UiPainter.h"
#include "engine/kits/Minimap.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Assets.h"
#include "engine/services/Ads.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace ms::app {

namespace {

// Channels are clamped before they are packed, so a colour lightened past 1 by shade cannot spill
// into its neighbour's byte. 0.5 becomes 127.5 and rounds to 128.
ImU32 toU32(const Color& c) {
    auto b = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}

// Layout pixels per unit: 1920 x 1080 gives 1080 / 720 = 1.5. Below 720 the unit stays 1, so text
// in a small window does not shrink further.
float unitFor(ImVec2 screen) { return std::max(1.f, std::min(screen.x, screen.y) / 720.f); }

// Text centred on x at the top y; returns the y below it.
float centered(ImDrawList* dl, ImFont* font, float size, float cx, float y, const std::string& text, ImU32 col) {
    ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
    // Whole-pixel positions keep the glyphs from being blurred by filtering.
    dl->AddText(font, size, ImVec2(std::round(cx - ts.x / 2), std::round(y)), col, text.c_str());
    return y + ts.y * 1.3f;
}

}  // namespace

// The drawn button and its hover test both take this box, so they cannot drift apart. At 1280 x
// 720 the unit is 1 and the box runs from (1208, 16) to (1264, 72).
ScreenBox adCloseButton(ImVec2 screen) {
    const float unit = unitFor(screen), size = 56 * unit, margin = 16 * unit;
    return {ImVec2(screen.x - margin - size, margin), ImVec2(screen.x - margin, margin + size)};
}

HouseAdverts::HouseAdverts(Assets& assets) {
    fallback_.title = "MECHSHIFT";
    fallback_.line = "A robot that turns into a sports car or a jet, and 24 levels to win.";
    for (const std::string& name : assets.list(HouseAdvert::kKind)) {
        std::vector<std::string> errors;
        // A null card is left out and its errors are printed below. Errors are printed for a card
        // that does load, too.
        if (auto card = assets.get<HouseAdvert>(name, &errors)) cards_.push_back(std::move(card));
        for (const std::string& e : errors) std::fprintf(stderr, "mechshift: house advert %s\n", e.c_str());
    }
}

const HouseAdvert& HouseAdverts::cardFor(int sequence) const {
    if (cards_.empty()) return fallback_;
    const int n = static_cast<int>(cards_.size());
    // The second modulo keeps the index in range for a negative sequence: with 3 cards, -1 gives
    // -1, then 2, then 2.
    return *cards_[static_cast<size_t>(((sequence % n) + n) % n)];
}

int countdownSeconds(const AdOverlay& o) {
    // A negative closesIn means the advert has no countdown.
    if (o.kind != AdOverlayKind::Interstitial || o.closesIn < 0) return 0;
    // Rounded up, so 2.3 s left reads 3. The small subtraction keeps a rounding error just above
    // 3.0 from showing as 4, and the floor of 1 holds the last number until the overlay goes.
    return std::max(1, static_cast<int>(std::ceil(o.closesIn - o.elapsed - 1e-6)));
}

namespace {

// A factor above 1 lightens and one below darkens; alpha is kept. Results may exceed 1, which
// toU32 clamps.
Color shade(const Color& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// Text with an outline that reads on any background, in lines wrapped at `wrap` pixels, each
// line left-aligned at x or centred on it; returns the y below the last line. Without a draw
// list it only measures.
float outlined(ImDrawList* dl, ImFont* font, float size, float x, float y, float wrap, bool centre,
               const std::string& text, const Color& colour) {
    // Missing text takes no height: y comes back unchanged, so a caller's layout closes up around
    // it.
    if (!font || text.empty()) return y;
    const ImU32 col = toU32(colour), edge = toU32(outlineFor(colour));
    // The outline is a sixteenth of the text size and at least one pixel: size 52 gives 3. The
    // wrap call takes a scale relative to the font's own size, not a pixel size.
    const float o = std::max(1.f, std::round(size / 16)), lineH = size * 1.2f, scale = size / font->FontSize;
    const char* s = text.c_str();
    const char* end = s + text.size();
    while (s < end) {
        const char* cut = font->CalcWordWrapPositionA(scale, s, end, wrap);
        // When not even one character fits in `wrap`, the cut stays at the start; moving on by one
        // byte keeps the loop from running for ever.
        if (cut == s) cut = s + 1;
        if (dl) {
            const float w = font->CalcTextSizeA(size, FLT_MAX, 0, s, cut).x;
            const ImVec2 at(std::round(centre ? x - w / 2 : x), std::round(y));
            // Eight shifted copies in the edge colour make the outline. The text itself goes on
            // last, so that it lies over them.
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    if (dx || dy) dl->AddText(font, size, ImVec2(at.x + dx * o, at.y + dy * o), edge, s, cut);
            dl->AddText(font, size, at, col, s, cut);
        }
        y += lineH;
        // Spaces at the break are skipped below, or the next line would start indented and be
        // centred off its middle.
        s = cut;
        while (s < end && *s == ' ') ++s;
    }
    return y;
}

// The card's picture, its shapes painted in a square of side `side` whose top left is `at`.
void paintPicture(ImDrawList* dl, const HouseAdvert& card, ImVec2 at, float side) {
    // Shape coordinates are fractions of the square with y down, so one card fits any screen. With
    // side 400, (0.5, 0.25) lands 200 right of and 100 below `at`.
    auto P = [&](Vec2 p) { return ImVec2(at.x + p.x * side, at.y + p.y * side); };
    for (const AdvertShape& shape : card.picture) {
        const ImU32 col = toU32(shape.color);
        switch (shape.kind) {
            case AdvertShape::Kind::Rect:
                // The card may give the two corners in any order; ImGui wants the smaller one
                // first.
                dl->AddRectFilled(P(glm::min(shape.points[0], shape.points[1])),
                                  P(glm::max(shape.points[0], shape.points[1])), col, shape.round * side);
                break;
            case AdvertShape::Kind::Circle:
                dl->AddCircleFilled(P(shape.points[0]), shape.radius * side, col, 48);
                break;
            case AdvertShape::Kind::Poly: {
                // ImGui's filler handles convex outlines only, so a concave picture part has to be
                // split into several shapes in the card.
                std::vector<ImVec2> pts;
                for (Vec2 p : shape.points) pts.push_back(P(p));
                dl->AddConvexPolyFilled(pts.data(), static_cast<int>(pts.size()), col);
                break;
            }
            case AdvertShape::Kind::Line:
                dl->AddLine(P(shape.points[0]), P(shape.points[1]), col, std::max(1.f, shape.width * side));
                break;
        }
    }
}

// A covering advert: the house card full screen, the close button with its countdown ring, and
// for a rewarded video the time until its reward.
void drawCoveringAdvert(ImDrawList* dl, const AdOverlay& o, const HouseAdvert& card, ImVec2 screen, ImFont* font,
                        ImVec2 mouse) {
    const float unit = unitFor(screen);
    // Alpha is forced to 1 so that the game does not show through, whatever the card says.
    const Color bg{card.background.r, card.background.g, card.background.b, 1};
    // ImGui takes the corner colours clockwise from the top left, so the two equal pairs make a
    // gradient from the full colour at the top to 55% at the bottom.
    dl->AddRectFilledMultiColor(ImVec2(0, 0), screen, toU32(bg), toU32(bg), toU32(shade(bg, 0.55f)),
                                toU32(shade(bg, 0.55f)));
    const Color white{1, 1, 1, 1}, soft{0.86f, 0.9f, 0.96f, 1};
    // the tag that says it is an advert, top left
    if (font) {
        const float size = 20 * unit, pad = 8 * unit;
        const char* tag = "AD";
        const ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, 0, tag);
        const ImVec2 a(16 * unit, 16 * unit), b(a.x + ts.x + 2 * pad, a.y + ts.y + pad);
        dl->AddRectFilled(a, b, toU32({card.accent.r, card.accent.g, card.accent.b, 1}), 6 * unit);
        // Black or white ink, whichever contrasts more with the card's accent; a tie goes to
        // black.
        const Color ink =
            contrastRatio(card.accent, {0, 0, 0, 1}) >= contrastRatio(card.accent, white) ? Color{0, 0, 0, 1} : white;
        dl->AddText(font, size, ImVec2(std::round(a.x + pad), std::round(a.y + pad / 2)), toU32(ink), tag);
    }

    // picture and text: side by side on a wide screen, one above the other on a tall one; the
    // whole block centred
    const bool wide = screen.x >= screen.y * 1.1f;
    const bool picture = !card.picture.empty();
    const float titleSize = 52 * unit, lineSize = 28 * unit, gap = 8 * unit;
    const bool video = o.kind == AdOverlayKind::RewardedVideo;
    // Limited by both dimensions so that text still has room: 1280 x 720 gives min(396, 435.2) =
    // 396, and 720 x 1280 gives min(504, 460.8) = 460.8. Without a picture the side is 0 and the
    // block is text only.
    const float side =
        picture ? (wide ? std::min(screen.y * 0.55f, screen.x * 0.34f) : std::min(screen.x * 0.7f, screen.y * 0.36f))
                : 0;
    const float pad = side * 0.06f;
    const bool beside = wide && picture;
    const float wrap = beside ? std::min(screen.x * 0.4f, 640 * unit) : screen.x * 0.84f;
    // the text's height, measured by laying it out without drawing
    float textH = outlined(nullptr, font, titleSize, 0, 0, wrap, false, card.title, white);
    textH = outlined(nullptr, font, lineSize, 0, textH + gap, wrap, false, card.line, soft);
    // Room for the reward part: 16 units above the message, one line of it, then 6 units of gap
    // and a 12-unit bar.
    if (video) textH += 16 * unit + lineSize * 1.2f + 18 * unit;
    ImVec2 pic;
    float textX = 0, textY = 0;
    bool centre = true;
    if (beside) {
        // The text column counts at its full wrap width, even where its lines are shorter.
        const float block = side + 48 * unit + wrap;
        pic = ImVec2(std::round((screen.x - block) / 2), std::round((screen.y - side) / 2));
        // From here textX is the left edge of the text; in the other branch it is the middle of
        // each line, and `centre` tells the drawing calls which.
        textX = pic.x + side + 48 * unit;
        textY = std::round((screen.y - textH) / 2);
        centre = false;
    } else {
        const float between = picture ? pad + 40 * unit : 0;
        // At least 100 units from the top, as the close button reaches down to 72. On a short
        // screen the block therefore sits lower than centred.
        const float top = std::max(100 * unit, (screen.y - (side + between + textH)) / 2);
        pic = ImVec2(std::round((screen.x - side) / 2), std::round(top));
        textX = screen.x / 2;
        textY = std::round(top + side + between);
    }
    if (picture) {
        // The frame is painted first and reaches `pad` beyond the picture on each side, so the
        // shapes lie on top of it.
        dl->AddRectFilled(ImVec2(pic.x - pad, pic.y - pad), ImVec2(pic.x + side + pad, pic.y + side + pad),
                          toU32(shade(bg, 1.6f)), 18 * unit);
        dl->AddRect(ImVec2(pic.x - pad, pic.y - pad), ImVec2(pic.x + side + pad, pic.y + side + pad),
                    toU32({card.accent.r, card.accent.g, card.accent.b, 1}), 18 * unit, 0, 4 * unit);
        paintPicture(dl, card, pic, side);
    }
    float y = outlined(dl, font, titleSize, textX, textY, wrap, centre, card.title, white);
    y = outlined(dl, font, lineSize, textX, y + gap, wrap, centre, card.line, soft);

    if (video) {
        // Held at 0 once the length has passed. The seconds are rounded up, so 4.2 s left reads 5
        // and the text does not say 0 while time remains.
        const double left = std::max(0.0, o.length - o.elapsed);
        const std::string msg = o.watched() ? "Reward earned: close to collect"
                                            : "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s";
        y = outlined(dl, font, lineSize, textX, y + 16 * unit, wrap, centre, msg, {1, 0.85f, 0.35f, 1});
        const float w = std::min(wrap, 480 * unit), h = 12 * unit;
        // The share watched: 5 s of 20 fill a quarter of the bar. A length of 0 shows it full
        // rather than dividing by zero.
        const float t = o.length > 0 ? static_cast<float>(std::min(1.0, o.elapsed / o.length)) : 1.f;
        const ImVec2 p(centre ? textX - w / 2 : textX, y + 6 * unit);
        dl->AddRectFilled(p, ImVec2(p.x + w, p.y + h), IM_COL32(60, 64, 80, 255), h / 2);
        dl->AddRectFilled(p, ImVec2(p.x + w * t, p.y + h), IM_COL32(255, 215, 90, 255), h / 2);
    }

    // The close button, top right, as on a phone; it works at once. Round it, the countdown.
    const ScreenBox b = adCloseButton(screen);
    const ImVec2 c((b.min.x + b.max.x) / 2, (b.min.y + b.max.y) / 2);
    const float r = (b.max.x - b.min.x) / 2, arm = r * 0.38f;
    dl->AddCircleFilled(c, r, b.contains(mouse) ? IM_COL32(120, 120, 135, 255) : IM_COL32(40, 42, 52, 255), 48);
    dl->AddLine(ImVec2(c.x - arm, c.y - arm), ImVec2(c.x + arm, c.y + arm), IM_COL32(255, 255, 255, 255), 4 * unit);
    dl->AddLine(ImVec2(c.x - arm, c.y + arm), ImVec2(c.x + arm, c.y - arm), IM_COL32(255, 255, 255, 255), 4 * unit);
    // 0 means no countdown, as for a rewarded video, and then neither ring nor text is drawn.
    if (const int secs = countdownSeconds(o)) {
        // The share of the countdown still left: 4 s into 10 gives 0.6, an arc of 216 degrees. It
        // begins at twelve o'clock and runs clockwise, because y points down, and shrinks back
        // towards the top.
        const float frac = o.closesIn > 0 ? static_cast<float>(std::clamp(1 - o.elapsed / o.closesIn, 0.0, 1.0)) : 0.f;
        constexpr float kPi = 3.14159265f;
        dl->PathArcTo(c, r + 3 * unit, -kPi / 2, -kPi / 2 + 2 * kPi * frac, 48);
        dl->PathStroke(toU32({card.accent.r, card.accent.g, card.accent.b, 1}), 0, 4 * unit);
        const std::string text = "Closes in " + std::to_string(secs);
        if (font) {
            const float size = 22 * unit;
            const ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
            // The measured width is subtracted so that the text ends 14 units left of the button.
            // With no wrap limit it stays on one line.
            outlined(dl, font, size, b.min.x - 14 * unit - ts.x, c.y - ts.y / 2, FLT_MAX, false, text, white);
        }
    }
}

}  // namespace

// An empty `why` means saving works, and nothing is drawn. The strip is sized from the measured
// text but is never wider than the screen.
void drawSaveNotice(ImDrawList* dl, const std::string& why, ImVec2 screen, ImFont* font) {
    if (why.empty()) return;
    // Small and at the very bottom edge, below the on-screen controls.
    const float unit = unitFor(screen), size = 15 * unit;
    const std::string text = "Progress is not being saved: " + why;
    const ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
    const float w = std::min(screen.x, ts.x + 20 * unit), h = ts.y + 6 * unit;
    const float x = std::round((screen.x - w) / 2), y = screen.y - h - 2 * unit;
    dl->AddRectFilled(ImVec2(x, y), ImVec2(x + w, y + h), IM_COL32(150, 30, 30, 225), 5 * unit);
    centered(dl, font, size, screen.x / 2, y + 3 * unit, text, IM_COL32(255, 255, 255, 255));
}

void drawAdOverlays(ImDrawList* dl, LocalAdService& ads, const HouseAdverts& house, ImVec2 screen, ImFont* font,
                    ImVec2 mouse) {
    const float unit = unitFor(screen);
    const float cx = screen.x / 2;
    if (ads.bannerVisible()) {
        const float w = std::min(screen.x, 728 * unit), h = 60 * unit;
        dl->AddRectFilled(ImVec2(cx - w / 2, screen.y - h), ImVec2(cx + w / 2, screen.y), IM_COL32(240, 240, 235, 235));
        centered(dl, font, 22 * unit, cx, screen.y - h + 16 * unit, "Advertisement", IM_COL32(60, 60, 60, 255));
    }
    if (ads.nativeAdVisible()) {
        // The native advert ends 70 units above the bottom edge, clear of the 60-unit banner, as
        // both can be visible at once.
        const float w = 300 * unit, h = 120 * unit, bottom = screen.y - 70 * unit;
        dl->AddRectFilled(ImVec2(cx - w / 2, bottom - h), ImVec2(cx + w / 2, bottom), IM_COL32(250, 250, 250, 240),
                          8 * unit);
        float y = centered(dl, font, 20 * unit, cx, bottom - h + 18 * unit, "Sponsored", IM_COL32(90, 90, 90, 255));
        centered(dl, font, 26 * unit, cx, y, "Native advert", IM_COL32(30, 30, 30, 255));
    }
    // The covering advert comes last, so it hides the banner and the native advert drawn before
    // it.
    if (!ads.overlayActive()) return;
    const AdOverlay& o = ads.overlay();
    drawCoveringAdvert(dl, o, house.cardFor(o.sequence), screen, font, mouse);
}

Viewport minimapViewport(const Minimap* map, int screenW, int screenH) {
    if (map) {
        // The scene's own placement counts only when the rect transform is in a canvas and at
        // least one pixel each way; otherwise the default corner below is used.
        if (auto* rt = map->gameObject()->getComponent<RectTransform>(); rt && rt->canvas()) {
            const Rect r = rt->screenRect(Vec2(static_cast<float>(screenW), static_cast<float>(screenH)));
            if (r.width >= 1 && r.height >= 1)
                return Viewport{static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
                                static_cast<int>(std::lround(r.width)), static_cast<int>(std::lround(r.height))};
        }
    }
    // At 1280 x 720 the default inset is 187 pixels a side with a margin of 12, at x = 1081 and y
    // = 431. The minimums keep it usable in a tiny window.
    const int size = std::max(64, static_cast<int>(std::min(screenW, screenH) * 0.26f));
    const int margin = std::max(8, screenH / 60);
    // bottom-left corner sits above the lower quarter, where the stick usually is
    return Viewport{screenW - size - margin, screenH - size - margin - screenH / 8, size, size};
}

// Rounds inwards, the low edges up and the high edges down: x 10.2 with width 5.5 at scale 1
// covers pixels 11 to 15, so the width is 4. An area with no whole pixel gives size 0, not a
// negative one.
Viewport pixelsInside(const Rect& r, float sx, float sy) {
    const int x0 = static_cast<int>(std::ceil(r.x * sx)), y0 = static_cast<int>(std::ceil(r.y * sy));
    const int x1 = static_cast<int>(std::floor((r.x + r.width) * sx));
    const int y1 = static_cast<int>(std::floor((r.y + r.height) * sy));
    return Viewport{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void drawMinimapMarkers(ImDrawList* dl, const Minimap& map, const Viewport& vp, float screenH) {
    const float half = vp.height * 0.5f;  // the view spans the inset's height, as the renderer draws it
    const ImVec2 c(vp.x + vp.width * 0.5f, screenH - (vp.y + vp.height * 0.5f));
    // Markers near the edge are cut at the inset's border. The clip is popped before the frame is
    // drawn, so the frame's outer half is not cut off.
    dl->PushClipRect(ImVec2(static_cast<float>(vp.x), screenH - vp.y - vp.height),
                     ImVec2(static_cast<float>(vp.x + vp.width), screenH - vp.y), true);
    for (const MinimapMarkerView& m : map.markers()) {
        if (!m.inView) continue;
        // Map positions count from the centre with 1 at half the inset's height. Both axes use
        // that height, so a wide inset does not stretch the map; y is flipped for ImGui.
        ImVec2 p(c.x + m.mapPosition.x * half, c.y - m.mapPosition.y * half);
        // Radii follow the inset's width: a marker of size 1 is 4 pixels at width 200, and no
        // marker falls below 2.
        float r = std::max(2.f, 4.f * m.size * vp.width / 200.f);
        if (m.icon == "square") dl->AddRectFilled(ImVec2(p.x - r, p.y - r), ImVec2(p.x + r, p.y + r), toU32(m.color));
        else dl->AddCircleFilled(p, r, toU32(m.color));
        dl->AddCircle(p, r, IM_COL32(0, 0, 0, 160));
    }
    // The target itself: an arrow at the centre pointing where it faces.
    float yaw = 0;
    // Relative to the map's own turn, so the arrow points up when the map turns with the target.
    // Without a target it points up as well.
    if (Transform* t = map.target.get()) yaw = t->eulerAngles().y - map.viewYaw();
    const float a = glm::radians(yaw), s = std::max(5.f, vp.width / 28.f);
    // Yaw runs clockwise from up: 90 degrees gives sin 1 and cos 0, a tip to the right. The two
    // rear corners lie 2.5 radians, about 143 degrees, to either side of it.
    const ImVec2 tip(c.x + std::sin(a) * s, c.y - std::cos(a) * s);
    const ImVec2 l(c.x + std::sin(a + 2.5f) * s * 0.8f, c.y - std::cos(a + 2.5f) * s * 0.8f);
    const ImVec2 r(c.x + std::sin(a - 2.5f) * s * 0.8f, c.y - std::cos(a - 2.5f) * s * 0.8f);
    dl->AddTriangleFilled(tip, l, r, IM_COL32(255, 255, 255, 255));
    dl->PopClipRect();
    dl->AddRect(ImVec2(static_cast<float>(vp.x), screenH - vp.y - vp.height),
                ImVec2(static_cast<float>(vp.x + vp.width), screenH - vp.y), IM_COL32(230, 230, 230, 220), 0, 0, 2);
}

// Takes a copy because nth_element reorders the values, while the panel's queues must stay in time
// order for the plot.
double medianOf(std::vector<double> v) {
    if (v.empty()) return 0;
    const size_t mid = v.size() / 2;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(mid), v.end());
    double m = v[mid];
    // For an even count the lower middle value is the largest of the part before mid, which holds
    // nothing above v[mid]. {4, 1, 3, 2} gives 3 and 2, so 2.5.
    if (v.size() % 2 == 0) m = (m + *std::max_element(v.begin(), v.begin() + static_cast<long>(mid))) / 2;
    return m;
}

void DebugPanel::addFrameTime(double s) {
    frames_.push_back(s);
    // The newest 240 frames are kept, four seconds at 60 frames a second, so an old stall drops
    // out of the median and the worst time.
    if (frames_.size() > 240) frames_.pop_front();
}

void DebugPanel::addBreakdown(double game, double draw, double present) {
    // The three queues grow and shrink together, so their medians cover the same frames.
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
    // False when the window is collapsed. ImGui wants End even then; passing &visible lets the
    // window's own close button clear the flag.
    if (!ImGui::Begin("Debug (F1)", &visible)) {
        ImGui::End();
        return;
    }
    const double median = medianFrameTime();
    double worst = frames_.empty() ? 0 : *std::max_element(frames_.begin(), frames_.end());
    ImGui::Text("frame %.2f ms median (%.0f fps), worst %.2f ms", median * 1000, median > 0 ? 1 / median : 0.0,
                worst * 1000);
    ImGui::Text("game %.2f ms   drawing %.2f ms   present %.2f ms", medianGame() * 1000, medianDraw() * 1000,
                medianPresent() * 1000);
    ImGui::TextDisabled("%s", glRenderer.c_str());
    // PlotLines needs contiguous floats, which a deque does not offer. The copy is turned into
    // milliseconds for the fixed 0 to 50 scale.
    std::vector<float> plot(frames_.begin(), frames_.end());
    for (float& f : plot) f *= 1000;
    ImGui::PlotLines("##frames", plot.data(), static_cast<int>(plot.size()), 0, "ms", 0, 50, ImVec2(-1, 50));
    Scene* scene = engine.activeScene();
    ImGui::Text("scene %s   frame %d   time %.2f s   time scale %.2f", scene ? scene->name().c_str() : "-",
                engine.frameCount(), engine.time(), engine.timeScale());
    ImGui::Text("objects %zu   meshes drawn %d (%d draw calls, %d out of view)   shadow casters %d (%d settled%s)",
                engine.objectCount(), stats.meshes, stats.drawCalls, stats.culled, stats.shadowCasters,
                stats.settledCasters, stats.shadowLayerDraws ? ", redrawn" : "");
    ImGui::Text("particles %d in %d systems   canvases %zu", stats.particles, stats.particleSystems,
                Canvas::all().size());
    ImGui::Separator();
    ImGui::TextUnformatted("event log");
    ImGui::BeginChild("##events", ImVec2(0, 0), true, ImGuiWindowFlags_HorizontalScrollbar);
    for (const std::string& e : events_) ImGui::TextUnformatted(e.c_str());
    // Follows new lines only while the view is already at the bottom, so someone who has scrolled
    // up to read is not pulled away.
    if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
    ImGui::EndChild();
    ImGui::End();
}

}  // namespace ms::app
