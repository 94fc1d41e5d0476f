#include "app/Session.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "app/Autopilot.h"
#include "app/ControlKeys.h"
#include "app/Modules.h"
#include "app/Replay.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"
#include "engine/nav/NavMeshBake.h"
#include "engine/nav/Navigation.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/BuildList.h"
#include "engine/scene/SceneFile.h"
#include "engine/services/Ads.h"
#include "engine/services/Analytics.h"
#include "engine/store/DataDirLock.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/UISystem.h"
#include "game/level/LevelTriggers.h"

namespace ms::app {

namespace {
// A script's choice of advert outcomes, laid over the run's ad configuration.
void applyAdChoices(Engine& e, const ScriptAds& a) {
    auto* ads = e.module<LocalAdService>();
    if (!ads) return;
    AdConfig c = ads->config();
    if (a.interstitial) c.interstitialReadiness = static_cast<AdReadiness>(*a.interstitial);
    if (a.rewarded) c.rewardedReadiness = static_cast<AdReadiness>(*a.rewarded);
    if (a.initDelay) c.initDelay = *a.initDelay;
    if (a.videoSeconds) c.rewardedVideoLength = *a.videoSeconds;
    if (a.closeAfter) c.autoCloseSeconds = *a.closeAfter;
    if (a.closeEarly) c.autoCloseEarly = *a.closeEarly;
    ads->setConfig(c);
}
// Tries the part file the recording is written through, then takes it away again.
bool canWriteRecording(const std::string& path, std::string& why) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        why = "it is a directory";
        return false;
    }
    const std::string part = path + ".part";
    ::unlink(part.c_str());
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlink(part.c_str());
    return true;
}
// A damaged bake costs time, not play: its levels build their meshes as if nothing were baked.
std::shared_ptr<const NavMeshBake> readBakedNavMeshes(const Assets& assets) {
    std::string err;
    auto dir = assets.resolve("navmesh", err);
    if (!dir) return nullptr;
    auto bake = std::make_shared<NavMeshBake>();
    std::vector<std::string> broken;
    bake->loadFolder(*dir, broken);
    for (auto& b : broken) std::cerr << "mechshift: " << b << "; its navigation meshes are built instead\n";
    return bake;
}
}  // namespace

Session::Session(SessionOptions opts, std::shared_ptr<SharedStart> shared)
    : opts_(std::move(opts)), shared_(std::move(shared)) {}

Session::~Session() {
    if (recorder_ && engine_ && !opts_.recordPath.empty()) {
        std::string error;
        if (!saveRecording(opts_.recordPath, error)) std::cerr << "mechshift: " << error << '\n';
    }
    autopilot_.reset();
    script_.reset();
    keys_.reset();
    if (engine_ && resultListener_) engine_->events().removeListener(resultListener_);
    engine_.reset();
    assets_.reset();
}

