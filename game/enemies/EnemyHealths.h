#pragma once
// Registers the components that carry the healths the player's attacks strike
// (combat::addHealth); called with the enemies' types.
void registerEnemyHealths();
