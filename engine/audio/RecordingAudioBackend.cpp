/*
 * Mixes the voices it is told of into a mono buffer as engine time advances, and keeps levels for
 * each clip name. start copies what it needs from the voice, update changes that copy, and advance
 * reads the clips at their own rate and adds them up. Peak and WAV output then work on the
 * finished mix.
 */
#include "engine/audio/RecordingAudioBackend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace ms {

void RecordingAudioBackend::start(const Voice& v) {
    if (!v.clip) return;
    // The result is not needed: a stream that cannot be decoded becomes silence and is mixed as
    // such.
    v.clip->decode();
    Playing p;
    p.clip = v.clip;
    p.position = static_cast<double>(v.position) * v.clip->sampleRate;
    p.volume = v.volume;
    p.pitch = v.pitch;
    p.loop = v.loop;
    p.paused = v.paused;
    voices_[v.id] = p;
    ++levels_[v.clip->name()].starts;
}

void RecordingAudioBackend::update(const Voice& v) {
    auto it = voices_.find(v.id);
    // A voice that ran out in advance() is already gone from here, though the engine may still
    // send changes for it.
    if (it == voices_.end()) return;
    it->second.volume = v.volume;
    it->second.pitch = v.pitch;
    it->second.loop = v.loop;
    it->second.paused = v.paused;
}

void RecordingAudioBackend::stop(int voiceId) { voices_.erase(voiceId); }

void RecordingAudioBackend::advance(float seconds) {
    // Written this way round so that NaN is turned away too.
    if (!(seconds > 0)) return;
    // Whole samples are mixed and the fraction is carried over: a 1/60 s frame is 367.5 samples,
    // so calls mix 367 and 368 in turn.
    carry_ += static_cast<double>(seconds) * kRate;
    const auto frames = static_cast<size_t>(carry_);
    carry_ -= static_cast<double>(frames);
    // Decided once for the whole call, so the mix can pass the limit by up to one advance.
    const bool keep = static_cast<double>(mix_.size()) < kMaxRecordSeconds * kRate;
    const size_t base = mix_.size();
    if (keep) mix_.resize(base + frames, 0.0f);
    for (auto it = voices_.begin(); it != voices_.end();) {
        Playing& p = it->second;
        const AudioClip& clip = *p.clip;
        const double n = static_cast<double>(clip.frames());
        if (p.paused || n == 0) {
            ++it;
            continue;
        }
        // Clip frames per mixed sample: a 44100 Hz clip at pitch 1 moves 2 frames at a time. The
        // fraction of the position is dropped on reading, with no interpolation.
        const double step = static_cast<double>(p.clip->sampleRate) / kRate * std::abs(p.pitch);
        ClipLevel& level = levels_[p.clip->name()];
        bool ended = false;
        size_t f = 0;
        for (; f < frames; ++f) {
            if (p.position >= n) {
                if (!p.loop) {
                    ended = true;
                    break;
                }
                p.position = std::fmod(p.position, n);
            }
            const auto at = static_cast<size_t>(p.position);
            // The mix is mono: a stereo clip's sides are averaged.
            const float v = (clip.sample(at, 0) + clip.sample(at, 1)) * 0.5f * p.volume;
            if (keep) mix_[base + f] += v;
            level.peak = std::max(level.peak, std::abs(v));
            p.position += step;
        }
        // f is the number of samples really mixed, fewer than `frames` when the clip ended on the
        // way.
        level.seconds += static_cast<double>(f) / kRate;
        // A finished one-shot leaves the mix; the engine's stop() for it may come a frame later.
        it = ended ? voices_.erase(it) : std::next(it);
    }
}

float RecordingAudioBackend::peak() const {
    float m = 0;
    for (float v : mix_) m = std::max(m, std::abs(v));
    return m;
}

bool RecordingAudioBackend::writeWav(const std::string& path, std::string& error) const {
    std::ofstream out(path, std::ios::binary);
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<uint32_t>(mix_.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8 bytes: 36 bytes of header remain, plus the samples.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    // Overlapping voices can add up past 1, so the sum is clamped before scaling: 1.5 is written
    // as 32767.
    for (float v : mix_) u16(static_cast<uint16_t>(static_cast<int16_t>(std::clamp(v, -1.0f, 1.0f) * 32767)));
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace ms
