/*
 * Reads an object's spawn index, where a result of 0 may mean either a stored 0 or no component.
 */
#include "game/enemies/SpawnLocation.h"

#include "engine/reflect/Reflect.h"

MS_REFLECT(SpawnLocation, ms::Behaviour) {
    t.field("spawnIndex", &SpawnLocation::spawnIndex);
    t.op("GetIndex", &SpawnLocation::GetIndex);
    t.op("SetIndex", &SpawnLocation::SetIndex);
}

int spawnIndexOf(const ms::GameObject& go) {
    auto* s = go.getComponent<SpawnLocation>();
    return s ? s->GetIndex() : 0;
}
