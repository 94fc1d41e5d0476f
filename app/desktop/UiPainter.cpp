/*
 * Draws the game's UI into an ImGui draw list: images, texts, sliders, the touch stick, button
 * icons and key hints. UiPainter::draw walks the items in the order given and passes each to a
 * helper, with world sliders put under them and the focus ring on top. Rects here have y up from
 * the bottom of the screen, ImGui has y down, so positions are flipped on the way into the list.
 * Pictures and outlined text lines are kept in textures between frames. Blend and program changes
 * are recorded as callbacks that run when the list is rendered, not when it is built.
 */
#include "app/desktop/UiPainter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <backends/imgui_impl_opengl3.h>
#include <imgui_internal.h>
#include <stb/stb_image.h>
#include "app/desktop/Gl.h"

#include "app/ControlKeys.h"
#include "app/desktop/Shaders.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HeldButton.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace ms::app {

namespace {

constexpr float kPi = 3.14159265358979f;

// Channels outside 0..1 are clamped before rounding, so they cannot spill into a neighbouring byte
// of the packed colour; 0.5 becomes 128.
ImU32 toU32(const Color& c) {
    auto b = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}

Color mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Flips y between the UI's bottom-up coordinates and ImGui's top-down ones: on a screen 1080 high,
// y 100 becomes 980.
ImVec2 toIm(Vec2 p, float screenH) { return {p.x, screenH - p.y}; }

// Where a ray from `c` at `angle` radians leaves `r`.
Vec2 rimPoint(const Rect& r, Vec2 c, float angle) {
    Vec2 d(std::cos(angle), std::sin(angle));
    // Keeps the nearest edge that lies ahead. The 1e-6 threshold matters for rays along an edge:
    // the float cosine of 90 degrees is about -4e-8, and from a corner on the left edge it would
    // otherwise give t = 0 and collapse the rim point into the corner.
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (r.x + r.width - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (r.x - c.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (r.y + r.height - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (r.y - c.y) / d.y);
    if (t > 1e8f) t = 0;
    return c + d * std::max(t, 0.f);
}

}  // namespace

// Cuts `r` down to its filled part for the two straight fill methods; the other methods get `r`
// back whole. With x 10, width 200, amount 0.25 and origin 1, the result is 50 wide and starts at
// x 160.
Rect linearFill(const Rect& r, FillMethod method, int origin, float amount) {
    // NaN is tested first because std::clamp would hand it straight back, and it would end up in
    // the rectangle's size.
    amount = std::clamp(std::isnan(amount) ? 0.f : amount, 0.f, 1.f);
    Rect out = r;
    if (method == FillMethod::Horizontal) {
        out.width = r.width * amount;
        if (origin == 1) out.x = r.x + r.width - out.width;  // filled from the right
    } else if (method == FillMethod::Vertical) {
        out.height = r.height * amount;
        if (origin == 1) out.y = r.y + r.height - out.height;  // filled from the top
    }
    return out;
}

// Builds the outline of a pie-shaped fill cut to the rectangle: the centre first, then rim points
// in order along the arc. drawImage turns it into a triangle fan. The result is empty for an
// amount of 0 and for the straight fill methods.
std::vector<Vec2> radialFill(const Rect& r, FillMethod method, int origin, bool clockwise, float amount) {
    amount = std::clamp(std::isnan(amount) ? 0.f : amount, 0.f, 1.f);
    std::vector<Vec2> out;
    if (amount <= 0) return out;
    // The remainder of a negative number is negative in C++, so 4 is added and the remainder taken
    // again: -1 becomes 3, a valid index into the tables below.
    origin = ((origin % 4) + 4) % 4;
    Vec2 c;
    float start = 0, sweep = 0;  // degrees; math angles, y up
    switch (method) {
        case FillMethod::Radial90: {
            // In the order bottom left, top left, top right, bottom right. Each start angle points
            // along one side of its corner and the clockwise quarter ends on the other: origin 0
            // runs from 90 (up) to 0 (right), origin 1 from 0 to -90 (down).
            const Vec2 corners[4] = {r.min(), {r.x, r.y + r.height}, r.max(), {r.x + r.width, r.y}};
            c = corners[origin];
            start = 90.f - 90.f * origin;
            sweep = 90;
            break;
        }
        case FillMethod::Radial180: {
            // The middles of the bottom, left, top and right sides. From the bottom one the
            // clockwise half turn runs from 180 to 0 over the top, from the left one it runs from
            // 90 to -90. The order must match the start formula below.
            const Vec2 edges[4] = {{r.x + r.width / 2, r.y},
                                   {r.x, r.y + r.height / 2},
                                   {r.x + r.width / 2, r.y + r.height},
                                   {r.x + r.width, r.y + r.height / 2}};
            c = edges[origin];
            start = 180.f - 90.f * origin;
            sweep = 180;
            break;
        }
        case FillMethod::Radial360:
            c = r.center();
            // Origin 0 starts at the bottom, 1 at the right, 2 at the top and 3 at the left.
            start = -90.f + 90.f * origin;
            sweep = 360;
            break;
        default: return out;
    }
    // Counter-clockwise runs the same arc from its other end (a full circle starts at the origin).
    const float dir = clockwise ? -1.f : 1.f;
    // For a quarter from the bottom left corner the start moves from 90 to 0, and the arc then
    // rises towards 90 within the same corner.
    if (!clockwise && sweep < 360) start -= sweep;
    const float total = sweep * amount;
    std::vector<float> angles;
    // Steps of at most 5 degrees, and at least two of them: a full circle takes 72 steps and so 73
    // angles, an arc of 4 degrees takes 2 steps.
    const int steps = std::max(2, static_cast<int>(std::ceil(total / 5)));
    for (int i = 0; i <= steps; ++i) angles.push_back(start + dir * total * i / steps);
    // Corners inside the arc, so that the rim follows the rectangle's edges exactly.
    for (Vec2 corner : {r.min(), Vec2(r.x, r.y + r.height), r.max(), Vec2(r.x + r.width, r.y)}) {
        Vec2 d = corner - c;
        // In a quarter fill the centre is itself one of the corners and has no direction from
        // itself.
        if (glm::length(d) < 1e-4f) continue;
        float a = glm::degrees(std::atan2(d.y, d.x));
        // bring into the arc's turn: 0..total along dir from start
        float along = std::fmod((a - start) * dir + 720.f, 360.f);
        // Example: a square half filled clockwise from the bottom has start -90, dir -1 and total
        // 180. The bottom left corner at -135 gives 45 and is added; the bottom right one at -45
        // gives 315 and is left out. The strict bounds skip corners that the arc's own ends
        // already hit.
        if (along > 0 && along < total) angles.push_back(start + dir * along);
    }
    // The corners were appended after the regular steps, and the fan needs its rim in order.
    // Measuring along `dir` sorts clockwise arcs too, whose angles fall.
    std::sort(angles.begin(), angles.end(), [&](float a, float b) { return (a - start) * dir < (b - start) * dir; });
    out.push_back(c);
    for (float a : angles) out.push_back(rimPoint(r, c, glm::radians(a)));
    return out;
}

namespace {

// Undoes the sRGB curve, since the weights in luminance apply to linear light.
float channelLuminance(float v) {
    v = std::clamp(v, 0.f, 1.f);
    return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}
// The weights add up to 1, so black gives 0 and white gives 1. Alpha plays no part.
float luminance(const Color& c) {
    return 0.2126f * channelLuminance(c.r) + 0.7152f * channelLuminance(c.g) + 0.0722f * channelLuminance(c.b);
}

// Full-screen tints that are drawn as a vignette at the screen's edges instead (being hit).
bool isEdgeTint(const std::string& name) { return name == "Warning"; }

}  // namespace

// The order of the two colours doesn't matter, since the lighter one is put on top. Equal colours
// give 1, black against white gives 1.05 / 0.05 = 21.
float contrastRatio(const Color& a, const Color& b) {
    float la = luminance(a), lb = luminance(b);
    if (la < lb) std::swap(la, lb);
    return (la + 0.05f) / (lb + 0.05f);
}

// The edge takes over the text's alpha, so a text that fades out takes its outline with it.
Color outlineFor(const Color& c) {
    // Light texts get a near-black edge, dark texts a white one: either way at least 4.5:1.
    return luminance(c) > 0.18f ? Color{0.02f, 0.02f, 0.04f, c.a} : Color{1, 1, 1, c.a};
}

// Maps a widget's exact object name to the word that drawButtonDecor tests for. An unlisted name
// gives an empty string and no icon; a new word here also needs a branch there before anything
// shows.
std::string iconFor(const std::string& name) {
    static const std::map<std::string, std::string> icons = {
        {"PauseButton", "pause"},
        {"PotionButton", "potion"},
        {"Fire", "fire"},
        {"JetTransformation", "jet"},
        {"CarTransformation", "car"},
        {"RobotTransformation", "robot"},
        {"CarRobotTransformation", "robot"},
        {"JetTransformationLock", "lock"},
        {"CarTransformationLock", "lock"},
        {"Power0Cover", "lock"},
        {"Power1Cover", "lock"},
        {"Power2Cover", "lock"},
        {"Power3Cover", "lock"},
        {"Stomp", "stomp"},
        {"Kick", "kick"},
        {"Laser", "laser"},
        {"Fireball", "fireball"},
    };
    auto it = icons.find(name);
    return it == icons.end() ? std::string() : it->second;
}

std::string keyHintFor(const std::string& name) {
    // The first key that lists the widget decides, even when its answer is an empty hint; later
    // keys are not looked at.
    for (const ControlKey& k : controlKeys()) {
        if (std::find(k.widgets.begin(), k.widgets.end(), name) == k.widgets.end()) continue;
        if (k.key == "Return") return std::string();  // dialog buttons carry their own labels
        if (k.key == "Escape") return name == "PauseButton" ? "Esc" : std::string();
        // Drops the five letters of "Alpha", so "Alpha1" is shown as "1".
        if (k.key.rfind("Alpha", 0) == 0) return k.key.substr(5);
        return k.key;
    }
    return std::string();
}

// The knob's rect has already moved with the stick, so the resting place is found by taking the
// deflection off again: a knob centred at x 300 with value 1 and a range of 50 has its base at
// 250. Both radii come from the knob rect's shorter side.
StickShape stickShape(const Rect& knobRect, Vec2 value, float movementRange) {
    StickShape s;
    s.knob = knobRect.center();
    s.base = s.knob - value * movementRange;
    s.baseRadius = std::min(knobRect.width, knobRect.height) / 2;
    s.knobRadius = s.baseRadius * 0.42f;
    return s;
}

// The order of the tests sets the priority: a disabled button looks disabled even while pressed,
// and a pressed one ignores hovering. The result is multiplied into the image's colour, so white
// leaves it unchanged.
Color buttonTint(bool interactable, bool pressed, bool hovered) {
    if (!interactable) return {0.78f, 0.78f, 0.78f, 0.5f};
    if (pressed) return {0.78f, 0.78f, 0.78f, 1};
    if (hovered) return {0.96f, 0.96f, 0.96f, 1};
    return {1, 1, 1, 1};
}

// Deletes GL objects, so the context that made them must still be current.
TextureCache::~TextureCache() {
    for (auto& [name, t] : textures_)
        if (t.id) glDeleteTextures(1, &t.id);
}

// Loads a picture the first time it is asked for and hands out the stored entry after that. A
// failed load returns an entry whose id is 0, which spriteTexture turns into a null pointer.
const TextureCache::Texture& TextureCache::get(const std::string& file) {
    auto it = textures_.find(file);
    if (it != textures_.end()) return it->second;
    // The entry goes in before loading, so a missing or unreadable picture is also remembered. It
    // is tried and reported once rather than every frame.
    Texture& t = textures_[file];
    std::string error;
    // Sprites name their picture inside the sprites folder, or anywhere under the assets folder.
    std::optional<std::string> bytes = assets_.readFile("sprites/" + file, error);
    if (!bytes) bytes = assets_.readFile(file, error);
    if (!bytes) {
        std::fprintf(stderr, "mechshift: sprite texture '%s': %s\n", file.c_str(), error.c_str());
        return t;
    }
    int w = 0, h = 0, n = 0;
    // The last argument asks for four channels whatever the file holds. The upload and the alpha
    // scan below both count on four bytes per pixel; `n` gets the file's own channel count and is
    // not used.
    unsigned char* px = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes->data()),
                                              static_cast<int>(bytes->size()), &w, &h, &n, 4);
    if (!px) {
        std::fprintf(stderr, "mechshift: sprite texture '%s': %s\n", file.c_str(), stbi_failure_reason());
        return t;
    }
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    t.opaque = true;
    // Visits the alpha bytes at 3, 7, 11 and so on, and stops at the first one below 255. One
    // see-through pixel is enough to keep the picture out of opaqueRects.
    for (size_t i = 3; i < static_cast<size_t>(w) * static_cast<size_t>(h) * 4 && t.opaque; i += 4)
        t.opaque = px[i] == 255;
    stbi_image_free(px);
    t.width = w;
    t.height = h;
    return t;
}

