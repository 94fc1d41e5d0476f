/*
 * Copies the progress of the scene load held by UIManager into the bar's fill, on enable and every
 * frame, with 0 before a load starts.
 */
#include "game/level/LoadingProgress.h"

#include "engine/reflect/Reflect.h"
#include "game/level/UIManager.h"

void LoadingProgress::onEnable() { show(); }
void LoadingProgress::update() { show(); }

void LoadingProgress::show() {
    if (!bar) return;
    const UIManager* ui = UIManager::instance.get();
    bar->setFillAmount(ui && ui->asyncOperation ? ui->asyncOperation->progress : 0.f);
}

MS_REFLECT(LoadingProgress, ms::Behaviour) { t.field("bar", &LoadingProgress::bar); }
