/*
 * Runs one arena fight from setup to result. awake reads the chosen character and fight from the
 * store and switches on the matching objects, and the first update points the game manager and
 * camera at that character. From then on update counts defeated enemies and calls finish on a win
 * or when the game manager reports the game over. Pausing stops time and sound, and the ways out
 * of a pause go through leavePause to bring both back.
 */
#include "game/level/ArenaManager.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/kits/FollowCamera.h"
#include "engine/reflect/Reflect.h"
#include "engine/store/SettingsStore.h"
#include "game/frontend/AudioSettings.h"
#include "game/level/GameManager.h"
#include "game/level/Show.h"

namespace {

int storedIndex(const char* key, int count) {
    int v = ms::SettingsStore::current().getInt(key, 0);
    return v >= 0 && v < count ? v : 0;  // a damaged or hand-edited store plays the first
}

}  // namespace

ms::Ref<ArenaManager> ArenaManager::instance;

bool ArenaManager::isEnemy(const ms::GameObject& go) {
    return go.compareTag("Enemy") || go.compareTag("RobotEnemy") || go.compareTag("EnemyTank");
}

// form and level must be settled before the loops, which leave one entry of each list switched on.
// The same form index picks the character and its controls, so those two lists must be in the same
// order.
void ArenaManager::awake() {
    instance = this;
    form = storedIndex("ArenaForm", kForms);
    level = storedIndex("Level", kEntries);
    for (int i = 0; i < static_cast<int>(forms.size()); ++i) level::setShown(forms[static_cast<size_t>(i)], i == form);
    for (int i = 0; i < static_cast<int>(controls.size()); ++i)
        level::setShown(controls[static_cast<size_t>(i)], i == form);
    for (int i = 0; i < static_cast<int>(entries.size()); ++i)
        level::setShown(entries[static_cast<size_t>(i)], i == level);
    level::hide(winPanel);
    level::hide(losePanel);
    level::hide(pausePanel);
}

// The game manager's own start sets up story forms; the arena's character replaces them once
// every start has run.
void ArenaManager::takeCharge() {
    // Set so that update calls this just once.
    inCharge_ = true;
    ms::GameObject* fighter = level::at(forms, form).get();
    // The game manager, the camera and the character may each be missing, and the assignments that
    // need them are then skipped.
    if (GameManager* gm = gameManager.get()) {
        gm->robotPlayer = fighter;
        gm->activePlayer = fighter;
    }
    if (followCamera && fighter) {
        followCamera->target = fighter->transform();
        followCamera->Snap();
    }
}

void ArenaManager::update() {
    if (!inCharge_) takeCharge();
    if (over) return;
    // Counting walks the scene's objects and searches seen_ for the enemies, so it runs at most
    // about four times per second of engine time instead of on each frame.
    if (ms::engine().time() >= nextCount_) {
        nextCount_ = ms::engine().time() + 0.25f;
        countDefeats();
    }
    // The goal is the kills entry for this fight. The text caps the count, so 7 defeats with a
    // goal of 5 read "5 / 5".
    const int goal = level::at(kills, level);
    if (goalText)
        goalText->text = "DEFEATED " + std::to_string(std::min(defeated, goal)) + " / " + std::to_string(goal);
    // The win is tested first, so reaching the goal in the same frame as the game over still
    // counts as won. A goal of 0 can't be won.
    if (goal > 0 && defeated >= goal) finish(true);
    else if (GameManager* gm = gameManager.get(); gm && gm->gameOver) finish(false);
}

