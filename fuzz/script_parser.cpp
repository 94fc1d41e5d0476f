// Any bytes as a script file: parsed or refused with a message, never a crash.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto script = ms::app::parseScript(text, error);
    // A refusal always says why.
    if (!script && error.empty()) std::abort();
    return 0;
}
