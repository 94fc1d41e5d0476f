// The loaders of animator controllers, materials, sprites, sound descriptions and WAV data. The
// first byte picks the loader; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Material.h"
#include "engine/ui/Sprite.h"

// Feeds each input to one loader and traps when a loaded result breaks a rule its users index by.
// Sound data is decoded from the raw bytes and returns early; the other kinds must first parse as
// JSON, and share one error list that is checked at the end.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<std::string> errors;
    // A first byte of 10 gives 4, the WAV decoder. Changing the divisor remaps existing corpus
    // files to other loaders.
    int which = data[0] % 6;
    if (which >= 4) {
        auto clip = which == 4 ? ms::AudioClip::fromWav(body, errors) : ms::AudioClip::fromOgg(body, errors);
        // Samples count every channel: 100 stereo frames need exactly 200. A null clip is an
        // accepted refusal.
        if (clip && (clip->length() > ms::AudioClip::kMaxFileSeconds + 0.5f ||
                     clip->samples.size() != clip->frames() * static_cast<size_t>(clip->channels)))
            __builtin_trap();
        return 0;
    }
    // The false argument turns off exceptions, so malformed text yields a discarded value instead.
    auto doc = nlohmann::json::parse(body, nullptr, false);
    if (doc.is_discarded()) return 0;
    switch (which) {
        case 0: {
            auto c = ms::AnimatorController::fromJson(doc, errors);
            // A controller that loads must be safe to index the way the animator does.
            if (c)
                for (auto& l : c->layers) {
                    if (l.states.empty() || l.defaultState < 0 || l.defaultState >= static_cast<int>(l.states.size()))
                        __builtin_trap();
                    for (auto& t : l.transitions) {
                        if (t.to < 0 || t.to >= static_cast<int>(l.states.size())) __builtin_trap();
                        // Targets index their own layer's states, but conditions index the
                        // parameter list shared by the whole controller.
                        for (auto& cond : t.conditions)
                            if (cond.parameter < 0 || cond.parameter >= static_cast<int>(c->parameters.size()))
                                __builtin_trap();
                    }
                }
            break;
        }
        case 1: ms::Material::fromJson(doc, errors); break;
        case 2: ms::Sprite::fromJson(doc, errors); break;
        case 3: ms::AudioClip::fromJson(doc, nullptr, errors); break;
    }
    // Selector 3 is exempt from the message format check.
    if ((which == 0 || which == 1 || which == 2) && errors.empty() == false) {
        // Every problem names its place.
        for (auto& e : errors)
            if (e.find(": ") == std::string::npos) __builtin_trap();
    }
    return 0;
}