namespace {

// The cached lines hold premultiplied colour (blending onto a clear target premultiplies), so
// they are blended as such; the draw list's own state comes back right after.
void premultipliedBlend(const ImDrawList*, const ImDrawCmd*) {
    // The source factor is one because the colour already carries its alpha. Half-transparent
    // white is stored as 0.5; multiplying by alpha again would add 0.25 and darken the soft edges
    // of the glyphs.
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}
// ImGui's own blending, put back by itself: cheaper than having ImGui set up all its state again.
void straightBlend(const ImDrawList*, const ImDrawCmd*) {
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void addOutlinedText(ImDrawList* dl, ImFont* font, float size, ImVec2 at, float o, ImU32 colour, ImU32 edge,
                     const char* s, const char* e) {
    // Four diagonal copies ring every stroke as eight would, for half the pixels to blend.
    for (int dx : {-1, 1})
        for (int dy : {-1, 1}) dl->AddText(font, size, ImVec2(at.x + dx * o, at.y + dy * o), edge, s, e);
    // Drawn last so that it covers the inner parts of the edge copies.
    dl->AddText(font, size, at, colour, s, e);
}

}  // namespace

TextRunCache::~TextRunCache() {
    for (auto& [key, e] : entries_)
        if (e.texture) glDeleteTextures(1, &e.texture);
    // The framebuffer is made by the first render, so it can still be 0 here.
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
}

// Draws one outlined line as a picture kept from earlier frames, rendering it first when it is
// new. False means that nothing was added and the caller has to draw the line itself; true means
// the line is dealt with, even when it has no visible ink.
bool TextRunCache::draw(ImDrawList* dl, ImFont* font, float size, ImVec2 at, float width, float o, ImU32 colour,
                        ImU32 edge, const char* s, const char* e) {
    if (broken_ || !font || s == e) return false;
    // The key holds everything the picture depends on; the place only moves the quad, since the
    // line is always drawn at whole pixels.
    std::string key;
    // The 24 bytes are the fixed part with 8-byte pointers: 8 for the font and 4 each for size,
    // outline and the two colours.
    key.reserve(static_cast<size_t>(e - s) + 24);
    // Appends raw bytes. The fixed-size fields come before the text, so two different lines cannot
    // run together into the same key. The width is left out because it follows from font, size and
    // text.
    auto put = [&](const void* p, size_t n) { key.append(static_cast<const char*>(p), n); };
    put(&font, sizeof font);
    put(&size, sizeof size);
    put(&o, sizeof o);
    put(&colour, sizeof colour);
    put(&edge, sizeof edge);
    key.append(s, e);
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        Entry fresh;
        // Nothing is stored on failure, so a line too large for a texture is offered to render
        // again at its next draw.
        if (!render(fresh, font, size, at, width, o, colour, edge, s, e)) return false;
        it = entries_.emplace(std::move(key), fresh).first;
    }
    Entry& entry = it->second;
    // Marks the line as used in this frame, which keeps endFrame from deleting its texture.
    entry.lastUsed = frame_;
    if (entry.inkX1 <= entry.inkX0 || entry.inkY1 <= entry.inkY0) return true;  // nothing shows
    // Only the part the glyphs cover: the rest of the picture is clear and would change nothing.
    const float x0 = at.x - static_cast<float>(entry.pad), y0 = at.y - static_cast<float>(entry.pad);
    const float w = static_cast<float>(entry.width), h = static_cast<float>(entry.height);
    // The picture begins `pad` pixels left of and above `at`, and the ink box is counted from
    // there: with at.x 100, pad 12 and ink from 10 to 50, the quad spans x 98 to 138.
    const ImVec2 a(x0 + static_cast<float>(entry.inkX0), y0 + static_cast<float>(entry.inkY0));
    const ImVec2 b(x0 + static_cast<float>(entry.inkX1), y0 + static_cast<float>(entry.inkY1));
    // The picture's rows run from the bottom up.
    const ImVec2 uvA(static_cast<float>(entry.inkX0) / w, 1 - static_cast<float>(entry.inkY0) / h);
    // For a picture 56 high, ink row 14 has v = 1 - 14 / 56 = 0.75.
    const ImVec2 uvB(static_cast<float>(entry.inkX1) / w, 1 - static_cast<float>(entry.inkY1) / h);
    // The callback is queued between draw commands, so the blending changes just before this quad
    // and goes back right after it. Without the second callback, everything drawn later would be
    // blended as premultiplied.
    dl->AddCallback(premultipliedBlend, nullptr);
    dl->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(entry.texture)), a, b, uvA, uvB);
    dl->AddCallback(straightBlend, nullptr);
    return true;
}

