#pragma once
// What the two story sequences share: their shots, durations and dialogue lines, the footer bar
// the lines are written into, and the load of the level that follows them.
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class StoryCutscene : public ms::Behaviour {
public:
    std::vector<ms::Ref<ms::GameObject>> cutscene;
    std::vector<float> time;
    std::vector<std::string> cutscenedialogue;
    ms::Ref<ms::Text> cutscenetext;
    ms::Ref<ms::GameObject> footerbar;
    ms::Ref<ms::GameObject> loadingbar;
    std::shared_ptr<ms::AsyncOperation> asyncLevelLoad;
    ms::Ref<ms::Image> LoadingFiller;

protected:
    void fixedUpdate() override;

    // Shows shot i alone with its line, then waits its duration.
    ms::WaitSeconds playShot(int i);
    void hideAllShots();
    // Shows the loading overlay and starts loading the level. A load already under way is not
    // started again: the level replaces this scene exactly once, however the story ends.
    void loadLevel();

public:
    // The shared fields, registered on each sequencer type.
    template <class T> static void reflectStory(ms::TypeBuilder<T>& t) {
        auto own = [](auto StoryCutscene::*m) -> std::remove_reference_t<decltype(std::declval<T&>().*m)> T::* {
            return m;
        };
        t.field("cutscene", own(&StoryCutscene::cutscene));
        t.field("time", own(&StoryCutscene::time));
        t.field("cutscenedialogue", own(&StoryCutscene::cutscenedialogue));
        t.field("cutscenetext", own(&StoryCutscene::cutscenetext));
        t.field("footerbar", own(&StoryCutscene::footerbar));
        t.field("loadingbar", own(&StoryCutscene::loadingbar));
        t.field("LoadingFiller", own(&StoryCutscene::LoadingFiller));
    }
};
