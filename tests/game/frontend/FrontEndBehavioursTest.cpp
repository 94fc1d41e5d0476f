// The small front-end behaviours on objects of their own: the progress-bar loader, the sound
// switch and the sources exempt from it, the start-up sound flag and the level carousel.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "game/frontend/AudioSettings.h"
#include "game/frontend/SceneFlow.h"
#include "game/frontend/ScrollerHandler.h"
#include "tests/ui/UiFixture.h"

namespace {

// Objects are made inactive and woken once their fields are set, as a scene file's would be.
ms::GameObject* dormant(mstest::UiScreen& s, const std::string& name, ms::Transform* parent = nullptr) {
    auto* go = s.engine.createObject(name, parent);
    go->setActive(false);
    return go;
}

// Gives each test an empty settings store in memory and takes it away afterwards, so a stored mute
// or flag can't reach the next test. Within a test the store outlives the screens, which the
// remembering switch relies on.
struct FrontEnd : ::testing::Test {
    void SetUp() override { ms::SettingsStore::install(ms::SettingsStore::inMemory()); }
    void TearDown() override { ms::SettingsStore::install(nullptr); }
    ms::SettingsStore& store() { return ms::SettingsStore::current(); }
};

TEST_F(FrontEnd, TheLoadingBarLoadsTheNextSceneOnItsHundredthFrameAndNeverWhileFrozen) {
    // The second pass freezes time, so the bar must never fill.
    for (float scale : {1.0f, 0.0f}) {
        SCOPED_TRACE(scale);
        mstest::UiScreen s;
        ms::Slider* bar = nullptr;
        // The callback runs when the scene loads, so bar stays null until then; hence the check
        // after the first frame.
        s.engine.registerScene("Loader", 0, [&](ms::Scene&) {
            auto* go = ms::engine().createObject("Loading");
            bar = go->addComponent<ms::Slider>();
            go->addComponent<LoadingScene>()->loading = bar;
            return true;
        });
        s.engine.registerScene("Next", 1, [](ms::Scene&) { return true; });
        s.engine.loadScene("Loader");
        s.frame();
        ASSERT_TRUE(bar);
        s.engine.setTimeScale(scale);
        // the loader sets the time scale to 1 once, when it appears; a pause after that holds it
        int frames = 1;
        // Counting starts at 1 for the frame already run above. The cap of 300 ends the frozen
        // pass, where the scene never changes, and is far beyond the 101 frames the other pass
        // needs.
        while (s.engine.activeScene()->name() == "Loader" && frames < 300) {
            s.frame();
            ++frames;
        }
        if (scale > 0) {
            EXPECT_EQ(frames, 101) << "the 100th frame of the bar asks, the next frame loads";
        } else EXPECT_EQ(s.engine.activeScene()->name(), "Loader");
    }
}

TEST_F(FrontEnd, MutingSilencesEverySourceButTheExemptOnes) {
    mstest::UiScreen s;
    auto source = [&](const std::string& name, ms::Transform* parent = nullptr) {
        auto* go = dormant(s, name, parent);
        auto* src = go->addComponent<ms::AudioSource>();
        // Source objects are woken straight away, so this has to be off before setActive.
        src->playOnAwake = false;
        go->setActive(true);
        return src;
    };
    ms::AudioSource* music = source("Music");
    ms::AudioSource* ignored = source("Ignored");
    auto* holder = dormant(s, "Holder");
    ms::AudioSource* child = source("Child", holder->transform());
    // Two ways to be exempt are tried: this component covers the source on a child object, while
    // the one below covers the sources in its list.
    holder->addComponent<OverRideAudioListener>();
    auto* ignore = dormant(s, "Ignore");
    ignore->addComponent<IgnoreAudioListener>()->ignorelistner = {ignored};
    auto* on = s.engine.createObject("On");
    auto* off = s.engine.createObject("Off");
    auto* toggleObject = dormant(s, "Toggle");
    auto* toggle = toggleObject->addComponent<AudioOnOff>();
    toggle->soundOn = on;
    toggle->soundOff = off;
    // Woken only now, when the child source, the list and the switch's two objects are all in
    // place.
    for (auto* go : {holder, ignore, toggleObject}) go->setActive(true);
    s.frame();
    EXPECT_FALSE(off->activeSelf()) << "the switch starts on";

    toggle->SoundMethod();
    EXPECT_TRUE(toggle->muted);
    EXPECT_TRUE(off->activeSelf());
    EXPECT_FALSE(on->activeSelf());
    EXPECT_EQ(music->effectiveVolume(), 0.f);
    EXPECT_EQ(ignored->effectiveVolume(), 1.f);
    EXPECT_EQ(child->effectiveVolume(), 1.f);
    // The fallback of -1 comes back only if the key was never written, as muting itself would have
    // stored something.
    EXPECT_EQ(store().getInt(AudioOnOff::kStoredKey, -1), -1) << "only a remembering switch stores";

    toggle->SoundMethod();
    EXPECT_FALSE(toggle->muted);
    EXPECT_EQ(music->effectiveVolume(), 1.f);
}

TEST_F(FrontEnd, ARememberingSwitchComesBackMutedAndHoldsAgainstOthers) {
    auto make = [](mstest::UiScreen& s) {
        auto* go = dormant(s, "Toggle");
        auto* t = go->addComponent<AudioOnOff>();
        t->remember = true;
        go->setActive(true);
        s.frame();
        return t;
    };
    {
        // This screen is destroyed at the end of the block, so the settings store is all that
        // carries the mute over to the second one.
        mstest::UiScreen s;
        make(s)->SoundMethod();
    }
    mstest::UiScreen s;
    auto* t = make(s);
    EXPECT_TRUE(t->muted);
    EXPECT_EQ(ms::AudioListener::volume(), 0.f);
    ms::AudioListener::setVolume(1);  // a resumed level, a menu coming up
    // One frame is enough for the switch to push the volume back to 0, so it enforces the mute
    // continually and not just when toggled.
    s.frame();
    EXPECT_EQ(ms::AudioListener::volume(), 0.f);
}

TEST_F(FrontEnd, TheStartUpSoundPlaysOnlyWhenItsFlagIsOne) {
    // The value -1 leaves the key unwritten and must come first, since the store lasts through the
    // loop. The value 2 shows that the flag has to equal 1, not merely differ from 0.
    for (int flag : {-1, 0, 2, 1}) {
        SCOPED_TRACE(flag);
        if (flag >= 0) store().setInt("SFXPlayerActive", flag);
        mstest::UiScreen s;
        auto* go = dormant(s, "Sfx");
        auto* src = go->addComponent<ms::AudioSource>();
        // Leaves SfxCheck as the only thing that can start the sound when the object wakes.
        src->playOnAwake = false;
        src->clip = ms::AudioClip::tone("beep", 1);
        go->addComponent<SfxCheck>();
        go->setActive(true);
        s.frame();
        EXPECT_EQ(src->isPlaying(), flag == 1);
    }
}

TEST_F(FrontEnd, TheCarouselLocksLaterLevelsAndGlidesToTheNearestButton) {
    mstest::UiScreen s;
    auto* view = s.widget("View", {400, 300}, {800, 200});
    auto* centre = s.widget("Centre", {400, 100}, {10, 10}, view);
    // the strip rests with button 0 on the centre; buttons sit 200 apart from there
    auto centred = [](ms::GameObject* go, ms::Vec2 at) {
        auto* rt = go->getComponent<ms::RectTransform>();
        // With both anchors at the parent's middle, anchoredPosition is simply the offset from
        // that middle.
        rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
        rt->anchoredPosition = at;
    };
    auto* strip = s.widget("Strip", {0, 0}, {2000, 200}, view);
    centred(strip, {0, 0});
    centred(centre, {0, 0});
    // Switched off before the handler is added, so the handler first wakes with its buttons and
    // locks filled in.
    strip->setActive(false);
    auto* handler = strip->addComponent<ScrollerHandler>();
    handler->panel = strip->getComponent<ms::RectTransform>();
    handler->centre = centre->getComponent<ms::RectTransform>();
    for (int i = 0; i < 4; ++i) {
        auto* b = s.widget("B" + std::to_string(i), {0, 0}, {150, 150}, strip);
        // Button i sits at 200 times i on the strip, so the strip has to move to -200 times i to
        // centre it: -400 for button 2.
        centred(b, {200.f * i, 0});
        handler->btn.push_back(b->addComponent<ms::Button>());
        auto* lock = s.engine.createObject("Lock", b->transform());
        lock->setActive(false);
        handler->locks.push_back(lock);
    }
    strip->setActive(true);
    s.frame();
    EXPECT_EQ(handler->btnDistance, 200);
    // This test stores no progress, so only the first level is open.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(handler->locks[i]->activeSelf(), i > 0) << i;

    // let go a little past the middle between buttons 1 and 2, nearer 2
    auto& x = handler->panel->anchoredPosition.x;
    // x is a reference into the panel, so this moves the strip itself. Button 1 is then 110 from
    // the centre and button 2 is 90, so button 2 wins.
    x = -310;
    s.frame();
    EXPECT_EQ(handler->minButtonNum, 2);
    // The distance left is 90, so the first step is 7.5 and x becomes -317.5.
    EXPECT_NEAR(x, -310 + (-400 + 310) * 5.0f / 60, 1e-3) << "a twelfth of the way each frame at 60 fps";
    // Each frame leaves eleven twelfths of the distance, so the strip only approaches -400; after
    // 200 frames the remainder is far below the tolerance.
    for (int i = 0; i < 200; ++i) s.frame();
    EXPECT_NEAR(x, -400, 0.5);
    handler->StartDrag();
    // Not a resting place for any button, as those lie at multiples of 200, so a glide would show
    // at once.
    x = -100;
    s.frame();
    EXPECT_EQ(x, -100) << "no glide while dragged";
}

}  // namespace
