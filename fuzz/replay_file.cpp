// Any bytes as a replay file: read or refused with a message, never a crash or an exception.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto replay = ms::app::parseReplay(std::string_view(reinterpret_cast<const char*>(data), size), "input", error);
    if (!replay && error.empty()) std::abort();  // a refusal always says why
    if (replay) {
        // What a replay reads stays within what a recording can hold.
        if (replay->endFrame && (*replay->endFrame < 0 || *replay->endFrame > ms::app::ReplayHeader::kMaxFrames))
            std::abort();
        for (auto& [frame, f] : replay->frames)
            if (frame < 0 || frame > ms::app::ReplayHeader::kMaxFrames || f.frame != frame) std::abort();
    }
    return 0;
}
