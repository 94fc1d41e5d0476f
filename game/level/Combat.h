#pragma once
// The seam of combat. What enemies and player attacks need from the level: the player's form and
// health, the kill counters, coins, voice-over, camera shake, minimap, and effect copies. A
// manager missing from the scene skips only its own call, so a death is never left half done.
// And what the level asks of the fighters above it (answers(), below), so that game/level names
// no enemy and no player form.
#include <functional>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Template.h"

namespace ms {
struct Bounds;
}

namespace combat {

using TemplateRef = std::shared_ptr<ms::Template>;

// ---- the player (GameManager)
ms::GameObject* activePlayer();
// Where shots at a player form should go: its "AimPoint" child (the robot's chest) when it has
// one, else the middle of its colliders, else its origin (which is at its feet).
ms::Vec3 aimPoint(const ms::GameObject& form);
// The box around an object's enabled solid colliders (its body); false when it has none.
bool solidBounds(const ms::GameObject& go, ms::Bounds& out);
bool gameOver();
bool isTransforming();
// The player's health, or nothing without a game manager.
bool playerHealth(float& out);
void hurtPlayer(float damage);

// ---- kill reports
// GameManager.EnemyIterator, then LevelMg.UpdateKillCount.
void countKill();
// Shows entry `index` of the game manager's robot kill markers.
void showKillMarker(int index);
// The game manager's enemy counter `num`, lowered by a tank's death.
void lowerEnemyCount();
// playerPreferenceManagerScript.SetTotalGolds(n).
void payCoins(int n);
// LevelTriggers.playsound.
void voiceCue();
// UIManager.AddToReward, with and without the spawn index.
void reward(int points, int spawnIndex);
void reward(int points);
// True once the level interface has started the win sequence.
bool levelComplete();

// ---- effects
// ShakeObject.ShakeCamera on the main camera.
void shakeCamera(float power, float duration);
// Drops the object's minimap marker, if it has one.
void removeMinimapMarker(ms::GameObject& go);
// A copy of `tmpl` at the pose, removed after `lifetime` seconds when that is above 0. Null when
// the template is unset.
ms::GameObject* spawn(const TemplateRef& tmpl, const ms::Vec3& pos, const ms::Quat& rot, float lifetime = 0);
inline ms::GameObject* spawn(const TemplateRef& tmpl, const ms::Vec3& pos, float lifetime = 0) {
    return spawn(tmpl, pos, ms::Quat(1, 0, 0, 0), lifetime);
}

// ---- what the player's attacks strike
// The healths the attacks tell apart. Which component carries each, and how it takes a hit, is
// registered by game/enemies (addHealth, when its types are registered), so that no attack names
// an enemy type: an enemy with a health of its own registers it under the kind whose attacks
// should reach it.
enum class Health { Robot, Turret, Vehicle, AiVehicle, Car, Tank, Zombie, Civilian, Count };
using FindHealth = ms::Behaviour* (*)(ms::GameObject& go, bool above);
using TakeHit = void (*)(ms::Behaviour& health, float damage);
// Adds a carrier of `kind`: `find` gives its component on an object (with `above`, on it or an
// object above it), `hit` lowers it. Carriers are tried in the order they were added; adding one
// again changes nothing.
void addHealth(Health kind, FindHealth find, TakeHit hit);
// The health of `kind` on `go` (or above it), or null.
ms::Behaviour* healthOf(ms::GameObject& go, Health kind, bool above = false);
// Lowers the health of `kind` on `go` (or above it) by `damage` (a civilian only takes fright);
// false when it has none.
bool hurt(ms::GameObject& go, Health kind, float damage, bool above = false);
// Lowers `health`, found as a `kind` earlier; nothing when it is gone.
void hurt(const ms::Ref<ms::Behaviour>& health, Health kind, float damage);

// ---- what the level asks of the fighters
// Each answer is set by the folder that knows it, when its types are registered (game/player,
// game/enemies); until then the level goes without.
struct Answers {
    // The player took another form (after the minimap follows it): the enemy car aims anew.
    std::function<void()> playerChanged;
    // Whether `form` falls with a death animation when the player dies (the blast comes anyway).
    std::function<bool(ms::GameObject& form)> diesWithAnimation;
    // Shows the health gain on `form`; false when the form has none to show.
    std::function<bool(ms::GameObject& form)> showHealthGain;
};
Answers& answers();

}  // namespace combat