// Renders the line into a texture of its own by filling a scratch draw list and running ImGui's
// backend on it at once. This happens while the UI's list is still being built, so the framebuffer
// binding, clear colour and scissor test are noted first and put back at the end. False leaves the
// entry without a texture.
bool TextRunCache::render(Entry& entry, ImFont* font, float size, ImVec2 at, float width, float o, ImU32 colour,
                          ImU32 edge, const char* s, const char* e) {
    // Room for the outline and for glyphs that reach past their advance.
    entry.pad = static_cast<int>(o) + static_cast<int>(std::ceil(size * 0.25f)) + 2;
    // The padding goes on both sides. With size 32, outline 2 and a width of 100.3, pad is 2 + 8 +
    // 2 = 12 and the picture is 125 by 56.
    entry.width = static_cast<int>(std::ceil(width)) + 2 * entry.pad;
    entry.height = static_cast<int>(std::ceil(size)) + 2 * entry.pad;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // Leaves before any GL object is made, so there is nothing to release. `broken_` stays unset,
    // and lines that fit are still cached.
    if (entry.width > std::min(maxSize, 4096) || entry.height > std::min(maxSize, 4096)) return false;
    if (!scratch_) scratch_ = std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData());
    GLint lastFbo = 0;
    GLfloat lastColour[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &lastFbo);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, lastColour);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    if (!fbo_) glGenFramebuffers(1, &fbo_);
    glGenTextures(1, &entry.texture);
    glBindTexture(GL_TEXTURE_2D, entry.texture);
    // Drawn pixel for pixel at whole-pixel places, so nearest sampling gives back what was drawn.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The null pointer reserves storage without filling it, so the contents are undefined until
    // the clear below.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, entry.width, entry.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, entry.texture, 0);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok) {
        // glClear obeys the scissor rectangle; with the test left on, part of the new texture
        // could keep undefined pixels.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        // With this as the display position, the line keeps its screen coordinates and still lands
        // `pad` pixels in from the picture's top left.
        const ImVec2 origin(at.x - static_cast<float>(entry.pad), at.y - static_cast<float>(entry.pad));
        const ImVec2 extent(static_cast<float>(entry.width), static_cast<float>(entry.height));
        ImDrawList& list = *scratch_;
        // The order matters: the reset empties the list, and the font texture and clip rectangle
        // must be in place before text is added, since each draw command records the ones in
        // force. Glyphs are cut at the picture's border.
        list._ResetForNewFrame();
        list.PushTextureID(font->ContainerAtlas->TexID);
        list.PushClipRect(origin, ImVec2(origin.x + extent.x, origin.y + extent.y));
        addOutlinedText(&list, font, size, at, o, colour, edge, s, e);
        // The glyphs' quads bound all that is drawn.
        ImVec2 lo(FLT_MAX, FLT_MAX), hi(-FLT_MAX, -FLT_MAX);
        // The box starts inside out. A line of spaces adds no vertices, so it stays that way:
        // inkX0 then clamps to the full width and inkX1 to 0, which draw takes as nothing to show.
        for (const ImDrawVert& v : list.VtxBuffer) {
            lo = ImVec2(std::min(lo.x, v.pos.x), std::min(lo.y, v.pos.y));
            hi = ImVec2(std::max(hi.x, v.pos.x), std::max(hi.y, v.pos.y));
        }
        // Clamps before the cast, because turning FLT_MAX into an int is undefined.
        auto within = [](float v, int size) { return static_cast<int>(std::clamp(v, 0.f, static_cast<float>(size))); };
        // Low sides are rounded down and high sides up, so that partly covered pixels at the rim
        // stay inside the box.
        entry.inkX0 = within(std::floor(lo.x - origin.x), entry.width);
        entry.inkY0 = within(std::floor(lo.y - origin.y), entry.height);
        entry.inkX1 = within(std::ceil(hi.x - origin.x), entry.width);
        entry.inkY1 = within(std::ceil(hi.y - origin.y), entry.height);
        ImDrawList* lists[] = {&list};
        // Filled in by hand, as this list doesn't go through ImGui's own frame. A scale of 1 makes
        // one unit one pixel of the texture.
        ImDrawData data;
        data.Valid = true;
        data.CmdLists = lists;
        data.CmdListsCount = 1;
        data.TotalVtxCount = list.VtxBuffer.Size;
        data.TotalIdxCount = list.IdxBuffer.Size;
        data.DisplayPos = origin;
        data.DisplaySize = extent;
        data.FramebufferScale = ImVec2(1, 1);
        ImGui_ImplOpenGL3_RenderDrawData(&data);
    }
    // Put back whether or not the framebuffer was complete, since the binding has changed either
    // way.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(lastFbo));
    glClearColor(lastColour[0], lastColour[1], lastColour[2], lastColour[3]);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    if (!ok) {
        std::fprintf(stderr, "mechshift: text cache: framebuffer incomplete; texts are drawn directly\n");
        glDeleteTextures(1, &entry.texture);
        entry.texture = 0;
        // draw tests this first, so the message is printed once and later lines go straight to
        // direct drawing.
        broken_ = true;
    }
    return ok;
}

