// Level 1 as the autopilot plays it, heard through the recording backend: the music, the robot's
// gunfire and footsteps, and the explosions of what it destroys all reach the mix.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/Session.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioBackend.h"

namespace fs = std::filesystem;

TEST(LevelSound, GunfireExplosionsAndMusicAreHeardInLevelOne) {
    const fs::path dir = fs::temp_directory_path() / ("ms_level_sound_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    ms::app::SessionOptions o;
    o.assetsDir = MECHSHIFT_SOURCE_DIR "/assets";
    o.dataDir = (dir / "data").string();
    o.level = 1;
    o.seed = 7;
    o.autopilot = true;
    auto* rec = new ms::RecordingAudioBackend();
    {
        ms::app::Session session(o);
        std::vector<std::string> errors;
        ASSERT_TRUE(session.start(errors)) << (errors.empty() ? "" : errors.front());
        // Ownership passes to the audio system here. The raw pointer is good only while the
        // session lives, so each read of it stays inside this block.
        ms::AudioSystem::of(session.engine()).setBackend(std::unique_ptr<ms::AudioBackend>(rec));
        // At most 40 s of play, 2400 frames. The loop ends early once all four clips have been
        // heard, as how soon that happens depends on the fight.
        for (int i = 0; i < 40 * 60 && !session.finished(); ++i) {
            session.frame(1.0 / 60);
            const auto& l = rec->levels();
            if (l.count("explosion") && l.count("shot") && l.count("levelMusic") && l.count("footstep")) break;
        }
        const auto& levels = rec->levels();
        std::string heard;
        for (auto& [name, level] : levels) heard += " " + name;
        // Lists the clips that did reach the mix, which helps when one of the four is missing.
        SCOPED_TRACE("heard:" + heard + " in " + std::to_string(session.engine().frameCount()) + " frames");
        for (const char* clip : {"shot", "explosion", "levelMusic", "footstep"}) {
            ASSERT_TRUE(levels.count(clip)) << clip << " never played";
            // A clip may be started and still be inaudible, so its peak and the time it sounded
            // are checked besides its presence.
            EXPECT_GT(levels.at(clip).peak, 0.05f) << clip;
            EXPECT_GT(levels.at(clip).seconds, 0.01) << clip;
        }
        // The peak of the whole mix, not of one clip.
        EXPECT_GT(rec->peak(), 0.1f);
    }
    fs::remove_all(dir);
}
