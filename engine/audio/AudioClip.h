#pragma once
// A sound: mono or stereo samples at `sampleRate`, synthesised from a tone description, or read
// from a WAV file (8- or 16-bit PCM, mono or stereo) or an Ogg Vorbis file (music).
// File (assets/sounds/<name>.json): {"wav": "click.wav"} or {"ogg": "menuMusic.ogg"} (a file next
// to it) or {"tone": {"frequency": 440, "waveform": "sine" | "square" | "saw" | "noise",
// "volume": 0.5}, "length": 0.2, "fade": 0.02}.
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
    static constexpr float kMaxToneSeconds = 60;
    // Files are refused beyond this rather than allocated (a music track is a minute or two).
    static constexpr float kMaxFileSeconds = 300;

    int sampleRate = kDefaultRate;
    int channels = 1;            // 1, or 2 with the samples interleaved left, right
    std::vector<float> samples;  // -1..1

    const std::string& name() const { return assetName(); }
    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    float length() const { return sampleRate > 0 ? static_cast<float>(frames()) / sampleRate : 0; }
    // Channel `c` (0 left, 1 right; a mono clip has one for both) of frame `f` < frames().
    float sample(size_t f, int c) const {
        return samples[f * static_cast<size_t>(channels) + static_cast<size_t>(c < channels ? c : 0)];
    }

    // A named clip of synthesised tone (tests, placeholders).
    static std::shared_ptr<AudioClip> tone(const std::string& name, float seconds, float frequency = 440,
                                           const std::string& waveform = "sine", float volume = 0.5f);
    // Parses a WAV file's bytes; on bad data returns null and adds the reason to `errors`.
    static std::shared_ptr<AudioClip> fromWav(const std::string& bytes, std::vector<std::string>& errors);
    // Decodes an Ogg Vorbis file's bytes (one or two channels), the same way.
    static std::shared_ptr<AudioClip> fromOgg(const std::string& bytes, std::vector<std::string>& errors);
    // "wav" and "ogg" files are read through `assets` from its sounds folder (plain names only).
    static std::shared_ptr<AudioClip> fromJson(const nlohmann::json& j, Assets* assets,
                                               std::vector<std::string>& errors);
};

}  // namespace ms
