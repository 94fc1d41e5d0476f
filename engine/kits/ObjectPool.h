#pragma once
// The weapon kit's object pool: copies of one template kept for reuse, so that rapid fire does
// not create and remove objects all the time. A released copy is deactivated and waits for the
// next get(); a pooled copy that something removed is forgotten.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"

namespace ms {

class ObjectPool : public Behaviour {
public:
    std::shared_ptr<Template> prefab;
    int initialSize = 0;  // copies made when the pool starts
    int maxSize = 0;      // most copies alive at once; 0: no limit

    // An active copy at the pose: a waiting one, or a new one. Null without a prefab, or when the
    // pool is at maxSize with every copy in use.
    GameObject* get(const Vec3& position, const Quat& rotation);
    // Deactivates a copy of this pool for reuse; anything else is removed instead. False for
    // something that is not one of this pool's copies.
    bool release(GameObject* object);
    bool owns(const GameObject* object) const;
    int countAll() const;
    int countActive() const;
    int countInactive() const { return countAll() - countActive(); }
    void Prewarm();

protected:
    void start() override;

private:
    void prune();
    std::vector<Ref<GameObject>> all_;
    std::vector<Ref<GameObject>> waiting_;
};

}  // namespace ms
