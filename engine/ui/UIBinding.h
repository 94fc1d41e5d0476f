#pragma once
// A call bound in a scene: an operation by name on a behaviour of a target object, with an
// optional fixed argument. With `component` set, only behaviours of that type (or derived) are
// asked; otherwise the first behaviour of the object that has the operation is called.
// A binding with argType None passes the event's own value (a slider's value) when the
// operation takes one argument.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/reflect/Value.h"

namespace ms {

enum class BindingArg { None, Bool, Int, Float, String };

struct UIBinding {
    Ref<GameObject> target;
    std::string component;
    std::string operation;
    BindingArg argType = BindingArg::None;
    bool boolArg = false;
    int intArg = 0;
    float floatArg = 0;
    std::string stringArg;

    // Calls it; a missing target, object or operation writes a debug line and returns false.
    bool invoke(const Value& eventValue = {}) const;
    Value argument() const;
};

// Calls every binding in order, then every listener added from code.
void invokeBindings(const std::vector<UIBinding>& bindings, const Value& eventValue = {});

// Listeners added from code (not saved in scenes).
template <class... A> class UIListeners {
public:
    int add(std::function<void(A...)> fn) {
        fns_.emplace_back(next_, std::move(fn));
        return next_++;
    }
    void remove(int id) {
        std::erase_if(fns_, [id](auto& p) { return p.first == id; });
    }
    void clear() { fns_.clear(); }
    void operator()(A... a) const {
        auto copy = fns_;  // a listener may remove itself
        for (auto& [id, fn] : copy) fn(a...);
    }
    bool empty() const { return fns_.empty(); }

private:
    std::vector<std::pair<int, std::function<void(A...)>>> fns_;
    int next_ = 1;
};

}  // namespace ms
