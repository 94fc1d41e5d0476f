/*
 * In builds with the address sanitizer, opens the D-Bus and Mesa libraries with a flag that
 * forbids unloading and gives the leak checker its built-in suppressions; in other builds the
 * function body is empty.
 */
#include "app/desktop/LeakCheck.h"

#if defined(__SANITIZE_ADDRESS__)
#define MS_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MS_LEAK_CHECKED 1
#endif
#endif

#ifdef MS_LEAK_CHECKED
#include <dlfcn.h>
#include <link.h>

#include <filesystem>
#include <string>

#include "LeakSuppressions.h"

// Read by the leak checker at start, before any environment setting is.
extern "C" const char* __lsan_default_suppressions() { return ms::app::kLeakSuppressions; }
#endif

namespace ms::app {

void keepWindowLibrariesLoaded() {
#ifdef MS_LEAK_CHECKED
    auto pin = [](const std::string& so) -> std::string {
        void* h = dlopen(so.c_str(), RTLD_NOW | RTLD_NODELETE);
        link_map* lm = nullptr;
        // The link map gives the path the loader resolved, from which the driver's directory is
        // worked out below; "" means the library could not be opened.
        if (h && dlinfo(h, RTLD_DI_LINKMAP, &lm) == 0 && lm && lm->l_name) return lm->l_name;
        return "";
    };
    pin("libdbus-1.so.3");
    const std::string glx = pin("libGLX_mesa.so.0");
    if (!glx.empty()) {
        const auto dri = std::filesystem::path(glx).parent_path() / "dri" / "swrast_dri.so";
        std::error_code ec;
        if (std::filesystem::exists(dri, ec)) pin(dri.string());
    }
#endif
}

}  // namespace ms::app
