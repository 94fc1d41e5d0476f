#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using namespace ms;

namespace {

// Writes a debug line for each thing it does, so the event log shows the frame of each.
class Pacer : public Behaviour {
public:
    void start() override {
        debugLog("start");
        invoke(&Pacer::Late, 0.05f);
        startRoutine(walk());
    }
    void update() override {
        if (Engine::current().frameCount() == 6) {
            debugLog("pause");
            Engine::current().setTimeScale(0);
        }
        if (Engine::current().frameCount() == 20) {
            debugLog("resume");
            Engine::current().setTimeScale(1);
        }
    }
    void Late() { debugLog("invoked"); }
    Routine walk() {
        debugLog("routine begins");
        co_await seconds(0.1f);
        debugLog("routine waited");
        co_await nextFrame();
        debugLog("routine next frame");
    }
};

}  // namespace

TEST(EventLog, DelaysAndPauseLandOnTheFramesTheFrameOrderGives) {
    Engine e;
    std::vector<nlohmann::json> lines;
    e.events().addListener([&](const nlohmann::json& l) { lines.push_back(l); });
    e.registerScene("Test", 0, [](Scene&) {
        Engine::current().createObject("pacer")->addComponent<Pacer>();
        return true;
    });
    e.loadScene("Test");
    for (int i = 0; i < 30; ++i) e.runFrame(0.02);

    auto frameOf = [&](const std::string& type, const std::string& key, const nlohmann::json& value) {
        for (auto& l : lines)
            if (l["type"] == type && l[key] == value) return l["frame"].get<int>();
        return -1;
    };
    EXPECT_EQ(frameOf("scene", "name", "Test"), 1);
    EXPECT_EQ(frameOf("log", "text", "start"), 1);  // the scene's objects start in the frame it loads
    EXPECT_EQ(frameOf("log", "text", "routine begins"), 1);
    EXPECT_EQ(frameOf("log", "text", "invoked"), 4);  // scheduled at 0.02 s for 0.05 s later: frame 4 is at 0.08 s
    EXPECT_EQ(frameOf("log", "text", "pause"), 6);
    EXPECT_EQ(frameOf("timescale", "value", 0.0), 6);
    EXPECT_EQ(frameOf("log", "text", "resume"), 20);
    // 0.1 s of game time: frames 2 to 6 count 0.1 s; the pause freezes frames 7 to 20.
    EXPECT_EQ(frameOf("log", "text", "routine waited"), 6);
    EXPECT_EQ(frameOf("log", "text", "routine next frame"), 7);
    for (auto& l : lines) { EXPECT_TRUE(l.contains("frame") && l.contains("t") && l.contains("type")) << l.dump(); }
}
