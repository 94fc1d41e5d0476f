// Which component carries each health the player's attacks strike (game/level/Combat.h).
#include "game/enemies/EnemyHealths.h"

#include "game/enemies/CarDamage.h"
#include "game/enemies/CarDamageAi.h"
#include "game/enemies/CarDamageNew.h"
#include "game/enemies/CiviliansAI.h"
#include "game/enemies/EnemyFireGroundedRobot.h"
#include "game/enemies/EnemyTank.h"
#include "game/enemies/TurretFireGrounded.h"
#include "game/enemies/ZombieAI.h"
#include "game/level/Combat.h"

namespace {

// With above set the search goes up through the parents, so a hit on a child collider can find the
// health on the body that owns it. Null means the object carries no such component.
template <class T> ms::Behaviour* find(ms::GameObject& go, bool above) {
    return above ? go.getComponentInParent<T>() : go.getComponent<T>();
}
// The cast is unchecked: health must be a component that find<T> returned for the same T.
template <class T> void reduce(ms::Behaviour& health, float damage) {
    static_cast<T&>(health).ReduceEnemyHealth(damage);
}
// Binding both functions to one T keeps each lookup paired with the matching cast. T must offer
// ReduceEnemyHealth taking the damage.
template <class T> void carries(combat::Health kind) { combat::addHealth(kind, &find<T>, &reduce<T>); }

}  // namespace

void registerEnemyHealths() {
    using combat::Health;
    carries<EnemyFireGroundedRobot>(Health::Robot);
    carries<TurretFireGrounded>(Health::Turret);
    carries<CarDamageNew>(Health::Vehicle);
    carries<CarDamageAi>(Health::AiVehicle);
    carries<CarDamage>(Health::Car);
    carries<EnemyTank>(Health::Tank);
    carries<ZombieAI>(Health::Zombie);
    // A civilian takes no amount: a hit frightens it.
    combat::addHealth(Health::Civilian, &find<CiviliansAI>,
                      [](ms::Behaviour& civilian, float) { static_cast<CiviliansAI&>(civilian).GetDamage(); });
}
