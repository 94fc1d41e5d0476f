#pragma once
// Placed on cameras of some scenes; does nothing in play.
#include "engine/core/Behaviour.h"

class SlomoEffect : public ms::Behaviour {};
