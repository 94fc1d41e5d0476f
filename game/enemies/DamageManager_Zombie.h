#pragma once
// Turns the weapon kit's "ApplyDamage" hits (the robot's and the car's gun bullets) into damage on
// a zombie's health, so that the guns that bring robots down bring zombies down too.
#include "game/enemies/DamageForwarder.h"

class ZombieAI;

extern template class DamageForwarder<ZombieAI>;

class DamageManager_Zombie : public DamageForwarder<ZombieAI> {};
