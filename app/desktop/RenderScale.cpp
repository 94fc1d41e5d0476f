/*
 * Draws the scene at a reduced size when frames take too long and stretches the result over the
 * window. RenderScaler turns batches of frame times into a scale, SceneTarget turns a scale and a
 * window size into a picture size, and PictureLayer owns the GL objects behind it. A frame calls
 * SceneTarget's begin, then finish, then present: a picture of another size than the window is put
 * there in finish, one of the same size waits for present. PictureLayer needs its GL context
 * current, in its destructor too once it has made objects.
 */
#include "app/desktop/RenderScale.h"

#include "app/desktop/Shaders.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace ms::app {

RenderScaler::RenderScaler(double budget, float start) : budget_(budget) {
    // Snapped to a multiple of kStep, because addFrame counts the scale in whole steps.
    scale_ = std::clamp(std::round(start / kStep) * kStep, kLowest, 1.f);
}

void RenderScaler::addFrame(double seconds) {
    recent_.push_back(seconds);
    // Nothing changes until a full batch is in. The batch is then dropped, so the next decision
    // does not mix in times measured before this one.
    if (static_cast<int>(recent_.size()) < kWindow) return;
    std::vector<double> sorted(recent_.begin(), recent_.end());
    std::nth_element(sorted.begin(), sorted.begin() + kWindow / 2, sorted.end());
    const double median = sorted[kWindow / 2];
    recent_.clear();
    // The pixels' share of a frame goes with the square of the scale. Taking all of it as theirs
    // lowers too little at once (the next look lowers again) and raises only where even then the
    // next step keeps within the budget.
    const int steps = static_cast<int>(std::lround(scale_ / kStep));
    int next = steps;
    if (median > budget_) {
        // Time goes with the scale squared, hence the root: a median of 25 ms on a budget of 16 at
        // scale 1 asks for 0.8. That is rounded down to a step, and the minimum makes it at least
        // one step lower, even when just over budget.
        const float wanted = scale_ * static_cast<float>(std::sqrt(budget_ / median));
        next = std::min(steps - 1, static_cast<int>(std::floor(wanted / kStep + 1e-4f)));
    } else {
        const float up = static_cast<float>(steps + 1) * kStep;
        // Goes up one step at a time, and only if the predicted time stays below 85% of the
        // budget. The gap keeps the scale from swinging between two steps.
        if (median * (up / scale_) * (up / scale_) < 0.85 * budget_) next = steps + 1;
    }
    const int lowest = static_cast<int>(std::lround(kLowest / kStep)),
              highest = static_cast<int>(std::lround(1 / kStep));
    scale_ = static_cast<float>(std::clamp(next, lowest, highest)) * kStep;
    // Sets 1 exactly, as a multiple of kStep may miss it by a rounding error.
    if (next >= highest) scale_ = 1;
}

// Frees what depends on the size; the program and vertex array stay for the next size. Zeroed
// names and sizes make a second call harmless and make begin build anew.
void PictureLayer::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteTextures(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    fbo_ = color_ = depth_ = 0;
    width_ = height_ = 0;
}

PictureLayer::~PictureLayer() {
    release();
    if (program_) glDeleteProgram(program_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

// Runs on first use, when a context exists. After a failed link program_ stays 0, so the next
// begin tries again.
bool PictureLayer::makeProgram() {
    if (program_) return true;
    std::string error;
    GLuint p = linkShaders(shaders::kUpscaleVertex, shaders::kUpscaleFragment, error);
    if (!p) return false;
    program_ = p;
    glUseProgram(p);
    glUniform1i(glGetUniformLocation(p, "uScene"), 0);
    glUseProgram(0);
    // Holds no attributes, but a core profile draws nothing without a vertex array bound.
    glGenVertexArrays(1, &vao_);
    // The trial draws with program_ and vao_, so it must come after both. Its result is static, so
    // further layers reuse it.
    if (bgraTrial_ < 0) bgraTrial_ = bgraTrial() ? 1 : 0;
    return true;
}

// -1 until tried, then 1 if the BGRA layer kept its colours or 0 if not.
int PictureLayer::bgraTrial_ = -1;

namespace {
#ifdef __EMSCRIPTEN__
constexpr GLenum kBgra = GL_RGBA;  // WebGL 2 has no BGRA
#else
constexpr GLenum kBgra = GL_BGRA;
#endif
}  // namespace

bool PictureLayer::bgraTrial() {
#ifdef __EMSCRIPTEN__
    return false;  // WebGL 2 has no BGRA
#else
    // Red drawn into a small layer as the scene is (by a shader, a depth buffer attached), put
    // into the window's corner as it is and stretched, and read back; the frame paints over it.
    constexpr int kSide = 16;
    GLuint textures[2] = {0, 0}, depth = 0, fbo = 0;
    glGenTextures(2, textures);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures[0]);
    const unsigned char red[4] = {255, 0, 0, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, red);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, textures[1]);
    // The layer under test, with the same formats that begin uses when the trial passes.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSide, kSide, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kSide, kSide);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[1], 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(program_);
    glBindVertexArray(vao_);
    glBindTexture(GL_TEXTURE_2D, textures[0]);
    glViewport(0, 0, kSide, kSide);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, textures[1]);
    bool right = true;
    // Once at its own size with nearest filtering and once at double size with linear: the two
    // ways put can draw a layer. Both must come out right.
    for (const int side : {kSide, 2 * kSide}) {
        const GLint filter = side == kSide ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glViewport(0, 0, side, side);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        unsigned char seen[4] = {0, 0, 0, 0};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(side / 2, side / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, seen);
        // Swapped channels would show red as blue, so red must be high and blue low; the limits
        // leave room for rounding.
        right = right && seen[0] > 200 && seen[2] < 50;
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &depth);
    glDeleteTextures(2, textures);
    return right;
