/*
 * Keeps the run's quality, screen and pointer settings, opens web addresses and gathers what a
 * renderer has to draw. Setters check their input and leave the old value in place when it is
 * unusable. Quality changes and opened addresses also go to the engine's event log, headless or
 * not. The static shorthands at the end look the module up through the current engine on each
 * call, so they hold no state and follow the engine when it is replaced.
 */
#include "engine/render/RenderSystem.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace ms {

RenderSystem& RenderSystem::of(Engine& e) { return e.requireModule<RenderSystem>("render"); }

// An empty list is ignored so that there is at least one level. The current level is pulled into
// range: level 3 with two names becomes 1, without an event.
void RenderSystem::setQualityNames(std::vector<std::string> names) {
    if (names.empty()) return;
    qualityNames_ = std::move(names);
    quality_ = std::min(quality_, static_cast<int>(qualityNames_.size()) - 1);
}

// Setting the level already in use writes no event. With the six default names, 6 is refused.
void RenderSystem::setQualityLevel(int level) {
    if (level < 0 || level >= static_cast<int>(qualityNames_.size())) {
        if (Engine::exists())
            Engine::current().log("Quality level " + std::to_string(level) + " does not exist (0 to " +
                                  std::to_string(qualityNames_.size() - 1) + ")");
        return;
    }
    if (level == quality_) return;
    quality_ = level;
    if (Engine::exists())
        Engine::current().events().write("quality",
                                         {{"level", level}, {"name", qualityNames_[static_cast<size_t>(level)]}});
}

void RenderSystem::setScreenSize(Vec2 s) {
    // Sizes below 1 are refused, so the whole-number width and height cannot come out as 0.
    if (!std::isfinite(s.x) || !std::isfinite(s.y) || s.x < 1 || s.y < 1) return;
    screen_ = s;
}

bool RenderSystem::isOpenableAddress(const std::string& url) {
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    std::string rest;
    std::string head = lower(url.substr(0, 8));
    if (head.rfind("https://", 0) == 0) rest = url.substr(8);
    else if (head.rfind("http://", 0) == 0) rest = url.substr(7);
    else return false;
    if (url.size() > 2048) return false;
    // A host must follow, and nothing a terminal or a launcher could misread.
    if (rest.empty() || rest[0] == '/' || rest[0] == '?' || rest[0] == '#') return false;
    // Reading bytes as unsigned keeps UTF-8 bytes above 0x7f from looking negative and failing the
    // control character test.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f || c == '"' || c == '\\' || c == '<' || c == '>' || c == '`') return false;
    return true;
}

// The result says whether the address was accepted, not whether a browser opened. The event is
// written before the headless return, so headless runs record it too.
bool RenderSystem::openAddress(const std::string& url) {
    Engine* eng = Engine::exists() ? &Engine::current() : nullptr;
    if (!isOpenableAddress(url)) {
        if (eng) eng->log("openAddress refused \"" + url + "\": only http and https addresses are opened");
        return false;
    }
    if (eng) eng->events().write("open", {{"url", url}});
    if (headless_) return true;
    // Launched without a shell; the middle process exits at once so the launcher is not our child.
    pid_t pid = fork();
    if (pid == 0) {
        // The launcher is orphaned when the middle process exits and is then reaped by the system,
        // so no zombie is left and waitpid returns quickly. _exit skips the exit handlers and
        // stream buffers copied from the game.
        if (fork() == 0) {
            execlp("xdg-open", "xdg-open", url.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        _exit(0);
    }
    if (pid > 0) {
        int status = 0;
        waitpid(pid, &status, 0);
    } else if (eng) {
        eng->log("openAddress: could not start xdg-open");
    }
    return true;
}

// Items point into the renderers and own nothing, so use them before a renderer is destroyed or
// changes its model.
std::vector<RenderItem> RenderSystem::renderItems() const {
    std::vector<RenderItem> out;
    for (MeshRenderer* r : MeshRenderer::all()) {
        if (!r->isActiveAndEnabled()) continue;
        RenderItem it;
        it.renderer = r;
        it.shape = r->shape;
        it.world = r->transform()->localToWorld();
        it.color = r->color();
        it.material = r->material();
        it.model = r->model.get();
        it.pose = &r->pose();
        it.castShadows = r->castShadows;
        out.push_back(it);
    }
    return out;
}

Camera* RenderSystem::activeCamera() const {
    // The one drawn last covers the others: the highest depth, and of equal depths the camera
    // switched on last (allCameras keeps that order within a depth).
    auto all = Camera::allCameras();
    return all.empty() ? nullptr : all.back();
}

// ---------------------------------------------------------------- shorthands

static RenderSystem& rs() { return RenderSystem::of(Engine::current()); }

const std::vector<std::string>& Quality::names() { return rs().qualityNames(); }
int Quality::level() { return rs().qualityLevel(); }
void Quality::setLevel(int level) { rs().setQualityLevel(level); }

// The fraction is cut off, not rounded: 1279.9 gives 1279.
int Screen::width() { return static_cast<int>(rs().screenSize().x); }
int Screen::height() { return static_cast<int>(rs().screenSize().y); }
void Screen::setSleepTimeout(int s) { rs().setSleepTimeout(s); }
int Screen::sleepTimeout() { return rs().sleepTimeout(); }

void Cursor::setVisible(bool v) { rs().setCursorVisible(v); }
bool Cursor::visible() { return rs().cursorVisible(); }
void Cursor::setLocked(bool l) { rs().setCursorLocked(l); }
bool Cursor::locked() { return rs().cursorLocked(); }

bool Application::openAddress(const std::string& url) { return rs().openAddress(url); }
void Application::quit() { Engine::current().requestQuit(); }

}  // namespace ms