SolidFills::~SolidFills() {
    if (program_) glDeleteProgram(program_);
}

// Queues the switch to the plain colour program. The callback gets a pointer that is read only
// when the list is rendered, so the two Mode records are members rather than locals, and this
// object must outlive the rendering. Each begin needs its end, or later commands keep the wrong
// program.
void SolidFills::begin(ImDrawList* dl, bool opaque) { dl->AddCallback(use, opaque ? &opaque_ : &blended_); }

void SolidFills::end(ImDrawList* dl) { dl->AddCallback(restore, this); }

// Runs while ImGui renders the list. It swaps in the plain program with ImGui's projection and
// switches blending off for opaque fills; the vertices and the vertex array remain ImGui's.
void SolidFills::use(const ImDrawList*, const ImDrawCmd* cmd) {
    const Mode& mode = *static_cast<const Mode*>(cmd->UserCallbackData);
    SolidFills& s = *mode.owner;
    GLint imgui = 0;  // ImGui's program, whose uniforms stay as ImGui set them
    glGetIntegerv(GL_CURRENT_PROGRAM, &imgui);
    // The uniform's location belongs to one program, so it is looked up again only when ImGui's
    // program has changed.
    if (static_cast<GLuint>(imgui) != s.imguiProgram_) {
        s.imguiProgram_ = static_cast<GLuint>(imgui);
        s.imguiProj_ = glGetUniformLocation(s.imguiProgram_, "ProjMtx");
    }
    // Built on first use, since ImGui's program must be in use to read its attribute places. After
    // a failure `broken_` prevents another try.
    if (!s.program_ && !s.broken_ && !s.build(s.imguiProgram_)) {
        std::fprintf(stderr, "mechshift: plain colour program: does not build; ImGui's draws them\n");
        s.broken_ = true;
    }
    // ImGui's own program then stays in use and draws the fills; restore only binds the same
    // program again.
    if (!s.program_) return;
    float proj[16];
    // Reads the matrix back from ImGui's program, so fills land on the same pixels as the rest of
    // the list.
    glGetUniformfv(s.imguiProgram_, s.imguiProj_, proj);
    glUseProgram(s.program_);
    glUniformMatrix4fv(s.proj_, 1, GL_FALSE, proj);
    if (mode.opaque) glDisable(GL_BLEND);
}

// Undoes both of use's changes. Blending is switched on in either mode, as the commands that
// follow expect it.
void SolidFills::restore(const ImDrawList*, const ImDrawCmd* cmd) {
    const SolidFills& s = *static_cast<const SolidFills*>(cmd->UserCallbackData);
    glUseProgram(s.imguiProgram_);
    glEnable(GL_BLEND);
}

// Compiles and links the plain colour program against the vertex layout of `imguiProgram`. The
// members are set only after a successful link, so a failure leaves program_ at 0.
bool SolidFills::build(unsigned imguiProgram) {
    GLuint stages[2] = {glCreateShader(GL_VERTEX_SHADER), glCreateShader(GL_FRAGMENT_SHADER)};
    const char* sources[2] = {shaders::kUiFillVertex, shaders::kUiFillFragment};
    GLint ok = 1;
    for (int i = 0; i < 2; ++i) {
        const char* parts[] = {kShaderPreamble, sources[i]};
        glShaderSource(stages[i], 2, parts, nullptr);
        glCompileShader(stages[i]);
        GLint compiled = 0;
        glGetShaderiv(stages[i], GL_COMPILE_STATUS, &compiled);
        ok = ok && compiled;
    }
    const GLuint p = glCreateProgram();
    for (GLuint sh : stages) glAttachShader(p, sh);
    // The attributes where ImGui's vertex array feeds its own program.
    for (const char* name : {"Position", "Color"}) {
        // The vertex array in use feeds attributes by number, so this program must give "Position"
        // and "Color" the same numbers as ImGui's. An attribute that ImGui's program lacks counts
        // as a failure.
        const GLint at = glGetAttribLocation(imguiProgram, name);
        if (at < 0) ok = 0;
        else glBindAttribLocation(p, static_cast<GLuint>(at), name);
    }
    // Comes after the bindings because attribute places take effect only when a program is linked.
    if (ok) glLinkProgram(p);
    // The shaders are still attached, so GL merely marks them and frees them together with the
    // program.
    for (GLuint sh : stages) glDeleteShader(sh);
    if (ok) glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        glDeleteProgram(p);
        return false;
    }
    program_ = p;
    proj_ = glGetUniformLocation(p, "ProjMtx");
    return true;
}