#endif
}

// On success the layer's framebuffer is left bound for the caller to draw into. The same size as
// last time reuses the objects; another size rebuilds them.
bool PictureLayer::begin(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (!makeProgram()) return false;
    if (width != width_ || height != height_) {
        release();
        glGenFramebuffers(1, &fbo_);
        glGenTextures(1, &color_);
        glGenRenderbuffers(1, &depth_);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, color_);
        const bool bgra = bgraTrial_ > 0;
        glTexImage2D(GL_TEXTURE_2D, 0, bgra ? GL_RGBA : GL_RGBA8, width, height, 0, bgra ? kBgra : GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        filter_ = GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The size is recorded only after this check, so a failed layer is not mistaken for a
        // usable one and the next begin tries again.
        if (!complete) {
            release();
            return false;
        }
        width_ = width;
        height_ = height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    return true;
}

void PictureLayer::put(Viewport into, GLuint target) {
    // Bound before the early return, so the caller ends up on `target` even when there is nothing
    // to put.
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    if (!fbo_ || into.width <= 0 || into.height <= 0) return;
    glViewport(into.x, into.y, into.width, into.height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glUseProgram(program_);
    glBindVertexArray(vao_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, color_);
    // At equal size nearest filtering copies pixel for pixel; otherwise linear smooths the
    // stretch. filter_ remembers the texture's setting, so it is changed only when needed.
    const GLint filter = into.width == width_ && into.height == height_ ? GL_NEAREST : GL_LINEAR;
    if (filter != filter_) {
        filter_ = filter;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    }
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glUseProgram(0);
    // Only depth writes are turned back on. Depth test, blending, culling and scissor stay off and
    // the viewport stays at `into`, so later drawing must set what it needs.
    glDepthMask(GL_TRUE);
}

Viewport SceneTarget::scaled(WindowSize fb, float scale) {
    // Rounded to the nearest pixel and at least 1: 1919 at scale 0.5 gives 960.
    auto side = [&](int n) { return std::max(1, static_cast<int>(std::lround(static_cast<float>(n) * scale))); };
    return {0, 0, side(fb.width), side(fb.height)};
}

bool SceneTarget::begin(WindowSize fb, float scale, Viewport& view) {
    drawing_ = composing_ = false;
    // The full window is set first, so that after a false return the caller still has a valid view
    // for drawing without the layer.
    view = {0, 0, fb.width, fb.height};
    // An empty window counts as success but leaves drawing_ off, so finish and present do nothing.
    if (fb.width <= 0 || fb.height <= 0) return true;
    const Viewport want = scaled(fb, std::min(scale, 1.f));
    if (!layer_.begin(want.width, want.height)) return false;
    view = want;
    drawing_ = true;
    return true;
}

void SceneTarget::finish(WindowSize fb) {
    if (!drawing_) return;
    drawing_ = false;
    // At full size the layer stays bound, so what is drawn next also lands in it until present
    // puts it in the window.
    if (layer_.width() == fb.width && layer_.height() == fb.height) {
        composing_ = true;
        return;
    }
    layer_.put({0, 0, fb.width, fb.height});
    // Hands the queued commands to the driver now, so it can start on the scene while the rest of
    // the frame is prepared.
    glFlush();
}

void SceneTarget::present(WindowSize fb) {
    // Does nothing unless finish kept the layer back, so it can be called every frame; clearing
    // the flag stops a second copy.
    if (!composing_) return;
    composing_ = false;
    layer_.put({0, 0, fb.width, fb.height});
}

}  // namespace ms::app
