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

class AudioClip final : public Asset {
public:
    static constexpr const char* kKind = "sound";
    static constexpr int kDefaultRate = 44100;

    int sampleRate = kDefaultRate;
    std::vector<float> samples;    // -1..1

    const std::string& name() const { return assetName(); }
    float length() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0; }

    // A named clip of synthesised tone (tests, placeholders).
    static std::shared_ptr<AudioClip> tone(const std::string& name, float seconds, float frequency = 440,
                                           const std::string& waveform = "sine", float volume = 0.5f);
    // Parses a WAV file's bytes; throws std::runtime_error naming `where` on bad data.
    static std::shared_ptr<AudioClip> fromWav(const std::string& name, const std::vector<unsigned char>& bytes,
                                              const std::string& where);
    // `dir` is the folder of the description (for "wav"); the file name must stay inside it.
    static std::shared_ptr<AudioClip> fromJson(const std::string& name, const nlohmann::json& j,
                                               const std::string& where, const std::string& dir);
};

}  // namespace ms