bool Session::start(std::vector<std::string>& errors) {
    registerTypes();
    if (!opts_.replayPath.empty() && !startReplay(errors)) return false;
    // A step that could never work stops the run before it starts.
    if (opts_.script) {
        for (const ScriptStep& s : opts_.script->steps) {
            std::string why;
            if (!ScriptRunner::check(s, why)) errors.push_back("mechshift: " + ScriptRunner::describe(s) + ": " + why);
        }
        if (!errors.empty()) {
            exitCode_ = 2;
            return false;
        }
    }
    engine_ = std::make_unique<Engine>();
    Engine& e = *engine_;
    e.setVerboseLog(opts_.verbose);
    // Seeded always, so that a recording keeps the seed the run really had.
    const uint64_t seed = opts_.seed.value_or(Random::kDefaultSeed);
    e.random().seed(seed);

    if (!opts_.eventsPath.empty() && !e.events().open(opts_.eventsPath)) {
        errors.push_back("mechshift: cannot write the event log '" + opts_.eventsPath + "'");
        return false;
    }

    std::string dataDir = opts_.dataDir.empty() ? defaultDataDir() : opts_.dataDir;
    // Two games on one directory would each write over the other's progress: the second stops.
    if (!replay_) {
        std::string why;
        dirLock_ = DataDirLock::acquire(dataDir, why);
        if (!dirLock_) {
            errors.push_back("mechshift: " + why);
            exitCode_ = 2;
            return false;
        }
    }
    // A replay never touches the player's progress: it plays on the settings it recorded.
    if (replay_) {
        std::vector<std::pair<std::string, StoreValue>> recorded;
        for (auto& [key, v] : replay_->header.store)
            recorded.emplace_back(
                key, std::holds_alternative<int>(v) ? StoreValue(std::get<int>(v)) : StoreValue(std::get<float>(v)));
        SettingsStore::install(SettingsStore::inMemory(recorded));
    } else if (shared_) {
        if (!shared_->store) shared_->store = SettingsStore::open(dataDir)->entries();
        SettingsStore::install(SettingsStore::inMemory(*shared_->store));
    } else {
        SettingsStore::install(SettingsStore::open(dataDir));
    }
    // A recording that could not be written is found now, not when the session ends.
    if (!opts_.recordPath.empty() && !replay_) {
        std::string why;
        if (!canWriteRecording(opts_.recordPath, why)) {
            errors.push_back("mechshift: cannot write the recording '" + opts_.recordPath + "': " + why);
            exitCode_ = 2;
            return false;
        }
    }
    ReplayHeader header;
    const bool record = (!opts_.recordPath.empty() || opts_.keepRecording) && !replay_;
    if (record) {
        header.build = buildId();
        header.seed = seed;
        header.fps = opts_.fps;
        header.window = !opts_.headless;
        header.scene = opts_.scene;
        header.level = opts_.level;
        header.store = SettingsStore::current().entries();
        if (opts_.script) {
            header.preset = opts_.script->store;
            header.ads = opts_.script->ads;
            for (auto& step : opts_.script->steps)
                if (step.kind == ScriptStep::Kind::Call || step.kind == ScriptStep::Kind::Probe ||
                    step.kind == ScriptStep::Kind::Set)
                    header.steps.push_back(step);
        }
    }
    // Settings: every write goes to the event log as it is made, with the transaction it belongs
    // to, and each transaction once it is committed.
    SettingsStore::current().setWriteListener([this](const std::string& key, const StoreValue& v) {
        nlohmann::json value =
            std::holds_alternative<int>(v) ? nlohmann::json(std::get<int>(v)) : nlohmann::json(std::get<float>(v));
        if (engine_)
            engine_->events().write("store",
                                    {{"key", key}, {"value", value}, {"txn", SettingsStore::current().transaction()}});
    });
    // (Whether it reached the disk is said on stderr, so that a replay, which saves nothing, logs
    // the same lines as the run it repeats.)
    SettingsStore::current().setCommitListener([this](uint64_t txn, bool) {
        if (engine_) engine_->events().write("commit", {{"txn", txn}});
    });
    dataDir_ = dataDir;

    installModules(e, dataDir, opts_.headless);
    if (!opts_.headless) {
        // As played in the window: its keys hold the held buttons too. A replay opens no
        // address, wherever it plays.
        RenderSystem::of(e).setHeadless(replay_ != nullptr);
        VirtualInput::state().mapKey("FireBullets", "Space");
        VirtualInput::state().mapKey("FireMissile", "F");
    }

    if (shared_ && !shared_->assets) shared_->assets = std::make_shared<Assets>(opts_.assetsDir);
    assets_ = shared_ ? shared_->assets : std::make_shared<Assets>(opts_.assetsDir);
    if (!registerBuildScenes(e, *assets_, errors)) return false;
    if (Navigation* nav = e.module<Navigation>(); nav && opts_.bakedNavMeshes) {
        if (!shared_) {
            nav->setBakedMeshes(readBakedNavMeshes(*assets_));
        } else {
            if (!shared_->bakeRead) shared_->bakedNavMeshes = readBakedNavMeshes(*assets_);
            shared_->bakeRead = true;
            nav->setBakedMeshes(shared_->bakedNavMeshes);
        }
    }

    if (opts_.script && opts_.script->ads) applyAdChoices(e, *opts_.script->ads);
    if (opts_.script) {
        for (auto& [key, v] : opts_.script->store) {
            if (std::holds_alternative<int>(v)) SettingsStore::current().setInt(key, std::get<int>(v));
            else SettingsStore::current().setFloat(key, std::get<float>(v));
        }
    }

    std::string first;
    if (opts_.level) {
        SettingsStore::current().setInt("CurrentLevel", *opts_.level - 1);
        // As if the levels before it had been played: their powers are open.
        LevelTriggers::StoreAsReached(*opts_.level - 1);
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
    if (record) {
        recorder_ = std::make_unique<ReplayRecorder>(std::move(header));
        InputSystem::of(e).setRecorder([this](const InputRecord& r) { pending_.push_back(r); });
    }
    return true;
}

bool Session::startReplay(std::vector<std::string>& errors) {
    std::string error;
    auto r = loadReplay(opts_.replayPath, error);
    exitCode_ = 2;
    if (!r) {
        errors.push_back("mechshift: " + error);
        return false;
    }
    if (r->header.build != buildId()) {
        errors.push_back("mechshift: " + opts_.replayPath + " was recorded by another build of the game (" +
                         r->header.build + "; this one is " + buildId() + "), so it would not play back the same");
        return false;
    }
    if (!r->endFrame)
        std::cerr << "mechshift: " << opts_.replayPath
                  << " ends without its closing line (the recording was cut short); "
                  << "it plays to its last frame\n";
    exitCode_ = 0;
    replay_ = std::make_unique<Replay>(std::move(*r));
    const ReplayHeader& h = replay_->header;
    opts_.seed = h.seed;
    opts_.fps = h.fps;
    opts_.headless = !h.window;  // a window's adverts wait for their close; a headless run's close by themselves
    opts_.scene = h.scene;
    opts_.level = h.level;
    opts_.autopilot = false;
    Script script;
    script.store = h.preset;
    script.steps = h.steps;
    script.ads = h.ads;
    opts_.script = std::move(script);
    return true;
}

bool Session::finishReplay() {
    if (!replay_) return true;
    if (!divergence_ && replay_->endHash && *replay_->endHash != stateHash(*engine_)) {
        divergence_ = static_cast<int>(framesRun_ / std::max<int64_t>(1, std::llround(opts_.fps)));
        std::cerr << "mechshift: the replay's final state differs from the recording (second " << *divergence_ << ")\n";
    }
    if (!divergence_)
        std::cerr << "mechshift: the replay matched the recording (" << replay_->checks.size() << " state checks, "
                  << framesRun_ << " frames)\n";
    return !divergence_;
}

bool Session::saveRecording(const std::string& path, std::string& error) {
    if (!recorder_) {
        error = "this session is not being recorded";
        return false;
    }
    return recorder_->save(path, framesRun_, stateHash(*engine_), error);
}

// Once a second of frames, the state is hashed: a recording keeps the hash, a replay compares it.
void Session::checkState() {
    const int64_t perSecond = std::max<int64_t>(1, std::llround(opts_.fps));
    if (framesRun_ % perSecond != 0) return;
    const uint64_t h = stateHash(*engine_);
    const int second = static_cast<int>(framesRun_ / perSecond);
    if (recorder_) recorder_->addCheck({framesRun_, second, h});
    if (!replay_ || divergence_) return;
    auto& checks = replay_->checks;
    while (nextCheck_ < checks.size() && checks[nextCheck_].frame < framesRun_) ++nextCheck_;
    if (nextCheck_ < checks.size() && checks[nextCheck_].frame == framesRun_ && checks[nextCheck_].hash != h) {
        divergence_ = second;
        std::cerr << "mechshift: the replay differs from the recording at second " << second << " (frame " << framesRun_
                  << ")\n";
    }
}

void Session::frame(double dt) {
    Engine& e = *engine_;
    // What arrived since the last frame is what this frame samples.
    Vec2 screen = RenderSystem::of(e).screenSize();
    if (recorder_) {
        ReplayFrame f{framesRun_, std::move(pending_), std::nullopt};
        if (screen != lastScreen_) f.resize = screen;
        recorder_->addFrame(std::move(f));
        pending_.clear();
    }
    lastScreen_ = screen;
    if (replay_) {
        if (auto it = replay_->frames.find(framesRun_); it != replay_->frames.end()) {
            if (it->second.resize) RenderSystem::of(e).setScreenSize(*it->second.resize);
            for (auto& in : it->second.inputs) replayInput(in);
        }
    }
    // After the frame's own inputs, recorded or replayed alike, so a replay repeats the same taps.
    keys_->repeatHeld(e.unscaledTime());
    e.runFrame(dt);
    ++framesRun_;
    if (e.sceneFailed()) {
        failed_ = true;
        exitCode_ = 1;
        return;
    }
    for (const std::string& k : keysDown_) keys_->keyUp(k);
    keysDown_.clear();
    if (script_) {
        script_->runDue(e.unscaledTime());
        if (script_->failures() > 0 && exitCode_ == 0) exitCode_ = 2;  // a step that failed is bad input
    }
    if (autopilot_) autopilot_->frame();
    if (recorder_ || replay_) checkState();
}

void Session::wireInputs() {
    Engine& e = *engine_;
    // An axis or button that nothing in the run reads is refused as the typo it is.
    inputs_.setAxis = [&e](const std::string& axis, float v) {
        (void)e;
        if (!VirtualInput::state().inUse(axis) && !InputSystem::isKnownAxis(axis)) return false;
        VirtualInput::state().setAxis(axis, v);
        return true;
    };
    inputs_.setButton = [](const std::string& button, bool down) {
        if (!VirtualInput::state().inUse(button)) return false;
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

void Session::keyEvent(const std::string& key, bool down) {
    Engine& e = *engine_;
    InputSystem& input = InputSystem::of(e);
    auto* ads = e.module<LocalAdService>();
    if (!down) {
        input.keyUp(key);
        keys_->keyUp(key);
        return;
    }
    // Any key closes an interstitial. Over the pause screen Escape then goes on to resume play, so
    // that the advert never takes the key that resumes; any other key (and Escape on a menu, where
    // it would go back a panel) stops at the advert, so that a key meant for the card presses
    // nothing under it. A replay has the close as its own input, recorded before a key that goes
    // on (which a replay then hands on) and after one that does not.
    bool covered = ads && ads->overlayActive();
    if (covered && ads->overlay().kind == AdOverlayKind::Interstitial && !replay_) {
        if (key != "Escape" || !findControl(e, {"ResumeButton"})) {
            input.keyDown(key);
            closeAdvert();
            return;
        }
        closeAdvert();
        covered = false;
    }
    input.keyDown(key);
    if (!covered) keys_->keyDown(key);
    else if (key == "Escape" && !replay_) closeAdvert();  // a rewarded video closes on Escape alone
}

void Session::releaseControlKeys() { keys_->releaseAll(); }

void Session::closeAdvert() {
    auto* ads = engine_->module<LocalAdService>();
    if (!ads || !ads->overlayActive()) return;
    InputSystem::of(*engine_).record({InputRecord::Kind::AdClose});
    ads->closeOverlay();
}

// Each recorded input goes back in by the way it first came.
void Session::replayInput(const InputRecord& in) {
    Engine& e = *engine_;
    using K = InputRecord::Kind;
    switch (in.kind) {
        case K::PressKey: inputs_.pressKey(in.name); break;
        case K::KeyDown: keyEvent(in.name, true); break;
        case K::KeyUp: keyEvent(in.name, false); break;
        case K::Click: {
            std::string error;
            UISystem::of(e).click(in.name, error);
            break;
        }
        case K::AdClose:
            if (auto* ads = e.module<LocalAdService>(); ads && ads->overlayActive()) ads->closeOverlay();
            break;
        default: InputSystem::of(e).replay(in);
    }
}

bool Session::finished() const {
    if (failed_ || engine_->quitRequested()) return true;
    if (replay_) {
        const int64_t last = replay_->endFrame         ? *replay_->endFrame
                             : replay_->frames.empty() ? 0
                                                       : replay_->frames.rbegin()->first + 1;
        return framesRun_ >= last;
    }
    return autopilot_ && outcome_.has_value();
}

std::string Session::result() const {
    if (!outcome_ || failed_) return "";
    char text[64];
    std::snprintf(text, sizeof text, "%s %.2f", *outcome_ == "won" ? "won" : ("lost (" + *outcome_ + ")").c_str(),
                  outcomeTime_);
    return text;
}

}  // namespace ms::app