// An enemy counts as defeated once it has left the scene or been switched off.
void ArenaManager::countDefeats() {
    ms::engine().forEachObject([this](ms::GameObject& go) {
        // An enemy enters the list once it has been active, so one still waiting to be switched on
        // is not taken for defeated. Ids are kept rather than pointers because the object may be
        // gone by the next count.
        if (go.activeInHierarchy() && isEnemy(go) && std::find(seen_.begin(), seen_.end(), go.id()) == seen_.end()) {
            seen_.push_back(go.id());
            // seen_ and gone_ run in parallel and must grow together, since the loop below uses
            // one index for both.
            gone_.push_back(false);
        }
        return true;
    });
    for (size_t i = 0; i < seen_.size(); ++i) {
        // A defeat is final: an enemy switched back on later is not counted a second time.
        if (gone_[i]) continue;
        auto* go = static_cast<ms::GameObject*>(ms::Object::resolve(seen_[i]));
        if (!go || !go->activeInHierarchy()) {
            gone_[i] = true;
            ++defeated;
            ms::debugLog("Arena: defeated " + std::to_string(defeated) + " of " +
                         std::to_string(level::at(kills, level)));
        }
    }
}

void ArenaManager::finish(bool won) {
    // Stops update from reaching finish again and makes Pause do nothing from here on.
    over = true;
    // A won fight opens the next on the arena's level list, as a won story level does: the
    // buttons read "UnlockLevel", the lock marks of the list's strip "Unlocked".
    if (won) {
        auto& store = ms::SettingsStore::current();
        // Winning fight 2 opens 3, while winning the last fight stays at kEntries - 1. The test in
        // the loop below keeps a higher stored value, so replaying an early fight never locks
        // later ones.
        const int next = std::min(level + 1, kEntries - 1);
        for (const char* key : {"UnlockLevel", "Unlocked"})
            if (store.getInt(key, 0) < next) store.setInt(key, next);
    }
    level::setShown(level::at(controls, form), false);
    level::hide(pauseButton);
    level::show(won ? winPanel : losePanel);
    ms::engine().events().write("result", {{"outcome", won ? "won" : "death"}});
}

void ArenaManager::Pause() {
    // A finished fight can't be paused, so the pause panel never opens over the result.
    if (over || paused) return;
    paused = true;
    ms::engine().setTimeScale(0);
    ms::AudioListener::setVolume(0);
    level::setShown(level::at(controls, form), false);
    level::hide(pauseButton);
    level::show(pausePanel);
}

void ArenaManager::Resume() {
    if (!paused) return;
    // Must run before the panels change only in the sense that it clears paused; the guard above
    // has already turned away calls made outside a pause.
    leavePause();
    level::hide(pausePanel);
    level::show(pauseButton);
    level::setShown(level::at(controls, form), true);
}

// Time and sound as they were before the pause; the next scene must not start frozen.
void ArenaManager::leavePause() {
    // Lets Retry and BackToMenu call this from the result panels too, where time and sound were
    // not changed and are left alone.
    if (!paused) return;
    paused = false;
    ms::engine().setTimeScale(1);
    AudioOnOff::restoreListenerVolume();
}

void ArenaManager::Retry() {
    // Comes before the load because the reloaded scene would otherwise begin with the time scale
    // at 0. The fight stays the same, as finish does not write "Level" and awake reads it again.
    leavePause();
    ms::engine().loadScene("GameScene");
}
// Back to the second generation's menu, where the arena is chosen.
void ArenaManager::BackToMenu() {
    leavePause();
    ms::engine().loadScene("ArenaMenu");
}

using A = ArenaManager;
MS_REFLECT(ArenaManager, ms::Behaviour) {
    t.field("forms", &A::forms);
    t.field("controls", &A::controls);
    t.field("entries", &A::entries);
    t.field("kills", &A::kills);
    t.field("gameManager", &A::gameManager);
    t.field("followCamera", &A::followCamera);
    t.field("goalText", &A::goalText);
    t.field("winPanel", &A::winPanel);
    t.field("losePanel", &A::losePanel);
    t.field("pausePanel", &A::pausePanel);
    t.field("pauseButton", &A::pauseButton);
    // awake overwrites form and level from the store, so values set for them before that do not
    // last.
    t.field("form", &A::form);
    t.field("level", &A::level);
    t.field("defeated", &A::defeated);
    t.op("Retry", &A::Retry);
    t.op("BackToMenu", &A::BackToMenu);
    t.op("Pause", &A::Pause);
    t.op("Resume", &A::Resume);
}
