#pragma once
// Pieces the shipped level scene leaves to other parts (animator controllers, explosion
// templates, materials), made in code so that tests can watch what the level code does to them.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Template.h"
#include "engine/render/Material.h"

namespace mstest {

// Nine layers (the power layer is 8); a trigger or bool per name, each leading from any state
// of layer 0 to a state of the same name.
inline std::shared_ptr<ms::AnimatorController> controllerWith(const std::vector<std::string>& triggers,
                                                              const std::vector<std::string>& bools = {}) {
    auto c = std::make_shared<ms::AnimatorController>();
    c->setAssetName("TestRig");
    for (auto& t : triggers) c->parameters.push_back({t, ms::ParamType::Trigger, 0});
    for (auto& b : bools) c->parameters.push_back({b, ms::ParamType::Bool, 0});
    for (int l = 0; l < 9; ++l) {
        ms::AnimLayer layer;
        layer.name = "Layer" + std::to_string(l);
        layer.weight = l == 0 ? 1 : 0;
        layer.states.push_back({"Idle", 1, true});
        if (l == 0) {
            for (size_t i = 0; i < triggers.size(); ++i) {
                layer.states.push_back({triggers[i], 1, true});
                ms::AnimTransition tr;
                tr.from = -1;
                tr.to = static_cast<int>(layer.states.size()) - 1;
                tr.conditions.push_back({static_cast<int>(i), ms::ConditionMode::If, 0});
                layer.transitions.push_back(tr);
            }
        }
        c->layers.push_back(std::move(layer));
    }
    return c;
}

// Gives the object's animator (one is added when it has none) this controller.
inline ms::Animator* rigAnimator(ms::GameObject* go, std::shared_ptr<ms::AnimatorController> c) {
    auto* a = go->getComponent<ms::Animator>();
    if (!a) a = go->addComponent<ms::Animator>();
    a->controller = std::move(c);
    return a;
}

inline std::shared_ptr<ms::Template> templateNamed(const std::string& name) {
    auto t = std::make_shared<ms::Template>(name);
    t->setAssetName(name);
    return t;
}

inline std::vector<std::shared_ptr<ms::Material>> materials(const std::string& prefix, int n) {
    std::vector<std::shared_ptr<ms::Material>> out;
    for (int i = 0; i < n; ++i) {
        auto m = std::make_shared<ms::Material>();
        m->setAssetName(prefix + std::to_string(i));
        out.push_back(m);
    }
    return out;
}

}  // namespace mstest