// Ends the cache's frame: deletes lines that have gone undrawn for more than kKeepFrames frames
// and moves the count on. Texts that keep changing, such as counters, would otherwise pile up
// textures.
void TextRunCache::endFrame() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // A line drawn in this frame has a difference of 0 and stays. It has to, because the list
        // that refers to its texture may not have been rendered yet.
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            if (it->second.texture) glDeleteTextures(1, &it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    ++frame_;
}

// The colour an image is really drawn with: its own, times the button tint when it has a Button.
// Both draw and opaqueRects use it, so they agree on what is see-through. `pointer` is in the same
// bottom-up coordinates as the rects.
Color UiPainter::imageColor(const UIDrawItem& item, Vec2 pointer) {
    auto* b = item.image->gameObject()->getComponent<Button>();
    return b ? mul(item.color, buttonTint(b->interactable, b->isPressed(), item.rect.contains(pointer))) : item.color;
}

// Collects the areas that the images cover completely. In doubt an image is left out, since a rect
// listed wrongly would claim to hide something that still shows through.
std::vector<Rect> UiPainter::opaqueRects(const std::vector<UIDrawItem>& items, Vec2 pointer) {
    std::vector<Rect> out;
    for (const UIDrawItem& item : items) {
        if (item.kind != UIDrawItem::ImageItem || !item.image) continue;
        const Image& img = *item.image;
        // The stick is drawn round, the edge tint fades, radial fills are fans.
        if (img.gameObject()->getComponent<Joystick>() || isEdgeTint(img.gameObject()->name())) continue;
        // The tint counts too: a disabled button has half alpha and drops out even when its image
        // is solid.
        if (imageColor(item, pointer).a < 1) continue;
        // An image without a picture (or whose picture does not load) is a plain fill.
        if (const TextureCache::Texture* t = spriteTexture(img); t && !t->opaque) continue;
        // Of a straight fill only the filled part covers anything, so that part is listed, cut by
        // the same function that drawImage uses.
        if (img.type != ImageType::Filled) out.push_back(item.rect);
        else if (img.fillMethod == FillMethod::Horizontal || img.fillMethod == FillMethod::Vertical)
            out.push_back(linearFill(item.rect, img.fillMethod, img.fillOrigin, img.fillAmount()));
    }
    return out;
}

// Null for an image without a sprite, for a sprite without a texture name and for a picture that
// failed to load. The callers treat all three as a plain coloured fill.
const TextureCache::Texture* UiPainter::spriteTexture(const Image& img) {
    if (!img.sprite || img.sprite->texture.empty()) return nullptr;
    const TextureCache::Texture& t = textures_.get(img.sprite->texture);
    return t.id ? &t : nullptr;
}

// Draws one frame of the UI. The layers from bottom to top are the world meters, the items in
// their given order, the screen sliders not drawn with an item, and the focus ring.
void UiPainter::draw(ImDrawList* dl, ImFont* font, Vec2 screen, Vec2 pointer, const std::vector<UIDrawItem>& items) {
    UISystem& ui = UISystem::of(engine_);
    const float h = screen.y;
    std::vector<const Slider*> slidersDrawn;
    // Decides two things that exclude each other: with touch controls the stick is drawn, without
    // them the buttons carry key hints.
    const bool touch = touchControlsShown(screen);
    // Sliders without an image of their own still show their value. Those in the world (an
    // enemy's health) are meters under every screen widget; the others are drawn over them.
    std::vector<std::pair<const Slider*, Rect>> worldSliders, screenSliders;
    for (Slider* s : activeComponentsOf(sliders_, engine_)) {
        if (!s->isActiveAndEnabled()) continue;
        auto* rt = s->gameObject()->getComponent<RectTransform>();
        // Skips a slider without a rect or without an active canvas, since it has no place on the
        // screen.
        if (!rt || !rt->canvas() || !rt->canvas()->isActiveAndEnabled()) continue;
        // A screen slider is listed even when it has an image; the last loop drops it if the image
        // has brought it along. A world slider with an image is left to the item loop.
        if (rt->canvas()->renderMode != CanvasRenderMode::WorldSpace)
            screenSliders.emplace_back(s, rt->screenRect(screen));
        else if (!s->gameObject()->getComponent<Image>()) worldSliders.emplace_back(s, rt->screenRect(screen));
    }
    for (auto& [s, r] : worldSliders) drawMeter(dl, *s, r, h);
    for (const UIDrawItem& item : items) {
        if (item.kind == UIDrawItem::ImageItem && item.image) {
            Color c = item.color;
            GameObject* go = item.image->gameObject();
            // The touch stick is for fingers; keys, mouse and pads move the robot by themselves.
            if (auto* stick = go->getComponent<Joystick>()) {
                if (touch) drawStick(dl, stickShape(item.rect, stick->value(), stick->movementRange), c, h);
                continue;
            }
            if (isEdgeTint(go->name())) {
                drawVignette(dl, item.rect, c, h);
                continue;
            }
            // Replaces the plain colour with the tinted one, which also goes to drawButtonDecor to
            // choose a readable icon colour.
            c = imageColor(item, pointer);
            drawImage(dl, *item.image, item.rect, c, h);
            // held buttons (the crocodile's guns and missiles) carry their key as pressed ones do
            if (go->getComponent<Button>() || go->getComponent<HeldButton>())
                drawButtonDecor(dl, font, *go, item.rect, c, !touch, h);
            if (auto* s = go->getComponent<Slider>(); s && s->isActiveAndEnabled()) {
                drawSlider(dl, *s, item.rect, h);
                // Remembered so that the loop after the items doesn't draw it a second time.
                slidersDrawn.push_back(s);
            }
        } else if (item.kind == UIDrawItem::TextItem && item.text) {
            drawText(dl, font, *item.text, item.rect, item.scale, h);
        }
    }
    for (auto& [s, r] : screenSliders)
        if (std::find(slidersDrawn.begin(), slidersDrawn.end(), s) == slidersDrawn.end()) drawSlider(dl, *s, r, h);
    // The keyboard and gamepad focus: a ring just outside the widget.
    if (PointerHandler* f = ui.focused())
        if (auto* rt = f->gameObject()->getComponent<RectTransform>()) {
            // Drawn after everything else, so no widget covers it. The corner with the larger y
            // comes first because the flip makes it the top left one that ImGui expects.
            const Rect r = rt->screenRect(screen);
            const float pad = 5;
            dl->AddRect(toIm({r.x - pad, r.y + r.height + pad}, h), toIm({r.x + r.width + pad, r.y - pad}, h),
                        toU32({1, 0.85f, 0.2f, 1}), 6, 0, 4);
        }
    // Must follow the last drawText of the frame: it moves the frame count on, by which the cache
    // tells which lines are in use.
    texts_.endFrame();
}

