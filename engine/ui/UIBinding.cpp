/*
 * Runs calls that a scene names by strings. invoke() finds the target's first suitable behaviour
 * with the operation, chooses between the fixed argument and the event's value, and calls it
 * through reflection; failures become a log line and a false result, not an exception.
 */
#include "engine/ui/UIBinding.h"

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"

namespace ms {

Value UIBinding::argument() const {
    switch (argType) {
        case BindingArg::None: return {};
        case BindingArg::Bool: return Value(boolArg);
        case BindingArg::Int: return Value(intArg);
        case BindingArg::Float: return Value(floatArg);
        case BindingArg::String: return Value(stringArg);
    }
    return {};
}

bool UIBinding::invoke(const Value& eventValue) const {
    auto fail = [&](const std::string& why) {
        // Without an engine there is no log to write to, and the call still just returns false.
        if (Engine::exists()) Engine::current().log("UI binding '" + operation + "': " + why);
        return false;
    };
    GameObject* go = target.get();
    if (!go) return fail("the target object is missing");
    if (operation.empty()) return fail("no operation is named");
    // A null type means that any behaviour will do, so a misspelt component name has to fail on
    // the next line instead of matching everything.
    const TypeInfo* want = component.empty() ? nullptr : Registry::get().find(component);
    if (!component.empty() && !want) return fail("no component type '" + component + "'");
    for (auto& c : go->components()) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (!b) continue;
        const TypeInfo* ti = b->typeInfo();
        if (!ti || (want && !ti->isA(want))) continue;
        auto ops = ti->findOps(operation);
        // Behaviours without the operation are passed over. The first one that has it decides the
        // result: if its call fails, later ones are not tried.
        if (ops.empty()) continue;
        Value arg = argType == BindingArg::None ? eventValue : argument();
        std::vector<Value> args;
        // Pass an argument only to an operation that takes one.
        bool takesOne = false, takesNone = false;
        // An operation name can have several overloads, so both forms may be present.
        for (auto* o : ops) {
            takesOne = takesOne || o->args.size() == 1;
            takesNone = takesNone || o->args.empty();
        }
        // A value goes to the one-argument form if there is one; otherwise it is dropped in favour
        // of the form without arguments. A slider's value can thus trigger an operation that takes
        // nothing.
        if (!arg.isNull() && takesOne) args.push_back(arg);
        else if (!takesNone) return fail(go->name() + "." + ti->name + " needs an argument");
        try {
            callOp(*b, operation, args);
        } catch (const ReflectError& e) { return fail(e.what()); }
        return true;
    }
    return fail("no behaviour on '" + go->name() + "' has it");
}

void invokeBindings(const std::vector<UIBinding>& bindings, const Value& eventValue) {
    // Copies: a call may change the widget (or remove it) while the list is run.
    auto copy = bindings;
    // Results are ignored, so a failed binding does not stop those after it.
    for (auto& b : copy) b.invoke(eventValue);
}

MS_ENUM(BindingArg, {"None", BindingArg::None}, {"Bool", BindingArg::Bool}, {"Int", BindingArg::Int},
        {"Float", BindingArg::Float}, {"String", BindingArg::String});

MS_RECORD(UIBinding) {
    t.field("target", &UIBinding::target);
    t.field("component", &UIBinding::component);
    t.field("operation", &UIBinding::operation);
    t.field("argType", &UIBinding::argType);
    t.field("boolArg", &UIBinding::boolArg);
    t.field("intArg", &UIBinding::intArg);
    t.field("floatArg", &UIBinding::floatArg);
    t.field("stringArg", &UIBinding::stringArg);
}

}  // namespace ms
