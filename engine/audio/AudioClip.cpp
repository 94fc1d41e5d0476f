/*
 * Builds sound clips from WAV bytes, Ogg Vorbis bytes or a synthesised tone, as interleaved float
 * samples in the range -1 to 1. fromJson() picks the source named in a sound's document and
 * applies its fade. WAV files and tones get their samples at once, whereas an Ogg file named there
 * is checked and kept encoded in pending_ until decode() is called. The fade follows the same
 * split: it is applied directly or stored with the pending bytes for decode() to use. Loaders
 * report failure by adding a message to `errors` and returning null.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <nlohmann/json.hpp>
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include "engine/core/Math.h"
#include "engine/scene/Assets.h"

namespace ms {

namespace {
// Limits both the length tone() produces and the "length" key of a sound document.
constexpr float kMaxSeconds = AudioClip::kMaxToneSeconds;

// Reads a little-endian value: bytes 44 AC 00 00 (hex) give 44100. The casts to unsigned char stop
// a byte such as AC from being sign-extended over the higher bits. The caller makes sure that four
// bytes exist at `at`.
uint32_t rd32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
// The 16-bit counterpart, with the same demand on the caller for two bytes.
uint16_t rd16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}
}  // namespace

// Synthesises a tone at the clip's default sample rate. Out-of-range arguments are pulled into
// range instead of being reported, and an unknown waveform gives a sine.
std::shared_ptr<AudioClip> AudioClip::tone(const std::string& name, float seconds, float frequency,
                                           const std::string& waveform, float volume) {
    auto c = std::make_shared<AudioClip>();
    c->setAssetName(name);
    // The finite test comes before the clamp because clamp lets NaN through, and converting NaN to
    // a sample count is undefined.
    seconds = std::clamp(std::isfinite(seconds) ? seconds : 0.0f, 0.0f, kMaxSeconds);
    if (!std::isfinite(frequency) || frequency < 0) frequency = 0;
    volume = clamp01(std::isfinite(volume) ? volume : 0.0f);
    size_t n = static_cast<size_t>(seconds * static_cast<float>(c->sampleRate));
    c->samples.resize(n);
    // The fixed seed makes the noise identical on each call. It must not be 0, since the shifts
    // and xors below would then yield 0 for ever.
    uint32_t noise = 0x9e3779b9u;
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / c->sampleRate;
        // Position within the current cycle, from 0 up to but not including 1. At 440 Hz and t =
        // 0.01 s, 4.4 cycles have passed, so the phase is 0.4: square gives 1 and saw gives -0.2.
        double phase = std::fmod(t * frequency, 1.0);
        float v;
        if (waveform == "square") v = phase < 0.5 ? 1.f : -1.f;
        else if (waveform == "saw") v = static_cast<float>(2 * phase - 1);
        else if (waveform == "noise") {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            // Dividing by 2^31 spreads the 32-bit value over 0 to 2; subtracting 1 centres it on
            // zero.
            v = static_cast<float>(noise) / 2147483648.0f - 1.0f;
        } else v = static_cast<float>(std::sin(2 * 3.14159265358979 * phase));
        c->samples[i] = v * volume;
    }
    return c;
}

// Walks the RIFF chunks, remembers the format and converts the first data chunk, then returns.
// Chunks with other ids are skipped.
std::shared_ptr<AudioClip> AudioClip::fromWav(const std::string& b, std::vector<std::string>& errors) {
    auto bad = [&](const std::string& why) {
        errors.push_back("wav: " + why);
        return nullptr;
    };
    // The size test has to come first; the two compares read the first 12 bytes.
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        return bad("not a RIFF WAVE file");
    size_t at = 12;
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    bool haveFmt = false;
    // A chunk starts with a 4-byte id and a 4-byte size, so fewer than 8 bytes left ends the walk.
    while (at + 8 <= b.size()) {
        std::string id = b.substr(at, 4);
        uint32_t size = rd32(b, at + 4);
        size_t body = at + 8;
        // The loop condition guarantees body <= b.size(), so this subtraction cannot wrap. Once it
        // passes, reads inside the chunk stay within the buffer.
        if (size > b.size() - body) return bad("chunk '" + id + "' runs past the end of the file");
        if (id == "fmt ") {
            // The fields used here reach up to byte 15 of the chunk; extra bytes of longer format
            // chunks are skipped.
            if (size < 16) return bad("format chunk too short");
            format = rd16(b, body);
            channels = rd16(b, body + 2);
            rate = rd32(b, body + 4);
            bits = rd16(b, body + 14);
            haveFmt = true;
        } else if (id == "data") {
            // The samples cannot be interpreted without the format, so the order of the chunks
            // matters. The checks that follow also rule out a zero divisor for the frame count and
            // the duration.
            if (!haveFmt) return bad("data before the format chunk");
            if (format != 1) return bad("only PCM is supported (format " + std::to_string(format) + ")");
            if (channels < 1 || channels > 2) return bad("expected 1 or 2 channels");
            if (bits != 8 && bits != 16) return bad("expected 8 or 16 bits per sample");
            if (rate < 8000 || rate > 192000) return bad("sample rate " + std::to_string(rate) + " is out of range");
            size_t frameBytes = static_cast<size_t>(channels) * (bits / 8);
            // Whole frames, rounded down: 16-bit stereo uses 4 bytes a frame, so 10 bytes give 2
            // frames and the last 2 bytes are dropped.
            size_t frames = size / frameBytes;
            if (static_cast<float>(frames) / static_cast<float>(rate) > kMaxFileSeconds)
                return bad("longer than " + std::to_string(static_cast<int>(kMaxFileSeconds)) + " seconds");
            auto c = std::make_shared<AudioClip>();
            c->sampleRate = static_cast<int>(rate);
            c->channels = channels;
            c->samples.resize(frames * channels);
            for (size_t i = 0; i < c->samples.size(); ++i) {
                size_t p = body + i * (bits / 8);
                // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -1 and 255
                // about 0.992. 16-bit samples are signed, so -32768 becomes -1 and 32767 just
                // under 1.
                c->samples[i] = bits == 8 ? (static_cast<float>(static_cast<unsigned char>(b[p])) - 128.0f) / 128.0f
                                          : static_cast<float>(static_cast<int16_t>(rd16(b, p))) / 32768.0f;
            }
            return c;
        }
        // RIFF pads chunks to an even size without counting the pad byte: after a chunk of 5 bytes
        // the next header is 6 bytes on.
        at = body + size + (size & 1);
    }
    return bad("no data chunk");
}

namespace {

// Opens an Ogg Vorbis stream and checks what its header promises; null (with the reason in
// `errors`) for anything the game will not play. The caller closes what it gets.
stb_vorbis* openOgg(const std::string& b, std::vector<std::string>& errors, stb_vorbis_info& info, unsigned& frames) {
    auto bad = [&](const std::string& why) {
        errors.push_back("ogg: " + why);
        return nullptr;
    };
    // The decoder takes the length as an int, so a larger size would not survive the cast below.
    if (b.size() > static_cast<size_t>(INT32_MAX)) return bad("file too large");
    int err = 0;
    stb_vorbis* v = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(b.data()), static_cast<int>(b.size()),
                                           &err, nullptr);
    if (!v) return bad("not an Ogg Vorbis stream (decoder error " + std::to_string(err) + ")");
    info = stb_vorbis_get_info(v);
    // Counted per channel, i.e. in frames. The decoder gives 0 when it cannot tell the length, and
    // that is refused below.
    frames = stb_vorbis_stream_length_in_samples(v);
    // Collects the reason first so that the refusals share one path that closes the decoder. The
    // rate is checked before the duration divides by it.
    std::string why;
    if (info.channels < 1 || info.channels > 2) why = "expected 1 or 2 channels";
    else if (info.sample_rate < 8000 || info.sample_rate > 192000)
        why = "sample rate " + std::to_string(info.sample_rate) + " is out of range";
    else if (frames == 0) why = "no samples";
    else if (static_cast<float>(frames) / static_cast<float>(info.sample_rate) > AudioClip::kMaxFileSeconds)
        why = "longer than " + std::to_string(static_cast<int>(AudioClip::kMaxFileSeconds)) + " seconds";
    if (why.empty()) return v;
    stb_vorbis_close(v);
    return bad(why);
}

}  // namespace

// Decodes a whole stream at once to 16-bit samples and then to floats.
std::shared_ptr<AudioClip> AudioClip::fromOgg(const std::string& b, std::vector<std::string>& errors) {
    stb_vorbis_info info{};
    unsigned frames = 0;
    stb_vorbis* v = openOgg(b, errors, info, frames);
    if (!v) return nullptr;
    auto c = std::make_shared<AudioClip>();
    c->sampleRate = static_cast<int>(info.sample_rate);
    c->channels = info.channels;
    std::vector<short> pcm(static_cast<size_t>(frames) * static_cast<size_t>(info.channels));
    size_t got = 0;  // frames
    while (got < frames) {
        // The decoder wants the room left counted in shorts but returns frames per channel, so the
        // channel count is multiplied in on the way in and not on the way out.
        const int n = stb_vorbis_get_samples_short_interleaved(
            v, info.channels, pcm.data() + got * static_cast<size_t>(info.channels),
            static_cast<int>((frames - got) * static_cast<size_t>(info.channels)));
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    // Closed before the result is judged, so both exits below leave no decoder open.
    stb_vorbis_close(v);
    // A stream cut short keeps what was decoded; one that gives nothing is broken.
    if (got == 0) {
        errors.push_back("ogg: the stream holds no audio it can decode");
        return nullptr;
    }
    // Uses the frames actually decoded, which may be fewer than the header promised.
    c->samples.resize(got * static_cast<size_t>(info.channels));
    for (size_t i = 0; i < c->samples.size(); ++i) c->samples[i] = static_cast<float>(pcm[i]) / 32768.0f;
    return c;
}

// Checks the stream as fromOgg() does but keeps it encoded, so samples stays empty until decode()
// runs. Rate and channel count are known right away.
std::shared_ptr<AudioClip> AudioClip::encodedOgg(std::string b, std::vector<std::string>& errors) {
    stb_vorbis_info info{};
    unsigned frames = 0;
    stb_vorbis* v = openOgg(b, errors, info, frames);
    if (!v) return nullptr;
    // The decoder reads straight from b's memory, so it has to be closed before the bytes are
    // moved away.
    stb_vorbis_close(v);
    auto c = std::make_shared<AudioClip>();
    c->sampleRate = static_cast<int>(info.sample_rate);
    c->channels = info.channels;
    c->pending_ = std::make_unique<Pending>();
    c->pending_->bytes = std::move(b);
    // Kept so that decode() can supply silence of the promised length if decoding fails.
    c->pending_->frames = frames;
    return c;
}

// Fills samples from the pending bytes; a clip with nothing pending returns true at once. pending_
// is given up whatever the outcome, so after a failure a further call returns true and leaves the
// silence in place.
bool AudioClip::decode(std::string* why) {
    if (!pending_) return true;
    const std::unique_ptr<Pending> p = std::move(pending_);
    std::vector<std::string> errors;
    auto full = fromOgg(p->bytes, errors);
    if (!full) {
        if (why) *why = errors.empty() ? "ogg: cannot be decoded" : errors.front();
        // Stands in silence of the expected length, so the clip keeps its duration although it
        // cannot be heard.
        samples.assign(p->frames * static_cast<size_t>(channels), 0.0f);
        return false;
    }
    samples = std::move(full->samples);
    // The fade scales samples, so it had to wait until they were there.
    fadeEnds(p->fade);
    return true;
}

void AudioClip::fadeEnds(double seconds) {
    // Short ramps at both ends keep synthesised tones from clicking.
    const size_t n_frames = frames(), ch = static_cast<size_t>(channels);
    // Half the clip at most, so the two ramps cannot overlap: 100 frames with a fade worth 80 get
    // ramps of 50. When n is 0 the loop is skipped, and with it the division by n.
    size_t n = std::min(n_frames / 2, static_cast<size_t>(seconds * sampleRate));
    for (size_t i = 0; i < n; ++i) {
        // Runs from 0 to just below 1: for n = 4 the gains are 0, 0.25, 0.5 and 0.75, mirrored at
        // the end, so the first and last frames become silent.
        float g = static_cast<float>(i) / static_cast<float>(n);
        for (size_t c = 0; c < ch; ++c) {
            samples[i * ch + c] *= g;
            samples[(n_frames - 1 - i) * ch + c] *= g;
        }
    }
}

// Builds the clip a sound document describes. Unknown keys do not stop the reading, but a single
// message added here is enough for a null result.
std::shared_ptr<AudioClip> AudioClip::fromJson(const nlohmann::json& j, Assets* assets,
                                               std::vector<std::string>& errors) {
    size_t before = errors.size();
    if (!j.is_object()) {
        errors.push_back(": expected an object with \"wav\", \"ogg\" or \"tone\"");
        return nullptr;
    }
    for (auto& [k, v] : j.items())
        if (k != "wav" && k != "ogg" && k != "tone" && k != "length" && k != "fade")
            errors.push_back("/" + k + ": unknown key (expected wav, ogg, tone, length or fade)");
    std::shared_ptr<AudioClip> clip;
    // "wav" wins when both file keys are present, and either of them wins over "tone".
    const auto w = j.find("wav") != j.end() ? j.find("wav") : j.find("ogg");
    if (w != j.end()) {
        const std::string key = w.key();
        // The name is appended to "sounds/" for the read below, so it must be a plain file name
        // and not a path.
        if (!w->is_string() || !Assets::isPlainName(w->get<std::string>())) {
            errors.push_back("/" + key + ": expected a plain file name in the sounds folder");
            return nullptr;
        }
        if (!assets) {
            errors.push_back("/" + key + ": no asset folder to read from");
            return nullptr;
        }
        std::string err;
        auto bytes = assets->readFile("sounds/" + w->get<std::string>(), err);
        if (!bytes) {
            errors.push_back("/" + key + ": " + err);
            return nullptr;
        }
        // Gathered separately so the key can be put in front, e.g. "/wav: wav: no data chunk".
        std::vector<std::string> fileErrors;
        clip = key == "wav" ? fromWav(*bytes, fileErrors) : encodedOgg(std::move(*bytes), fileErrors);
        for (auto& e : fileErrors) errors.push_back("/" + key + ": " + e);
    } else if (auto t = j.find("tone"); t != j.end()) {
        if (!t->is_object()) {
            errors.push_back("/tone: expected an object with \"frequency\" and \"waveform\"");
            return nullptr;
        }
        float freq = 440, vol = 0.5f, len = 0.2f;
        std::string wave = "sine";
        for (auto& [k, v] : t->items()) {
            // The branches with valid values come first, so a known key that gets past them must
            // have a bad value. That is why the later branches test the name alone.
            if (k == "frequency" && v.is_number() && v.get<double>() >= 0 && v.get<double>() <= 20000)
                freq = v.get<float>();
            else if (k == "volume" && v.is_number() && v.get<double>() >= 0 && v.get<double>() <= 1)
                vol = v.get<float>();
            else if (k == "waveform" && v.is_string() && (v == "sine" || v == "square" || v == "saw" || v == "noise"))
                wave = v.get<std::string>();
            else if (k == "frequency") errors.push_back("/tone/frequency: expected a number from 0 to 20000");
            else if (k == "volume") errors.push_back("/tone/volume: expected a number from 0 to 1");
            else if (k == "waveform")
                errors.push_back("/tone/waveform: expected \"sine\", \"square\", \"saw\" or \"noise\"");
            else errors.push_back("/tone/" + k + ": unknown key (expected frequency, waveform or volume)");
        }
        // Matters to tones only; a file brings its own length.
        if (auto l = j.find("length"); l != j.end()) {
            if (!l->is_number() || l->get<double>() <= 0 || l->get<double>() > kMaxSeconds)
                errors.push_back("/length: expected seconds, more than 0 and at most 60");
            else len = l->get<float>();
        }
        // Skipped after an earlier mistake, unknown top-level keys included; clip then stays null
        // and the fade below is passed over.
        if (errors.size() == before) clip = tone("", len, freq, wave, vol);
    } else {
        errors.push_back(": expected \"wav\", \"ogg\" or \"tone\"");
        return nullptr;
    }
    if (auto f = j.find("fade"); f != j.end() && clip) {
        if (!f->is_number() || f->get<double>() < 0) errors.push_back("/fade: expected seconds, 0 or more");
        else if (clip->pending_) clip->pending_->fade = f->get<double>();
        else clip->fadeEnds(f->get<double>());
    }
    return errors.size() == before ? clip : nullptr;
}

// Registers the loader for the "sounds" folder. It takes the variant that receives Assets, because
// fromJson() has to read the audio file a document names.
MS_ASSET_KIND(AudioClip) {
    Assets::registerKind(AudioClip::kKind, "sounds",
                         [](const nlohmann::json& doc, const std::string&, Assets& assets,
                            std::vector<std::string>& errors) -> std::shared_ptr<Asset> {
                             return AudioClip::fromJson(doc, &assets, errors);
                         });
}

}  // namespace ms
