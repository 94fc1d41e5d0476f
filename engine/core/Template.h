#pragma once
// A template: a dormant object tree that is copied at run time (Engine::instantiate). Its own
// objects never run.
#include <memory>

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"

namespace ms {

class Template : public Asset {
public:
    static constexpr const char* kKind = "template";
    explicit Template(const std::string& rootName);
    ~Template() override;
    GameObject& root() const { return *root_; }
    // Makes a dormant child of `parent` inside this template.
    GameObject* createChild(const std::string& name, Transform* parent);

private:
    std::unique_ptr<GameObject> root_;
};

}  // namespace ms
