// The web front end: the desktop's window, renderer, UI painter, input and sound on SDL2's
// emscripten port and WebGL 2, with the frame driven by the browser's animation frames. The page
// (shell.html) mounts the IndexedDB-backed data directory at /data before main runs and passes
// the address's query ("?level=1&autopilot=1") as the one argument.
#include <cstdio>
#include <memory>
#include <string>

#include <emscripten.h>

#include "app/Modules.h"
#include "app/Session.h"
#include "app/desktop/Desktop.h"
#include "app/web/PageQuery.h"
#include "app/web/Probe.h"
#include "engine/store/SettingsStore.h"

namespace {

using ms::app::DesktopOptions;
using ms::app::DesktopRun;
using ms::app::Session;
using ms::app::SessionOptions;

void cannotStart(const std::string& why) {
    std::fprintf(stderr, "mechshift: %s\n", why.c_str());
    EM_ASM(
        {
            if (Module.cannotStart) Module.cannotStart(UTF8ToString($0));
        },
        why.c_str());
}

struct Page {
    std::unique_ptr<Session> session;
    std::unique_ptr<DesktopRun> run;
    bool firstFrameTold = false;
    bool resultTold = false;
};

void frame(void* arg) {
    auto* page = static_cast<Page*>(arg);
    const bool more = page->run->frame();
    if (!page->firstFrameTold) {
        page->firstFrameTold = true;
        EM_ASM({
            if (Module.firstFrame) Module.firstFrame();
        });
    }
    // The same line as the headless run's, on the browser's console.
    if (!page->resultTold) {
        if (const std::string result = page->session->result(); !result.empty()) {
            page->resultTold = true;
            std::printf("result: %s\n", result.c_str());
            std::fflush(stdout);
        }
    }
    if (more) return;
    emscripten_cancel_main_loop();
    const int code = page->run->finish();
    std::printf("mechshift: the game ended (exit code %d)\n", code);
    std::fflush(stdout);
    EM_ASM({
        if (Module.gameEnded) Module.gameEnded();
    });
    // The last picture stays on the page; the engine and the window are let go.
    ms::app::setProbeSession(nullptr);
    page->run.reset();
    page->session.reset();
}

}  // namespace

int main(int argc, char** argv) {
    ms::app::PageQuery query;
    std::string error;
    if (!ms::app::parsePageQuery(argc > 1 ? argv[1] : "", query, error)) {
        cannotStart("the page's address asks for what the game cannot do: " + error);
        return 2;
    }
    ms::app::registerTypes();

    SessionOptions opts;
    opts.assetsDir = "/assets";
    opts.dataDir = "/data";  // mounted on IndexedDB by the page
    opts.level = query.level;
    opts.seed = query.seed;
    opts.autopilot = query.autopilot;
    opts.headless = false;
    DesktopOptions desk;
    desk.quality = query.quality;
    desk.browserPaced = true;
    desk.touchFirst = EM_ASM_INT({ return matchMedia('(pointer: coarse)').matches ? 1 : 0; }) != 0;

    // Every write of the settings store is handed on to IndexedDB at once.
    ms::SettingsStore::setPersistHook([] {
        EM_ASM({
            if (Module.persistData) Module.persistData();
        });
    });

    auto* page = new Page;  // lives as long as the page: main returns, the frames go on
    page->session = std::make_unique<Session>(std::move(opts));
    int code = 0;
    std::string why;
    page->run = DesktopRun::start(*page->session, desk, code, why);
    if (!page->run) {
        cannotStart(why.empty() ? "the game could not start" : why);
        return code;
    }
    ms::app::setProbeSession(page->session.get());
    emscripten_set_main_loop_arg(frame, page, 0, false);
    return 0;
}

// The page's questions to the game (Module.probe in shell.html): see Probe.h.
extern "C" EMSCRIPTEN_KEEPALIVE const char* mechshift_probe(const char* question) {
    static std::string answer;
    answer = ms::app::probe(question ? question : "");
    return answer.c_str();
}
