#pragma once
// A sound: mono samples at `sampleRate`, synthesised from a tone description or read from a
// small WAV file (8- or 16-bit PCM, mono or stereo, mixed down to mono).
// File (assets/sounds/<name>.json): {"wav": "click.wav"} (a file next to it) or
// {"tone": {"frequency": 440, "waveform": "sine" | "square" | "saw" | "noise", "volume": 0.5},
//  "length": 0.2, "fade": 0.02}.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Asset.h"

namespace ms {

class Assets;

class AudioClip final : public Asset {
public:
    static constexpr const char* kKind = "sound";
    static constexpr int kDefaultRate = 44100;

    int sampleRate = kDefaultRate;
    std::vector<float> samples;  // -1..1

    const std::string& name() const { return assetName(); }
    float length() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0; }

    // A named clip of synthesised tone (tests, placeholders).
    static std::shared_ptr<AudioClip> tone(const std::string& name, float seconds, float frequency = 440,
                                           const std::string& waveform = "sine", float volume = 0.5f);
    // Parses a WAV file's bytes; on bad data returns null and adds the reason to `errors`.
    static std::shared_ptr<AudioClip> fromWav(const std::string& bytes, std::vector<std::string>& errors);
    // "wav" files are read through `assets` from its sounds folder (plain names only).
    static std::shared_ptr<AudioClip> fromJson(const nlohmann::json& j, Assets* assets,
                                               std::vector<std::string>& errors);
};

}  // namespace ms