void UiPainter::drawStick(ImDrawList* dl, const StickShape& s, Color c, float screenH) {
    if (s.baseRadius < 4 || c.a <= 0) return;
    // A dark see-through base with a light rim reads on sky and sand; the knob is the one solid
    // thing, so the thumb's place is plain at a glance. The image's colour tints both.
    const float rim = std::max(2.f, s.baseRadius * 0.04f);
    const ImVec2 base = toIm(s.base, screenH), knob = toIm(s.knob, screenH);
    dl->AddCircleFilled(base, s.baseRadius, toU32({0.05f, 0.07f, 0.12f, 0.35f}), 48);
    // The stroke is centred on its radius, so half its width is taken off to keep it inside the
    // base: for a radius of 100 the rim is 4 wide and covers 96 to 100.
    dl->AddCircle(base, s.baseRadius - rim / 2, toU32({c.r, c.g, c.b, 0.75f}), 48, rim);
    dl->AddCircleFilled(knob, s.knobRadius, toU32({c.r * 0.92f, c.g * 0.92f, c.b * 0.92f, 0.9f}), 32);
    dl->AddCircle(knob, s.knobRadius, toU32({0.05f, 0.07f, 0.12f, 0.8f}), 32, rim);
}

void UiPainter::drawVignette(ImDrawList* dl, const Rect& r, Color c, float screenH) {
    // A frame that fades from the tint at the edge to nothing a ninth of the way in, its four
    // sides mitred at the corners so that no pixel is blended twice: the frame covers a third of
    // the screen, and every pixel of it costs a blend.
    const float band = std::min(r.width, r.height) / 9;
    // The tint is strengthened because it now shows only near the edge: alpha 0.3 becomes 0.72,
    // and the result stops at 1. `clear` keeps the same red, green and blue, so the fade changes
    // the alpha alone and doesn't darken on its way in.
    const ImU32 edge = toU32({c.r, c.g, c.b, std::min(1.f, c.a * 2.4f)}), clear = toU32({c.r, c.g, c.b, 0});
    const float x0 = r.x, x1 = r.x + r.width, top = screenH - (r.y + r.height), bottom = screenH - r.y;
    const ImVec2 outer[4] = {{x0, top}, {x1, top}, {x1, bottom}, {x0, bottom}};
    const ImVec2 inner[4] = {
        {x0 + band, top + band}, {x1 - band, top + band}, {x1 - band, bottom - band}, {x0 + band, bottom - band}};
    // When ImGui's own program draws these vertices, it multiplies them by the texture. The white
    // pixel leaves the colour as it is.
    const ImVec2 uv = dl->_Data->TexUvWhitePixel;
    solid_.begin(dl, false);
    // Four sides of 6 indices and 4 vertices each. The numbers must match what the loop writes,
    // because the space is already counted into the draw command.
    dl->PrimReserve(24, 16);
    for (int side = 0; side < 4; ++side) {
        const int next = (side + 1) % 4;
        // Read anew for each side, as every vertex written moves the current index on.
        const auto base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
        dl->PrimWriteVtx(outer[side], uv, edge);
        dl->PrimWriteVtx(outer[next], uv, edge);
        dl->PrimWriteVtx(inner[next], uv, clear);
        dl->PrimWriteVtx(inner[side], uv, clear);
        // Two triangles per side, over the corners in the order outer, next outer, next inner,
        // inner.
        for (int k : {0, 1, 2, 0, 2, 3}) dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + k));
    }
    solid_.end(dl);
}

// Draws the icon and, when `keyHints` is set, the key label over a button already drawn. `under`
// is the button's tinted colour, against which the icon's ink is chosen. A button without an icon
// can still get its label.
void UiPainter::drawButtonDecor(ImDrawList* dl, ImFont* font, const GameObject& go, const Rect& r, Color under,
                                bool keyHints, float screenH) {
    const std::string icon = iconFor(go.name());
    if (r.width < 8 || r.height < 8) return;
    // The icon in the colour that stands out most from the button under it.
    const Color ink = luminance(under) > 0.18f ? Color{0.05f, 0.05f, 0.08f, 1} : Color{1, 1, 1, 1};
    // The alpha is at least 0.85, so the icon stays readable on a faint or disabled button.
    const ImU32 col = toU32({ink.r, ink.g, ink.b, std::max(under.a, 0.85f)});
    const ImVec2 c(r.x + r.width / 2, screenH - (r.y + r.height / 2));
    // On a button of 100 by 100 this is 30, so an icon reaching from -1 to 1 is 60 pixels across
    // with strokes of 5.4; P(-0.6, 0.8) lies 18 left of the centre and 24 above it.
    const float s = std::min(r.width, r.height) * 0.3f;                           // half the icon's size
    const float w = std::max(2.f, s * 0.18f);                                     // stroke
    auto P = [&](float x, float y) { return ImVec2(c.x + x * s, c.y - y * s); };  // icon units, y up
    if (icon == "pause") {
        dl->AddRectFilled(P(-0.6f, 0.8f), P(-0.15f, -0.8f), col, 2);
        dl->AddRectFilled(P(0.15f, 0.8f), P(0.6f, -0.8f), col, 2);
    } else if (icon == "potion") {
        dl->AddRectFilled(P(-0.25f, 0.8f), P(0.25f, -0.8f), col, 2);
        dl->AddRectFilled(P(-0.8f, 0.25f), P(0.8f, -0.25f), col, 2);
    } else if (icon == "fire") {
        dl->AddCircle(P(0, 0), s * 0.7f, col, 0, w);
        dl->AddLine(P(0, 1), P(0, 0.35f), col, w);
        dl->AddLine(P(0, -1), P(0, -0.35f), col, w);
        dl->AddLine(P(-1, 0), P(-0.35f, 0), col, w);
        dl->AddLine(P(1, 0), P(0.35f, 0), col, w);
    } else if (icon == "jet") {
        dl->AddTriangleFilled(P(0, 1), P(-0.95f, -0.35f), P(0.95f, -0.35f), col);
        dl->AddTriangleFilled(P(0, 0.2f), P(-0.45f, -0.95f), P(0.45f, -0.95f), col);
    } else if (icon == "car") {
        dl->AddRectFilled(P(-0.95f, 0.15f), P(0.95f, -0.45f), col, 3);
        dl->AddRectFilled(P(-0.5f, 0.6f), P(0.45f, 0.1f), col, 3);
        dl->AddCircleFilled(P(-0.55f, -0.55f), s * 0.25f, col);
        dl->AddCircleFilled(P(0.55f, -0.55f), s * 0.25f, col);
    } else if (icon == "robot") {
        dl->AddRect(P(-0.7f, 0.6f), P(0.7f, -0.7f), col, 3, 0, w);
        dl->AddCircleFilled(P(-0.3f, 0.05f), s * 0.15f, col);
        dl->AddCircleFilled(P(0.3f, 0.05f), s * 0.15f, col);
        dl->AddLine(P(0, 0.6f), P(0, 0.95f), col, w);
    } else if (icon == "lock") {
        dl->AddRectFilled(P(-0.6f, 0.1f), P(0.6f, -0.8f), col, 2);
        // ImGui's y runs down, so the angles from pi to two pi pass over the top and form the
        // shackle.
        dl->PathArcTo(P(0, 0.1f), s * 0.4f, kPi, 2 * kPi);
        dl->PathStroke(col, 0, w);
    } else if (icon == "stomp") {
        dl->AddTriangleFilled(P(-0.7f, 0.1f), P(0.7f, 0.1f), P(0, -0.6f), col);
        dl->AddRectFilled(P(-0.2f, 0.9f), P(0.2f, 0.1f), col);
        dl->AddLine(P(-0.9f, -0.85f), P(0.9f, -0.85f), col, w);
    } else if (icon == "kick") {
        dl->AddCircleFilled(P(0.35f, 0.1f), s * 0.45f, col);
        dl->AddLine(P(-0.95f, 0.55f), P(-0.2f, 0.3f), col, w);
        dl->AddLine(P(-0.95f, -0.25f), P(-0.2f, -0.05f), col, w);
    } else if (icon == "laser") {
        dl->AddLine(P(-0.9f, -0.9f), P(0.9f, 0.9f), col, w * 1.6f);
        dl->AddCircle(P(0.9f, 0.9f), s * 0.2f, col, 0, w);
    } else if (icon == "fireball") {
        dl->AddCircleFilled(P(0.2f, -0.2f), s * 0.55f, col);
        dl->AddTriangleFilled(P(-0.95f, 0.95f), P(-0.1f, 0.25f), P(0.55f, 0.2f), col);
    }
    // On the desktop, the key that presses it, in a chip at its lower right corner.
    const std::string hint = keyHints ? keyHintFor(go.name()) : std::string();
    if (hint.empty() || !font) return;
    // About a quarter of the button's shorter side, within 12 to 22: 60 gives 15.6, while 100
    // would give 26 and is held at 22.
    const float size = std::clamp(std::min(r.width, r.height) * 0.26f, 12.f, 22.f);
    const ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, 0, hint.c_str());
    const float pad = size * 0.25f;
    const ImVec2 b(r.x + r.width - 2, screenH - r.y - 2);
    // The lower right corner is fixed and the chip grows left and up from it, so a longer label
    // such as "Esc" reaches further into the button.
    const ImVec2 a(b.x - ts.x - 2 * pad, b.y - ts.y - pad);
    dl->AddRectFilled(a, b, IM_COL32(10, 12, 20, 230), size * 0.25f);
    dl->AddText(font, size, ImVec2(std::round(a.x + pad), std::round(a.y + pad / 2)), IM_COL32(255, 255, 255, 255),
                hint.c_str());
}

