/*
 * Stores the picked fighter's index and shows only the mark at that index, both on enabling and
 * after each choice.
 */
#include "game/frontend/FighterChoice.h"

#include "engine/reflect/Reflect.h"
#include "engine/store/SettingsStore.h"

int FighterChoice::chosen() const {
    int v = ms::SettingsStore::current().getInt("ArenaForm", 0);
    // The number of marks sets the valid range: with three marks, a stored 5 reads as 0.
    return v >= 0 && v < static_cast<int>(marks.size()) ? v : 0;
}

void FighterChoice::Choose(int form) {
    // An invalid index leaves the stored choice untouched.
    if (form < 0 || form >= static_cast<int>(marks.size())) return;
    ms::SettingsStore::current().setInt("ArenaForm", form);
    showMarks();
}

void FighterChoice::onEnable() { showMarks(); }

void FighterChoice::showMarks() {
    const int c = chosen();
    for (int i = 0; i < static_cast<int>(marks.size()); ++i)
        if (auto* m = marks[static_cast<size_t>(i)].get()) m->gameObject()->setActive(i == c);
}

MS_REFLECT(FighterChoice, ms::Behaviour) {
    t.field("marks", &FighterChoice::marks);
    t.op("Choose", &FighterChoice::Choose);
}
