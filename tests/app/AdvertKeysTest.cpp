// Keys over a house advert in a window's session: over the pause screen Escape closes it and
// resumes play, any other key (and Escape on a menu) only closes it; a recording of that plays back
// the same.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "app/Session.h"
#include "engine/services/Ads.h"
#include "engine/ui/UISystem.h"

namespace {

namespace fs = std::filesystem;
using ms::app::Session;
using ms::app::SessionOptions;

TEST(AdvertKeys, EscapeThroughTheAdvertResumesAnotherKeyOnlyClosesItAndTheReplayAgrees) {
    // The process id keeps test processes that run side by side out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("ms_advert_keys_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    SessionOptions o;
    o.assetsDir = std::string(MECHSHIFT_SOURCE_DIR) + "/assets";
    o.dataDir = (dir / "data").string();
    o.level = 1;
    o.seed = 5;
    o.headless = false;  // as in the window: adverts wait for their close
    o.recordPath = (dir / "run.replay").string();
    ms::app::Script preset;
    ms::app::ScriptAds ads;
    // With no delay and a readiness of Always, the advert has nothing to wait for when the pause
    // asks for one.
    ads.initDelay = 0;
    ads.interstitial = static_cast<int>(ms::AdReadiness::Always);
    preset.ads = ads;
    o.script = preset;
    {
        // The session lives in a block of its own so that it has ended before the replay opens the
        // recording and the same data directory.
        Session s(o);
        std::vector<std::string> errors;
        ASSERT_TRUE(s.start(errors)) << (errors.empty() ? "" : errors.front());
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) s.frame(1.0 / 60);
        };
        // One key press takes three frames: one with the key down, two after its release for the
        // interface to react.
        auto tap = [&](const char* key) {
            s.keyEvent(key, true);
            frames(1);
            s.keyEvent(key, false);
            frames(2);
        };
        frames(3);
        tap("Return");  // the objective box's start button
        frames(5);
        auto* service = s.engine().module<ms::LocalAdService>();
        ASSERT_TRUE(service);
        tap("Escape");
        ASSERT_TRUE(service->overlayActive()) << "pausing put no advert up";
        // Paused behind the advert; the scale tells a resumed game from one where only the advert
        // went away.
        EXPECT_EQ(s.engine().timeScale(), 0);
        tap("Escape");
        EXPECT_FALSE(service->overlayActive());
        EXPECT_EQ(s.engine().timeScale(), 1) << "Escape did not resume through the advert";
        // A stretch of play between the two pauses, so the second Escape opens a new pause.
        frames(10);
        tap("Escape");
        ASSERT_TRUE(service->overlayActive());
        tap("Space");
        EXPECT_FALSE(service->overlayActive());
        EXPECT_EQ(s.engine().timeScale(), 0) << "a key other than Escape went on past the advert";
        tap("Escape");  // resumes, and time runs on to the replay's state checks
        frames(90);
    }
    SessionOptions r;
    // Only the folders and the recording are named. The level, seed and advert preset stay unset
    // here, so the replay has to take them from the recording.
    r.assetsDir = o.assetsDir;
    r.dataDir = o.dataDir;
    r.replayPath = o.recordPath;
    Session replay(r);
    std::vector<std::string> errors;
    ASSERT_TRUE(replay.start(errors)) << (errors.empty() ? "" : errors.front());
    // The recorded session ran 126 frames: 3 + 5 + 10 + 90, and six taps of 3. The limit of 2000
    // only keeps a replay that never finishes from hanging the test.
    for (int i = 0; i < 2000 && !replay.finished(); ++i) replay.frame(1.0 / 60);
    EXPECT_TRUE(replay.finishReplay()) << "the replay went another way";
    fs::remove_all(dir);
}

TEST(AdvertKeys, OnAMenuEscapeOnlyClosesTheAdvert) {
    const fs::path dir = fs::temp_directory_path() / ("ms_advert_menu_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    SessionOptions o;
    o.assetsDir = std::string(MECHSHIFT_SOURCE_DIR) + "/assets";
    o.dataDir = (dir / "data").string();
    o.scene = "LevelSelection";
    o.headless = false;
    ms::app::Script preset;
    // 1 is what the store holds once consent has been given, so the menu opens as for a returning
    // player.
    preset.store = {{"IsFirstTime", 1}};
    ms::app::ScriptAds ads;
    ads.initDelay = 0;
    ads.interstitial = static_cast<int>(ms::AdReadiness::Always);
    preset.ads = ads;
    o.script = preset;
    Session s(o);
    std::vector<std::string> errors;
    ASSERT_TRUE(s.start(errors)) << (errors.empty() ? "" : errors.front());
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) s.frame(1.0 / 60);
    };
    frames(3);
    std::string error;
    // Clicks by the button's path in the scene; on failure the error text says why.
    ASSERT_TRUE(ms::UISystem::of(s.engine()).click("MenuCanvas/MainmenuPanel/RobotsButton", error)) << error;
    frames(2);
    auto* service = s.engine().module<ms::LocalAdService>();
    // The pointer is tested first, as a session without the service would give null.
    ASSERT_TRUE(service && service->overlayActive()) << "the robot screen put no advert up";
    s.keyEvent("Escape", true);
    frames(1);
    s.keyEvent("Escape", false);
    frames(2);
    EXPECT_FALSE(service->overlayActive());
    ms::GameObject* robots = s.engine().activeScene()->findPath("MenuCanvas/RobotPanel");
    // The robot screen must still be showing: had the key reached the menu as well, it would have
    // gone back from this panel.
    EXPECT_TRUE(robots && robots->activeInHierarchy()) << "Escape went on past the advert and left the robot screen";
    fs::remove_all(dir);
}

}  // namespace