// Draws an image as a quad or, for the radial fills, as a fan, textured when its sprite has a
// picture and in plain colour otherwise. Both shapes share the same texture mapping.
void UiPainter::drawImage(ImDrawList* dl, const Image& img, const Rect& r, Color c, float screenH) {
    if (c.a <= 0 || r.width <= 0 || r.height <= 0) return;
    const ImU32 col = toU32(c);
    const TextureCache::Texture* tex = spriteTexture(img);
    Vec4 uv(0, 0, 1, 1);  // u0, v0 (top), u1, v1 (bottom)
    if (tex) {
        const Vec4 sr = img.sprite->rect;
        // Example: in a picture 256 high, a sprite at y 64 and 64 high gets v from 1 - 128 / 256 =
        // 0.5 at its top to 1 - 64 / 256 = 0.75 at its bottom. A sprite rect without a size leaves
        // the whole picture in use.
        if (sr.z > 0 && sr.w > 0 && tex->width > 0 && tex->height > 0) {
            // sprite rects count y from the bottom of the picture
            uv = {sr.x / tex->width, 1 - (sr.y + sr.w) / tex->height, (sr.x + sr.z) / tex->width,
                  1 - sr.y / tex->height};
        }
    }
    // Measured against the whole rect rather than the filled part, so a bar filled to a half shows
    // half of its picture instead of squeezing all of it in.
    auto uvAt = [&](Vec2 p) {  // screen point inside r → texture coordinate
        float s = (p.x - r.x) / r.width, t = (p.y - r.y) / r.height;
        return ImVec2(uv.x + (uv.z - uv.x) * s, uv.w + (uv.y - uv.w) * t);
    };
    auto quad = [&](const Rect& q) {
        if (q.width <= 0 || q.height <= 0) return;
        ImVec2 a = toIm({q.x, q.y + q.height}, screenH), b = toIm({q.x + q.width, q.y}, screenH);
        if (tex)
            dl->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(tex->id)), a, b,
                         uvAt({q.x, q.y + q.height}), uvAt({q.x + q.width, q.y}), col);
        else dl->AddRectFilled(a, b, col);
    };
    auto fan = [&](const std::vector<Vec2>& rim) {  // centre first
        if (rim.size() < 3) return;
        // Must come before PrimReserve: a change of texture starts a new draw command, and the
        // reserved indices are counted into the current one.
        if (tex) dl->PushTextureID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(tex->id)));
        const ImVec2 white = dl->_Data->TexUvWhitePixel;
        // A centre and n - 1 rim points make n - 2 triangles: 5 points give 3 triangles and 9
        // indices.
        dl->PrimReserve(static_cast<int>(rim.size() - 2) * 3, static_cast<int>(rim.size()));
        const auto base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
        for (Vec2 p : rim) dl->PrimWriteVtx(toIm(p, screenH), tex ? uvAt(p) : white, col);
        // Each triangle joins the centre with two neighbouring rim points, which is why radialFill
        // has to deliver them sorted.
        for (size_t i = 1; i + 1 < rim.size(); ++i) {
            dl->PrimWriteIdx(base);
            dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
            dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 1));
        }
        if (tex) dl->PopTextureID();
    };
    const bool radial = img.type == ImageType::Filled && img.fillMethod != FillMethod::Horizontal &&
                        img.fillMethod != FillMethod::Vertical;
    // Plain colour needs no texture lookup, and when opaque no blending.
    if (!tex) solid_.begin(dl, c.a >= 1);
    if (!radial)
        quad(img.type == ImageType::Filled ? linearFill(r, img.fillMethod, img.fillOrigin, img.fillAmount()) : r);
    else fan(radialFill(r, img.fillMethod, img.fillOrigin, img.fillClockwise, img.fillAmount()));
    // Tests the same condition as the begin above, so the two callbacks come in pairs.
    if (!tex) solid_.end(dl);
}

