/*
 * Picks one material from each of five lists by the chosen robot's index and paints it on the
 * robot, car and jet models, once, when the object awakes. The lists run in parallel: the same
 * index must mean the same skin in each of them.
 */
#include "game/player/TransformationTexturing.h"

#include "engine/reflect/Reflect.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/SettingsStore.h"
#include "game/progress/playerPreferenceManagerScript.h"

MS_REFLECT(TransformationTexturing, ms::Behaviour) {
    using T = TransformationTexturing;
    t.field("_RobotBody", &T::_RobotBody);
    t.field("_RobotHead", &T::_RobotHead);
    t.field("_RobotBody1", &T::_RobotBody1);
    t.field("_RobotHead1", &T::_RobotHead1);
    t.field("_RobotBodyMat", &T::_RobotBodyMat);
    t.field("_RobotHeadMat", &T::_RobotHeadMat);
    t.field("carbody", &T::carbody);
    t.field("_carBodyMat", &T::_carBodyMat);
    t.field("_JetBody", &T::_JetBody);
    t.field("_JetAntenna", &T::_JetAntenna);
    t.field("__JetBodyMat", &T::__JetBodyMat);
    t.field("___JetAntennaMat", &T::___JetAntennaMat);
}

namespace {

// An unset object or one without a MeshRenderer is skipped; otherwise only material slot 0
// changes.
void paint(const ms::Ref<ms::GameObject>& o, const std::shared_ptr<ms::Material>& m) {
    if (!o) return;
    if (auto* r = o->getComponent<ms::MeshRenderer>()) r->setMaterial(m, 0);
}

}  // namespace

void TransformationTexturing::awake() {
    vehicle = playerPreferenceManagerScript::ChosenRobot();
    // A skin with no entry in an array ends the painting there: what follows keeps its look.
    auto entry = [this](const Materials& list, std::shared_ptr<ms::Material>& out) {
        // ChosenRobot gives 0 to 8, so a list needs nine entries to cover every skin. With six
        // entries, index 5 still paints and index 6 stops.
        if (vehicle < 0 || vehicle >= static_cast<int>(list.size())) return false;
        out = list[vehicle];
        return true;
    };
    std::shared_ptr<ms::Material> m;
    // The order decides how much a short list costs: one here leaves everything unpainted, while a
    // short _carBodyMat leaves the robot painted but the car and jet as they were.
    if (!entry(_RobotBodyMat, m)) return;
    paint(_RobotBody, m);
    paint(_RobotBody1, m);
    if (!entry(_RobotHeadMat, m)) return;
    paint(_RobotHead, m);
    paint(_RobotHead1, m);
    if (!entry(_carBodyMat, m)) return;
    for (auto& part : carbody) paint(part, m);
    if (!entry(__JetBodyMat, m)) return;
    for (auto& part : _JetBody) paint(part, m);
    if (!entry(___JetAntennaMat, m)) return;
    paint(_JetAntenna, m);
}
