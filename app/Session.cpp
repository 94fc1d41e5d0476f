#include "app/Session.h"

#include <filesystem>
#include <iostream>

#include "app/Autopilot.h"
#include "app/ControlKeys.h"
#include "app/Modules.h"
#include "engine/scene/SceneFile.h"
#include "engine/input/Input.h"
#include "engine/services/Analytics.h"
#include "engine/input/VirtualInput.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/UISystem.h"

namespace ms::app {

Session::Session(SessionOptions opts) : opts_(std::move(opts)) {}

Session::~Session() {
    autopilot_.reset();
    script_.reset();
    keys_.reset();
    if (engine_ && resultListener_) engine_->events().removeListener(resultListener_);
    engine_.reset();
    assets_.reset();
}

bool Session::start(std::vector<std::string>& errors) {
    registerTypes();
    engine_ = std::make_unique<Engine>();
    Engine& e = *engine_;
    e.setVerboseLog(opts_.verbose);
    if (opts_.seed) e.random().seed(*opts_.seed);

    if (!opts_.eventsPath.empty() && !e.events().open(opts_.eventsPath)) {
        errors.push_back("mechshift: cannot write the event log '" + opts_.eventsPath + "'");
        return false;
    }

    // Settings: every write goes to the event log as it happens.
    std::string dataDir = opts_.dataDir.empty() ? defaultDataDir() : opts_.dataDir;
    SettingsStore::install(SettingsStore::open(dataDir));
    SettingsStore::current().setWriteListener([this](const std::string& key, const StoreValue& v) {
        nlohmann::json value = std::holds_alternative<int>(v) ? nlohmann::json(std::get<int>(v)) : nlohmann::json(std::get<float>(v));
        if (engine_) engine_->events().write("store", {{"key", key}, {"value", value}});
    });
    dataDir_ = dataDir;

    installModules(e, dataDir, opts_.headless);

    assets_ = std::make_unique<Assets>(opts_.assetsDir);
    if (!registerBuildScenes(e, *assets_, errors)) return false;

    if (opts_.script) {
        for (auto& [key, v] : opts_.script->store) {
            if (std::holds_alternative<int>(v)) SettingsStore::current().setInt(key, std::get<int>(v));
            else SettingsStore::current().setFloat(key, std::get<float>(v));
        }
    }

    std::string first;
    if (opts_.level) {
        SettingsStore::current().setInt("CurrentLevel", *opts_.level - 1);
        first = "GamePlay";
        // Going straight to a level stands for the way there, whose first screen starts analytics.
        if (Analytics* a = Analytics::instance()) a->start();
    } else if (opts_.scene) {
        first = *opts_.scene;
    } else {
        auto names = e.sceneNames();
        if (names.empty()) {
            errors.push_back("mechshift: the build list has no scenes");
            return false;
        }
        first = e.hasScene("Splash") ? "Splash" : names.front();
    }
    if (!e.hasScene(first)) {
        errors.push_back("mechshift: no scene named '" + first + "' in the build list");
        exitCode_ = 2;  // bad input, as from the command line or a script
        return false;
    }
    e.loadScene(first);

    resultListener_ = e.events().addListener([this](const nlohmann::json& line) {
        if (line.value("type", "") != "result" || outcome_) return;
        outcome_ = line.value("outcome", "");
        outcomeTime_ = line.value("t", 0.0);
    });

    wireInputs();
    if (opts_.script) script_ = std::make_unique<ScriptRunner>(e, opts_.script->steps, inputs_);
    if (opts_.autopilot) autopilot_ = std::make_unique<Autopilot>(e);
    return true;
}

void Session::frame(double dt) {
    Engine& e = *engine_;
    e.runFrame(dt);
    if (e.sceneFailed()) {
        failed_ = true;
        exitCode_ = 1;
        return;
    }
    for (const std::string& k : keysDown_) keys_->keyUp(k);
    keysDown_.clear();
    if (script_) script_->runDue(e.unscaledTime());
    if (autopilot_) autopilot_->frame();
}

void Session::wireInputs() {
    Engine& e = *engine_;
    inputs_.setAxis = [&e](const std::string& axis, float v) {
        VirtualInput::state().setAxis(axis, v);
        (void)e;
        return true;
    };
    inputs_.setButton = [](const std::string& button, bool down) {
        if (down) VirtualInput::press(button);
        else VirtualInput::release(button);
        return true;
    };
    keys_ = std::make_unique<ControlPresser>(e);
    inputs_.pressKey = [this, &e](const std::string& key) {
        if (!InputSystem::isKnownKey(key)) return false;
        InputSystem::of(e).pressKey(key);
        if (keys_->keyDown(key)) keysDown_.push_back(key);
        return true;
    };
    inputs_.click = [&e](const std::string& path, std::string& error) { return UISystem::of(e).click(path, error); };
}

bool Session::finished() const {
    if (failed_ || engine_->quitRequested()) return true;
    return autopilot_ && outcome_.has_value();
}

}  // namespace ms::app
