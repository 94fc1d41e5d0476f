#pragma once
// Keeps the window's system libraries (D-Bus, Mesa's GLX and its software driver) loaded until
// the process ends, in sanitizer builds. SDL and Mesa unload them on the way out; the leak checker
// then sees their lifetime allocations as unreachable and cannot even name the library they came
// from, so tests/sanitizers/lsan.supp could not match them. Kept loaded, Mesa's stay reachable
// and D-Bus's are suppressed by name, while a leak of ours is still reported.
#include <dlfcn.h>
#include <link.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define MSTEST_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MSTEST_LEAK_CHECKED 1
#endif
#endif
#ifdef MSTEST_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace mstest {

#ifdef MSTEST_LEAK_CHECKED
inline constexpr bool kLeakChecked = true;
#else
inline constexpr bool kLeakChecked = false;
#endif

// Runs the leak check now: for a child process that ends with _Exit, which skips the exit hook.
inline void checkLeaksNow() {
#ifdef MSTEST_LEAK_CHECKED
    __lsan_do_leak_check();
#endif
}

// Pins the libraries in this process and returns their paths.
inline std::vector<std::string> pinWindowLibraries() {
    std::vector<std::string> out;
    if (!kLeakChecked) return out;
    auto pin = [&](const std::string& so) {
        void* h = dlopen(so.c_str(), RTLD_NOW | RTLD_NODELETE);
        link_map* lm = nullptr;
        if (h && dlinfo(h, RTLD_DI_LINKMAP, &lm) == 0 && lm && lm->l_name && *lm->l_name) out.push_back(lm->l_name);
    };
    pin("libdbus-1.so.3");
    pin("libGLX_mesa.so.0");
    if (out.size() == 2) {
        const auto dri = std::filesystem::path(out.back()).parent_path() / "dri" / "swrast_dri.so";
        if (std::filesystem::exists(dri)) pin(dri.string());
    }
    return out;
}

// "LD_PRELOAD=... " for a child program of this build that opens a window, so that the same
// libraries stay loaded in it; empty outside sanitizer builds. The sanitizer runtime comes first,
// as it must.
inline std::string windowLibrariesPreload() {
    if (!kLeakChecked) return "";
    std::string runtime;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            std::string name = info->dlpi_name ? info->dlpi_name : "";
            if (name.find("libasan.so") != std::string::npos) *static_cast<std::string*>(data) = name;
            return 0;
        },
        &runtime);
    if (runtime.empty()) return "";
    std::string preload = "LD_PRELOAD=" + runtime;
    for (const std::string& lib : pinWindowLibraries()) preload += ":" + lib;
    return preload + " ";
}

// What a window scenario returns when this machine gives it no window (or no OpenGL context).
inline constexpr int kNoWindow = 77;

// Runs `scenario` in a child process and returns its exit code (its own code, 1 when one of its
// expectations failed, -1 when it did not end normally). A window leaves Mesa's and D-Bus's
// allocations behind for the life of its process; in a child they stay out of the other tests,
// and the child checks its own leaks before it ends.
inline int runWindowChild(const std::function<int()>& scenario) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        pinWindowLibraries();
        const int code = scenario();
        std::fflush(stdout);
        std::fflush(stderr);
        // _Exit skips the leak checker's exit hook: run it here.
        checkLeaksNow();
        std::_Exit(::testing::Test::HasFailure() ? 1 : code);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Runs `scenario` in a window child as a test's whole body: skipped where there is no window,
// failed when the child reports a failure.
inline void expectWindowChildPasses(const std::function<int()>& scenario) {
    const int code = runWindowChild(scenario);
    if (code == kNoWindow) GTEST_SKIP() << "no offscreen OpenGL context here";
    EXPECT_EQ(code, 0) << "the failures are printed above (-1: the window's process died)";
}

}  // namespace mstest