// Wraps the text into lines, places the block by its alignment, and draws each line from the cache
// or, when that declines, directly.
void UiPainter::drawText(ImDrawList* dl, ImFont* font, const Text& t, const Rect& r, float scale, float screenH) {
    if (t.text.empty() || t.color.a <= 0 || !font) return;
    const float size = std::max(1.f, static_cast<float>(t.fontSize) * scale);
    // The wrapping function takes a scale relative to the font's native size, whereas measuring
    // and drawing take the size in pixels.
    const float fontScale = size / font->FontSize;
    const char* begin = t.text.c_str();
    const char* end = begin + t.text.size();
    // Never narrower than the font size, so a very thin or empty rect doesn't wrap at a width of
    // nothing.
    const float wrap = std::max(r.width, size);
    // Lines as the text wraps inside its rect's width.
    std::vector<std::pair<const char*, const char*>> lines;
    for (const char* s = begin; s < end;) {
        const char* nl = static_cast<const char*>(std::memchr(s, '\n', static_cast<size_t>(end - s)));
        const char* lineEnd = nl ? nl : end;
        // An empty line still takes its height: "a", two line breaks and "b" make three lines. A
        // line break at the very end adds none, as the loop stops there.
        if (s == lineEnd) { lines.push_back({s, s}); }
        while (s < lineEnd) {
            const char* cut = font->CalcWordWrapPositionA(fontScale, s, lineEnd, wrap);
            if (cut == s) cut = s + 1;  // a glyph wider than the rect still takes its line
            lines.push_back({s, cut});
            // The spaces at the break are skipped next, so a wrapped line doesn't start indented
            // and look out of place when centred.
            s = cut;
            while (s < lineEnd && *s == ' ') ++s;
        }
        s = nl ? nl + 1 : end;
    }
    const float lineH = size * 1.15f;
    const float blockH = lineH * static_cast<float>(lines.size());
    // The alignment counts row by row with three columns: 5 gives column 2 and row 1, the right
    // side at middle height.
    const int a = static_cast<int>(t.alignment);
    const int col = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    const float top = screenH - (r.y + r.height);
    // From here y runs down as in ImGui. A block taller than its rect runs out at the bottom when
    // aligned to the top, at both ends when in the middle, and at the top when aligned to the
    // bottom.
    float y = row == 0 ? top : row == 1 ? top + (r.height - blockH) / 2 : top + r.height - blockH;
    const ImU32 c = toU32(t.color), edge = toU32(outlineFor(t.color));
    // The outline keeps every text readable on sky, sand and panels alike.
    const float o = std::max(1.f, std::round(size / 16));
    for (auto [s, e] : lines) {
        const float w = font->CalcTextSizeA(size, FLT_MAX, 0, s, e).x;
        const float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - w) / 2 : r.x + r.width - w;
        // Whole pixels keep glyphs sharp and are what the cache relies on, since it samples its
        // pictures with nearest filtering. The extra line height is split above and below: size 20
        // gives lines of 23 and a shift of 1.5 before rounding.
        const ImVec2 at(std::round(x), std::round(y + (lineH - size) / 2));
        // Moves on before the cache is asked, because a cached line leaves the loop body early.
        y += lineH;
        if (texts_.draw(dl, font, size, at, w, o, c, edge, s, e)) continue;
        addOutlinedText(dl, font, size, at, o, c, edge, s, e);
    }
}

// The flat bar used for sliders in the world: no knob, and neither the slider's direction nor its
// interactable state is looked at.
void UiPainter::drawMeter(ImDrawList* dl, const Slider& s, const Rect& r, float screenH) {
    if (r.width < 1 || r.height < 1) return;
    // A bar that empties from the right, as the enemies' own health bars do.
    const ImVec2 a = toIm({r.x, r.y + r.height}, screenH), b = toIm({r.x + r.width, r.y}, screenH);
    dl->AddRectFilled(a, b, toU32({0.05f, 0.05f, 0.06f, 0.75f}));
    // A bar 100 by 20 gets an inset of 3; at half value its fill is (100 - 6) * 0.5 = 47 wide,
    // starting 3 from the left.
    const float inset = std::max(1.f, r.height * 0.15f);
    const float t = s.normalizedValue();
    if (t > 0)
        dl->AddRectFilled(ImVec2(a.x + inset, a.y + inset),
                          ImVec2(a.x + inset + (b.x - a.x - 2 * inset) * t, b.y - inset),
                          toU32({0.92f, 0.16f, 0.12f, 1}));
}

// Draws a track, its filled part and a round knob at the fill's moving end, for all four
// directions. The code works in bottom-up coordinates and flips only when drawing.
void UiPainter::drawSlider(ImDrawList* dl, const Slider& s, const Rect& r, float screenH) {
    const float t = s.normalizedValue();
    const bool horizontal = s.direction == SliderDirection::LeftToRight || s.direction == SliderDirection::RightToLeft;
    const bool reversed = s.direction == SliderDirection::RightToLeft || s.direction == SliderDirection::TopToBottom;
    const Color fillColor = s.interactable ? Color{0.35f, 0.75f, 1.f, 0.9f} : Color{0.6f, 0.6f, 0.6f, 0.6f};
    Rect track = r, fill = r;
    Vec2 knob;
    if (horizontal) {
        // The track takes the middle 30 percent of the height, with 35 percent left free on either
        // side for the knob.
        track.y = r.y + r.height * 0.35f;
        track.height = r.height * 0.3f;
        fill = track;
        fill.width = track.width * t;
        // A reversed fill is anchored at the far end: on a track from 0 to 200 at a quarter, it
        // covers 150 to 200 and the knob sits at 150.
        if (reversed) fill.x = track.x + track.width - fill.width;
        knob = {reversed ? fill.x : fill.x + fill.width, r.y + r.height / 2};
    } else {
        track.x = r.x + r.width * 0.35f;
        track.width = r.width * 0.3f;
        fill = track;
        fill.height = track.height * t;
        // With y up, a plain vertical fill grows from the bottom; the reversed one hangs from the
        // top and its knob is at its lower end.
        if (reversed) fill.y = track.y + track.height - fill.height;
        knob = {r.x + r.width / 2, reversed ? fill.y : fill.y + fill.height};
    }
    // Skips empty shapes, such as the fill at value 0. Rounding by half the shorter side gives the
    // bars round ends.
    auto rect = [&](const Rect& q, Color c) {
        if (q.width > 0 && q.height > 0)
            dl->AddRectFilled(toIm({q.x, q.y + q.height}, screenH), toIm({q.x + q.width, q.y}, screenH), toU32(c),
                              std::min(q.width, q.height) / 2);
    };
    rect(track, {0.1f, 0.1f, 0.1f, 0.6f});
    rect(fill, fillColor);
    // At least 4 pixels, so a thin slider still has a visible knob. Its centre sits on the end of
    // the fill, so at either end of the range half of it reaches past the track.
    const float radius = std::max(4.f, (horizontal ? r.height : r.width) * 0.45f);
    dl->AddCircleFilled(toIm(knob, screenH), radius, toU32({0.95f, 0.95f, 0.95f, 1}));
    dl->AddCircle(toIm(knob, screenH), radius, toU32({0.2f, 0.2f, 0.2f, 1}), 0, 1.5f);
}

}  // namespace ms::app
