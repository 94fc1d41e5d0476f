#pragma once
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace ms {

class GameObject;

// A loaded scene: the owner of its root objects.
class Scene {
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    ~Scene();
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    std::vector<GameObject*> rootObjects() const;
    // Finds an object by its path from the scene root ("Canvas/Controls/Fire").
    GameObject* findPath(const std::string& path) const;

private:
    friend class Engine;
    friend class GameObject;
    friend class Transform;
    std::string name_;
    int buildIndex_;
    std::deque<std::unique_ptr<GameObject>> roots_;  // a deque: unloading removes from the front
};

}  // namespace ms
