#pragma once
// An audio backend that mixes what would be heard into memory instead of a device: headless runs
// and tests use it to check that the game is not silent, and it can write the mix as a WAV file.
// It keeps, per clip, the loudest sample it mixed and the seconds it sounded.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"

namespace ms {

class RecordingAudioBackend final : public AudioBackend {
public:
    static constexpr int kRate = 22050;
    // Mixes at most this much (then only the levels are kept), so a long run stays small.
    static constexpr double kMaxRecordSeconds = 600;

    struct ClipLevel {
        float peak = 0;      // loudest sample of the clip after its volume, 0..1 and above
        double seconds = 0;  // how long it sounded, summed over its voices
        int starts = 0;
    };

    void start(const Voice& v) override;
    void update(const Voice& v) override;
    void stop(int voiceId) override;
    void advance(float seconds) override;

    const std::vector<float>& samples() const { return mix_; }
    const std::map<std::string, ClipLevel>& levels() const { return levels_; }
    float peak() const;
    // Writes the mix as 16-bit mono WAV; false with the reason.
    bool writeWav(const std::string& path, std::string& error) const;

private:
    struct Playing {
        std::shared_ptr<AudioClip> clip;
        double position = 0;  // in clip samples
        float volume = 1, pitch = 1;
        bool loop = false, paused = false;
    };
    std::map<int, Playing> voices_;
    std::map<std::string, ClipLevel> levels_;
    std::vector<float> mix_;
    double carry_ = 0;  // part of a sample left from the last advance
};

}  // namespace ms
