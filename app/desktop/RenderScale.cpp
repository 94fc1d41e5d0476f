#include "app/desktop/RenderScale.h"

#include "app/desktop/Shaders.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace ms::app {

namespace {}  // namespace

RenderScaler::RenderScaler(double budget, float start) : budget_(budget) {
    scale_ = std::clamp(std::round(start / kStep) * kStep, kLowest, 1.f);
}

void RenderScaler::addFrame(double seconds) {
    recent_.push_back(seconds);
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
        const float wanted = scale_ * static_cast<float>(std::sqrt(budget_ / median));
        next = std::min(steps - 1, static_cast<int>(std::floor(wanted / kStep + 1e-4f)));
    } else {
        const float up = static_cast<float>(steps + 1) * kStep;
        if (median * (up / scale_) * (up / scale_) < 0.85 * budget_) next = steps + 1;
    }
    const int lowest = static_cast<int>(std::lround(kLowest / kStep)),
              highest = static_cast<int>(std::lround(1 / kStep));
    scale_ = static_cast<float>(std::clamp(next, lowest, highest)) * kStep;
    if (next >= highest) scale_ = 1;
}

void SceneTarget::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteTextures(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    fbo_ = color_ = depth_ = 0;
    width_ = height_ = 0;
}

SceneTarget::~SceneTarget() {
    release();
    if (program_) glDeleteProgram(program_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

Viewport SceneTarget::scaled(WindowSize fb, float scale) {
    auto side = [&](int n) { return std::max(1, static_cast<int>(std::lround(static_cast<float>(n) * scale))); };
    return {0, 0, side(fb.width), side(fb.height)};
}

bool SceneTarget::makeProgram() {
    if (program_) return true;
    std::string error;
    GLuint p = linkShaders(shaders::kUpscaleVertex, shaders::kUpscaleFragment, error);
    if (!p) return false;
    program_ = p;
    glUseProgram(p);
    glUniform1i(glGetUniformLocation(p, "uScene"), 0);
    glUseProgram(0);
    glGenVertexArrays(1, &vao_);
    return true;
}

bool SceneTarget::begin(WindowSize fb, float scale, Viewport& view) {
    drawing_ = false;
    view = {0, 0, fb.width, fb.height};
    if (scale >= 1 || fb.width <= 0 || fb.height <= 0) return true;
    if (!makeProgram()) return false;
    const Viewport want = scaled(fb, scale);
    if (want.width != width_ || want.height != height_) {
        release();
        glGenFramebuffers(1, &fbo_);
        glGenTextures(1, &color_);
        glGenRenderbuffers(1, &depth_);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, color_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, want.width, want.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, want.width, want.height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) {
            release();
            return false;
        }
        width_ = want.width;
        height_ = want.height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    view = want;
    drawing_ = true;
    return true;
}

void SceneTarget::finish(WindowSize fb) {
    if (!drawing_) return;
    drawing_ = false;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, fb.width, fb.height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glUseProgram(program_);
    glBindVertexArray(vao_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, color_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glUseProgram(0);
    glDepthMask(GL_TRUE);
}

}  // namespace ms::app
