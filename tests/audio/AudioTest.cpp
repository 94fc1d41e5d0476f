/*
 * Drives the audio code through a real engine and checks the voices it produces, the clips it
 * loads and the sound it mixes. Most playback tests build an AudioRig, start sources, run frames
 * of 1/60 second and then compare the volumes, pans or times of the voices in AudioSystem. The
 * clip tests work without an engine: they decode WAV bytes built here, or read a temporary folder
 * or the shipped assets, and expect null plus an error for broken input. The recording test swaps
 * in its own backend, which has to happen before anything plays.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Modules.h"

namespace {

// An engine with the presentation modules, plus a log of volume events. The event listener
// captures this, so a rig must stay where it was built and not be copied or moved.
struct AudioRig {
    ms::Engine engine;
    ms::AudioSystem* audio = nullptr;
    std::vector<float> volumeEvents;
    AudioRig() {
        // The modules go in before the lookup below, which is where the AudioSystem pointer comes
        // from. The engine owns that system, so the pointer is good only as long as the rig.
        ms::addPresentationModules(engine);
        audio = engine.module<ms::AudioSystem>();
        engine.events().addListener([this](const nlohmann::json& j) {
            // Events without a type are skipped. A volume event without a value is logged as -1,
            // which no expected list contains, so it shows up as a mismatch.
            if (j.value("type", "") == "volume") volumeEvents.push_back(j.value("value", -1.0f));
        });
    }
    // Makes a source on its own new object. Clearing playOnAwake leaves the start of the sound to
    // the test, which can then change loop, mute or position first.
    ms::AudioSource* source(const char* name, float volume, bool exempt, std::shared_ptr<ms::AudioClip> clip) {
        auto* s = engine.createObject(name)->addComponent<ms::AudioSource>();
        s->clip = std::move(clip);
        s->playOnAwake = false;
        s->setVolume(volume);
        s->ignoreListenerVolume = exempt;
        return s;
    }
    // Gives the volume of the source's main voice and passes over its one-shots, which have their
    // own level. With no such voice it returns -1, outside the volume range, so a lost voice can't
    // be mistaken for a silent one.
    float volumeOf(const ms::AudioSource* s) const {
        for (auto& v : audio->voices())
            if (v.source == s->id() && !v.oneShot) return v.volume;
        return -1;
    }
};

TEST(AudioListenerVolume, ScalesEverySourceExceptExemptOnes) {
    AudioRig r;
    auto music = r.source("Music", 0.8f, false, ms::AudioClip::tone("music", 5));
    auto win = r.source("WinSound", 0.6f, true, ms::AudioClip::tone("win", 5));
    music->play();
    win->play();
    EXPECT_FLOAT_EQ(r.volumeOf(music), 0.8f);

    ms::AudioListener::setVolume(0);
    EXPECT_FLOAT_EQ(r.volumeOf(music), 0);
    EXPECT_FLOAT_EQ(r.volumeOf(win), 0.6f);
    EXPECT_FLOAT_EQ(music->effectiveVolume(), 0);
    // Sources started while the listener is silent are silent too, unless exempt.
    music->playOneShot(ms::AudioClip::tone("click", 0.1f), 0.5f);
    // The one-shot began while the listener was at 0 but still exists as a voice, which is what
    // lets it become audible once the listener is raised.
    EXPECT_FLOAT_EQ(r.audio->voicesOf("click").at(0)->volume, 0);

    ms::AudioListener::setVolume(0);  // no change: no event
    ms::AudioListener::setVolume(0.5f);
    // No frame runs between the change and the check, so setVolume has to reach playing voices at
    // once. The music gives 0.8 * 0.5 = 0.4, and the click also carries its one-shot scale: 0.8 *
    // 0.5 * 0.5 = 0.2.
    EXPECT_FLOAT_EQ(r.volumeOf(music), 0.4f);
    EXPECT_FLOAT_EQ(r.audio->voicesOf("click").at(0)->volume, 0.2f);
    // Values above 1 are clamped to 1, and NaN is ignored and leaves the volume as it was.
    ms::AudioListener::setVolume(7);
    EXPECT_EQ(ms::AudioListener::volume(), 1);
    ms::AudioListener::setVolume(std::nanf(""));
    EXPECT_EQ(ms::AudioListener::volume(), 1);
    // Five calls give three events: the repeated 0 and the NaN changed nothing, and the 7 is
    // reported as the clamped 1.
    EXPECT_EQ(r.volumeEvents, (std::vector<float>{0, 0.5f, 1}));

    // mute is a plain field, so setting it notifies nobody; the frame that follows carries it to
    // the voice.
    music->mute = true;
    r.engine.runFrame(1.0 / 60);
    EXPECT_FLOAT_EQ(r.volumeOf(music), 0);
}

TEST(AudioSource, SoundsEndOnRealTimeLoopOrStopWithTheirSource) {
    AudioRig r;
    auto clip = ms::AudioClip::tone("beep", 0.5f);
    auto once = r.source("Once", 1, false, clip);
    auto looped = r.source("Looped", 1, false, clip);
    looped->loop = true;
    once->play();
    looped->play();
    r.engine.setTimeScale(0);  // sounds keep playing while the game is paused
    // 40 frames make about 0.667 s, longer than the 0.5 s clip. The single play has ended by then,
    // and the loop has wrapped once and stands at about 0.167 s.
    for (int i = 0; i < 40; ++i) r.engine.runFrame(1.0 / 60);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_NEAR(looped->playbackTime(), 40.0f / 60 - 0.5f, 1e-3f);

    // Deactivating the object drops the voice immediately, without waiting for a frame.
    looped->gameObject()->setActive(false);
    EXPECT_FALSE(looped->isPlaying());
    EXPECT_TRUE(r.audio->voices().empty());
    looped->play();  // inactive: plays nothing
    EXPECT_TRUE(r.audio->voices().empty());
}

// A source's voices keep following its volume however many of them came and went, and a
// source whose sounds all ended is followed again once it plays.
TEST(AudioSource, VoicesFollowTheirSourceAsTheyComeAndGo) {
    AudioRig r;
    auto* gun = r.source("Gun", 1, false, ms::AudioClip::tone("hum", 5));
    auto* other = r.source("Other", 1, false, ms::AudioClip::tone("other", 5));
    auto shot = ms::AudioClip::tone("shot", 0.05f);
    gun->play();
    gun->playOneShot(shot);
    gun->playOneShot(shot);
    other->playOneShot(shot);
    // Six frames are 0.1 s, twice the length of a shot. The hum is the one voice left, and the
    // other source now has none at all.
    for (int i = 0; i < 6; ++i) r.engine.runFrame(1.0 / 60);  // the shots end
    ASSERT_EQ(r.audio->voices().size(), 1u);
    gun->setVolume(0.25f);
    EXPECT_FLOAT_EQ(r.volumeOf(gun), 0.25f);
    // Stopping and playing again replaces the voice, so the mute that follows has to reach the new
    // one and not the one that was dropped.
    gun->stop();
    gun->play();
    gun->mute = true;
    r.engine.runFrame(1.0 / 60);
    EXPECT_FLOAT_EQ(r.volumeOf(gun), 0);
    other->clip = ms::AudioClip::tone("other", 5);
    // This source had run out of voices when its shot ended. Its volume must reach the new voice,
    // so it has to be picked up again on play.
    other->play();
    other->setVolume(0.5f);
    EXPECT_FLOAT_EQ(r.volumeOf(other), 0.5f);
}

TEST(AudioSource, PlayOnAwakeAndFieldsByName) {
    AudioRig r;
    auto* go = r.engine.createObject("Ambience");
    // The object is switched off before the component is added, so nothing can start early and the
    // later activation is what triggers playOnAwake, which is left at its default.
    go->setActive(false);
    auto* s = go->addComponent<ms::AudioSource>();
    s->clip = ms::AudioClip::tone("wind", 2);
    // Setting fields by name keeps to the same ranges as the getters report: volume 3 ends up as 1
    // and pitch -9 as -3.
    ms::setField(*s, "volume", ms::Value(3.0f));
    EXPECT_EQ(s->volume(), 1);
    ms::setField(*s, "pitch", ms::Value(-9.0f));
    EXPECT_EQ(s->pitch(), -3);
    EXPECT_FALSE(s->isPlaying());
    go->setActive(true);
    EXPECT_TRUE(s->isPlaying());
}

// Builds a 16-bit PCM WAV file in memory. The values are interleaved, so a stereo frame takes two
// entries: four values in two channels make two frames.
std::string wav16(const std::vector<int16_t>& frames, int channels, int rate) {
    // WAV numbers are little-endian, so the lowest byte goes first. Shifting the bytes out by hand
    // gives the same file whatever the byte order of the machine.
    auto u32 = [](uint32_t v) {
        std::string s(4, '\0');
        for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
        return s;
    };
    auto u16 = [](uint16_t v) {
        std::string s(2, '\0');
        s[0] = static_cast<char>(v);
        s[1] = static_cast<char>(v >> 8);
        return s;
    };
    std::string data;
    for (int16_t f : frames) data += u16(static_cast<uint16_t>(f));
    // The 16 bytes of the fmt chunk, in fixed order: format 1 for PCM, channels, sample rate,
    // bytes per second, bytes per frame and bits per sample. The factor 2 is the size of one
    // sample.
    std::string fmt = u16(1) + u16(static_cast<uint16_t>(channels)) + u32(static_cast<uint32_t>(rate)) +
                      u32(static_cast<uint32_t>(rate * channels * 2)) + u16(static_cast<uint16_t>(channels * 2)) +
                      u16(16);
    std::string body =
        "WAVE" + std::string("fmt ") + u32(16) + fmt + "data" + u32(static_cast<uint32_t>(data.size())) + data;
    // The RIFF size leaves out its own 8-byte header. Three mono samples give 6 data bytes, a size
    // field of 42 and a file of 50 bytes.
    return "RIFF" + u32(static_cast<uint32_t>(body.size())) + body;
}

TEST(AudioClipWav, ReadsPcmAndRefusesBrokenFiles) {
    std::vector<std::string> errors;
    auto c = ms::AudioClip::fromWav(wav16({16384, -16384, 32767, 32767}, 2, 8000), errors);
    // The message is evaluated only when the assertion fails, so errors.at(0) isn't called on the
    // empty list of a good load.
    ASSERT_TRUE(c) << errors.at(0);
    ASSERT_EQ(c->channels, 2);  // stereo keeps its sides
    ASSERT_EQ(c->frames(), 2u);
    // Samples are scaled by about 1/32768, so 16384 reads as 0.5. The top value 32767 falls just
    // short of 1, hence the wider tolerance two lines below.
    EXPECT_NEAR(c->sample(0, 0), 0.5f, 1e-4f);
    EXPECT_NEAR(c->sample(0, 1), -0.5f, 1e-4f);
    EXPECT_NEAR(c->sample(1, 1), 1, 1e-3f);
    EXPECT_NEAR(c->length(), 2.0f / 8000, 1e-7f);
    auto mono = ms::AudioClip::fromWav(wav16({16384, -16384}, 1, 8000), errors);
    ASSERT_TRUE(mono);
    EXPECT_EQ(mono->sample(1, 0), mono->sample(1, 1));  // one channel serves both sides

    std::string good = wav16({1, 2, 3}, 1, 8000);
    std::string truncated = good.substr(0, good.size() - 2);  // data chunk claims more than is there
    std::string notWav = "RIFF....AVI LIST";
    for (auto* bad : {&truncated, &notWav}) {
        // Errors are added to the list, so it is emptied first; the count of one then belongs to
        // this file alone.
        errors.clear();
        EXPECT_EQ(ms::AudioClip::fromWav(*bad, errors), nullptr);
        EXPECT_EQ(errors.size(), 1u);
    }
}

}  // namespace

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/scene/Assets.h"

namespace {

TEST(AudioClipFile, ToneAndWavThroughTheAssetsFolder) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folders.
    fs::path root = fs::temp_directory_path() / ("animui_sounds_" + std::to_string(::getpid()));
    fs::create_directories(root / "sounds");
    auto put = [&](const std::string& rel, const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement, before anything reads it.
        std::ofstream(root / rel, std::ios::binary) << text;
    };
    put("sounds/beep.json", R"({"tone": {"frequency": 440}, "length": 0.25, "fade": 0.01})");
    put("sounds/hit.wav", wav16({100, 200, 300, 400}, 1, 8000));
    // The clip's name comes from the JSON file, and the wav path inside it is relative to the
    // sounds folder.
    put("sounds/hit.json", R"({"wav": "hit.wav"})");
    put("sounds/escape.json", R"({"wav": "../secret.wav"})");
    put("sounds/loud.json", R"({"tone": {"volume": 3}})");
    ms::Assets assets(root.string());
    std::vector<std::string> errors;
    auto beep = assets.get<ms::AudioClip>("beep", &errors);
    ASSERT_TRUE(beep);
    EXPECT_NEAR(beep->length(), 0.25f, 1e-4f);
    EXPECT_EQ(beep->name(), "beep");
    auto hit = assets.get<ms::AudioClip>("hit", &errors);
    ASSERT_TRUE(hit) << errors.at(0);
    EXPECT_EQ(hit->samples.size(), 4u);
    // One description points above the sounds folder, one asks for a volume of 3 and one has no
    // file. Each must give null and leave a reason behind.
    for (const char* bad : {"escape", "loud", "missing"}) {
        errors.clear();
        EXPECT_EQ(assets.get<ms::AudioClip>(bad, &errors), nullptr) << bad;
        EXPECT_FALSE(errors.empty());
    }
    fs::remove_all(root);
}

// The music as shipped: Ogg Vorbis read through the assets folder, and broken streams refused.
TEST(AudioClipOgg, DecodesTheMusicAndRefusesBrokenStreams) {
    ms::Assets assets(MECHSHIFT_SOURCE_DIR "/assets");
    std::vector<std::string> errors;
    auto music = assets.get<ms::AudioClip>("menuMusic", &errors);
    ASSERT_TRUE(music) << (errors.empty() ? "" : errors.front());
    EXPECT_EQ(music->channels, 2);
    EXPECT_EQ(music->sampleRate, 44100);
    EXPECT_GE(music->length(), 90.f);
    // Read, not decoded, until something plays it; its length is the stream's all the same.
    EXPECT_FALSE(music->decoded());
    // Taken before decoding starts, to be compared below with the length of the decoded samples.
    const float length = music->length();
    // Frame 882000 is 20 seconds in, well inside the 90 seconds checked above. Reading a sample is
    // what makes the clip decode itself.
    EXPECT_NE(music->sample(44100 * 20, 0), music->sample(44100 * 20, 1));  // really two sides
    EXPECT_TRUE(music->decoded());
    EXPECT_FLOAT_EQ(music->length(), length);

    std::string err;
    auto bytes = assets.readFile("sounds/menuMusic.ogg", err);
    ASSERT_TRUE(bytes) << err;
    struct Case {
        const char* what;
        std::string data;
    };
    for (const Case& c : {Case{"empty", ""}, Case{"not ogg", "RIFF....WAVEfmt "},
                          Case{"headers cut", bytes->substr(0, 200)}, Case{"bytes flipped", [&] {
                                                                               // Works on a copy, because the intact bytes are
                                                                               // needed again for the half-length stream. Inverting
                                                                               // the first 4000 bytes destroys the OggS mark at the
                                                                               // start and leaves the rest of the stream whole.
                                                                               std::string b = *bytes;
                                                                               for (size_t i = 0; i < 4000; ++i)
                                                                                   b[i] = static_cast<char>(~b[i]);
                                                                               return b;
                                                                           }()}}) {
        errors.clear();
        EXPECT_EQ(ms::AudioClip::fromOgg(c.data, errors), nullptr) << c.what;
        EXPECT_EQ(errors.size(), 1u) << c.what;
    }
    // A stream cut in the middle keeps what it holds.
    errors.clear();
    auto half = ms::AudioClip::fromOgg(bytes->substr(0, bytes->size() / 2), errors);
    // Both outcomes are accepted: a clip clearly shorter than the full one, or a refusal with a
    // single error.
    if (half) {
        EXPECT_GT(half->length(), 10.f);
        EXPECT_LT(half->length(), music->length());
    } else {
        EXPECT_EQ(errors.size(), 1u);
    }
}

// Every clip the game loops runs on from its last sample into its first: the step across the
// seam is no bigger than the steps the sound takes anyway.
TEST(AudioClipLoops, LoopedClipsJoinWithoutAClick) {
    ms::Assets assets(MECHSHIFT_SOURCE_DIR "/assets");
    for (const char* name : {"carEngine", "jetEngine", "laser", "menuMusic", "levelMusic", "nightMusic", "bossMusic"}) {
        std::vector<std::string> errors;
        auto clip = assets.get<ms::AudioClip>(name, &errors);
        ASSERT_TRUE(clip) << name;
        const size_t n = clip->frames();
        // Channels are judged one by one, since a jump on one side would be heard even if the
        // other side joined well.
        for (int c = 0; c < clip->channels; ++c) {
            std::vector<float> steps;
            // Collects the size of each step between neighbouring samples. A clip needs at least
            // two frames, or the list stays empty and the index below has nothing to point at.
            for (size_t f = 1; f < n; ++f) steps.push_back(std::abs(clip->sample(f, c) - clip->sample(f - 1, c)));
            std::sort(steps.begin(), steps.end());
            // The step that 99.9 percent of the steps don't exceed, rather than the largest, so a
            // few stray jumps can't raise the limit. With 44100 steps this is index 44055, which
            // leaves 44 above it.
            const float typical = steps[steps.size() * 999 / 1000];
            // The floor of 0.02 keeps very quiet or smooth clips from failing over a seam too
            // small to matter.
            EXPECT_LE(std::abs(clip->sample(0, c) - clip->sample(n - 1, c)), std::max(typical, 0.02f))
                << name << " channel " << c;
        }
    }
}

TEST(AudioClipFile, ShippedSoundsLoad) {
    ms::Assets assets(MECHSHIFT_SOURCE_DIR "/assets");
    for (auto& name : assets.list(ms::AudioClip::kKind)) {
        std::vector<std::string> errors;
        auto clip = assets.get<ms::AudioClip>(name, &errors);
        EXPECT_TRUE(clip) << name << ": " << (errors.empty() ? "" : errors[0]);
        std::string why;
        // Loading may put decoding off, as the Ogg test shows, so a clip that loads can still hold
        // a bad stream. Decoding here brings that out.
        if (clip) { EXPECT_TRUE(clip->decode(&why)) << name << ": " << why; }
    }
}

}  // namespace

// The recording backend hears what a player would: each clip at its source's volume, for as long
// as it plays, silent while paused, and a loop on and on.
TEST(RecordingAudio, MixesWhatPlaysAtItsVolume) {
    AudioRig r;
    // The system takes ownership through the unique_ptr, and the raw pointer is kept just to read
    // the results. It stays valid because the backend isn't replaced again.
    auto* rec = new ms::RecordingAudioBackend();
    r.audio->setBackend(std::unique_ptr<ms::AudioBackend>(rec));
    // A square wave at level 1 sits at its full height, so the recorded peak equals the source's
    // volume.
    auto shot = r.source("Gun", 0.5f, false, ms::AudioClip::tone("shot", 0.1f, 440, "square", 1));
    auto music = r.source("Music", 0.25f, false, ms::AudioClip::tone("music", 0.05f, 220, "square", 1));
    music->loop = true;
    shot->play();
    music->play();
    for (int i = 0; i < 30; ++i) r.engine.runFrame(1.0 / 60);
    // A reference, not a copy, so the later reads see what further frames add. That is why the
    // seconds are copied into before further down.
    const auto& levels = rec->levels();
    ASSERT_TRUE(levels.count("shot") && levels.count("music"));
    EXPECT_NEAR(levels.at("shot").peak, 0.5f, 1e-3);
    EXPECT_NEAR(levels.at("shot").seconds, 0.1, 0.02);  // a one-shot sounds for its length
    EXPECT_NEAR(levels.at("music").peak, 0.25f, 1e-3);
    EXPECT_NEAR(levels.at("music").seconds, 0.5, 0.03);  // the loop went round ten times
    EXPECT_NEAR(rec->peak(), 0.75f, 1e-3);               // both at once
    music->pause();
    const double before = levels.at("music").seconds;
    for (int i = 0; i < 10; ++i) r.engine.runFrame(1.0 / 60);
    EXPECT_DOUBLE_EQ(levels.at("music").seconds, before);
    // 30 frames before the pause and 10 after it: silence is recorded too, so the sample count
    // follows the time run and not the sound heard.
    EXPECT_NEAR(rec->samples().size(), 40 / 60.0 * ms::RecordingAudioBackend::kRate, 2);
}

// A 3D source is quieter the farther it is from the main camera and panned to its side; a 2D one
// is the same everywhere.
TEST(SpatialAudio, DistanceAndSideShapeWorldSounds) {
    AudioRig r;
    auto* cam = r.engine.createObject("Main Camera");
    // The tag marks this as the main camera that distances are measured from. It keeps its
    // starting position, so the positions in the table serve as offsets from the camera.
    cam->setTag("MainCamera");
    cam->addComponent<ms::Camera>();
    struct Case {
        ms::Vec3 at;
        float blend;
        // The expected factor before the source's own volume of 0.5 is applied. The blend mixes 2D
        // and 3D: at 10 m the 3D gain is 0.2, so a blend of 0.5 gives 1 + (0.2 - 1) * 0.5 = 0.6,
        // and the pan is halved as well.
        float gain;
        float pan;
    };
    const Case cases[] = {
        {{0, 0, 1}, 1, 1, 0},      // within minDistance, straight ahead
        {{10, 0, 0}, 1, 0.2f, 1},  // 10 m to the right: minDistance / distance
        {{-10, 0, 0}, 1, 0.2f, -1}, {{10, 0, 0}, 0.5f, 0.6f, 0.5f}, {{0, 0, 500}, 1, 0, 0},  // past maxDistance
        {{10, 0, 0}, 0, 1, 0},                                                               // a 2D source
    };
    for (const Case& c : cases) {
        auto* s = r.source("Boom", 0.5f, false, ms::AudioClip::tone("boom", 5));
        s->spatialBlend = c.blend;
        // The position is set before play and no frame follows, so the voice must have the right
        // volume and pan from its very start.
        s->transform()->setPosition(c.at);
        s->play();
        ASSERT_EQ(r.audio->voicesOf("boom").size(), 1u);
        const ms::Voice& v = *r.audio->voicesOf("boom").front();
        EXPECT_NEAR(v.volume, 0.5f * c.gain, 1e-4) << c.at.x << "," << c.at.z << " blend " << c.blend;
        EXPECT_NEAR(v.pan, c.pan, 1e-4) << c.at.x << "," << c.at.z << " blend " << c.blend;
        // Takes the voice away along with its object, so the next case again finds exactly one
        // "boom". The reference v is dead from here on.
        r.engine.destroyImmediate(s->gameObject());
    }
}
