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
    std::vector<float> samples;  // -1..1; empty until decode() for a clip still encoded

    // A clip read from an Ogg Vorbis sound file is decoded when something first plays it through
    // a backend that needs its samples (the backends call decode() when a voice starts): a run that
    // plays no sound, as a headless one, never decodes its music. Until then `samples` is empty
    // and frames() is the stream's own count. False (with the reason) when the stream cannot be
    // decoded; the clip is then silence of the stream's length.
    bool decode(std::string* why = nullptr);
    bool decoded() const { return !pending_; }

    const std::string& name() const { return assetName(); }
    size_t frames() const {
        if (pending_) return pending_->frames;
        return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
    }
    float length() const { return sampleRate > 0 ? static_cast<float>(frames()) / sampleRate : 0; }
    // Channel `c` (0 left, 1 right; a mono clip has one for both) of frame `f` < frames(). A clip
    // still encoded is decoded first (clips are made to be changed; a backend that samples on a
    // thread of its own decodes when a voice starts, on the game's thread); past the end of a
    // stream that decoded shorter than it said, silence.
    float sample(size_t f, int c) const {
        if (pending_) const_cast<AudioClip*>(this)->decode();
        const size_t i = f * static_cast<size_t>(channels) + static_cast<size_t>(c < channels ? c : 0);
        return i < samples.size() ? samples[i] : 0.0f;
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

private:
    // An Ogg Vorbis stream read and checked but not yet decoded, with the fade to apply after.
    struct Pending {
        std::string bytes;
        size_t frames = 0;
        double fade = 0;
    };
    // Checks an Ogg Vorbis stream's header and keeps its bytes to decode later.
    static std::shared_ptr<AudioClip> encodedOgg(std::string bytes, std::vector<std::string>& errors);
    void fadeEnds(double seconds);
    std::unique_ptr<Pending> pending_;
};

}  // namespace ms
