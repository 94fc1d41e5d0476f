/*
 * Exercises access by name from end to end: a sample component, a record and an enum are described
 * and registered, then fields are read and written, operations called, paths followed and objects
 * cloned. Values cross over as Value, and most checks read the C++ members directly to see that
 * the conversion arrived. Registration has to come before any access by name, so each test starts
 * with registerTypes().
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"

using namespace ms;

namespace reflecttest {

enum class Mode { Walk, Run };

struct Hit {
    int Damage = 0;
    Ref<GameObject> Owner;
};

// Its fields give the conversions one of each shape to handle: numbers, text, an enum, a list,
// references and a nested record.
class Target : public Behaviour {
public:
    float health = 100;
    int hits = 0;
    std::string label = "t";
    Mode mode = Mode::Walk;
    std::vector<int> counts;
    Ref<GameObject> buddy;
    Ref<Transform> point;
    Hit last;
    // Keeps the whole hit, so a test can see that Owner arrived as well as the number.
    void ApplyDamage(const Hit& h) {
        health -= static_cast<float>(h.Damage);
        last = h;
        ++hits;
    }
    void Heal(float f) { health += f; }
    void AddTo(int a, int b) { hits += a + b; }
    void Reset() { health = 100; }
};

}  // namespace reflecttest

using reflecttest::Hit;
using reflecttest::Mode;
using reflecttest::Target;

namespace ms {
// These texts are what a Value such as "Run" is matched against when it is written to a Mode
// field.
MS_ENUM(Mode, {"Walk", Mode::Walk}, {"Run", Mode::Run});
MS_RECORD(Hit) {
    // The same names serve as keys of a Record passed as an argument and as steps in a path such
    // as "last.Damage".
    t.field("Damage", &Hit::Damage);
    t.field("Owner", &Hit::Owner);
}
}  // namespace ms
MS_REFLECT(Target, ms::Behaviour) {
    t.field("health", &Target::health);
    t.field("hits", &Target::hits);
    t.field("label", &Target::label);
    t.field("mode", &Target::mode);
    t.field("counts", &Target::counts);
    t.field("buddy", &Target::buddy);
    t.field("point", &Target::point);
    t.field("last", &Target::last);
    t.op("ApplyDamage", &Target::ApplyDamage);
    t.op("Heal", &Target::Heal);
    t.op("AddTo", &Target::AddTo);
    t.op("Reset", &Target::Reset);
}

// Runs once per test, so within one process the same types are registered again and
// MS_REGISTER_HERE has to accept that.
static void registerTypes() {
    MS_REGISTER_HERE(Mode);
    MS_REGISTER_HERE(Hit);
    MS_REGISTER_HERE(Target);
}

TEST(Reflect, FieldsByNameAndErrors) {
    registerTypes();
    Engine e;
    auto* t = e.createObject("a")->addComponent<Target>();
    // An integer Value is converted to the float field; below, text becomes an enum and a
    // ValueList a vector of int.
    setField(*t, "health", Value(5));
    EXPECT_FLOAT_EQ(t->health, 5);
    setField(*t, "mode", Value("Run"));
    EXPECT_EQ(t->mode, Mode::Run);
    setField(*t, "counts", Value(ValueList{Value(1), Value(2)}));
    EXPECT_EQ(t->counts, (std::vector<int>{1, 2}));
    EXPECT_EQ(getField(*t, "label").toString(), "t");
    try {
        getField(*t, "nope");
        // Reached only if getField returns instead of throwing.
        FAIL();
    } catch (const ReflectError& err) { EXPECT_STREQ(err.what(), "Target has no field 'nope'"); }
    EXPECT_THROW(callOp(*t, "Missing"), ReflectError);
    // "enabled" is not in Target's own list and is found through its base. The double negative
    // holds when the field reads true.
    EXPECT_FALSE(getField(*t, "enabled").toBool(false) == false);
    setField(*t, "enabled", Value(false));
    EXPECT_FALSE(t->enabled());
}

TEST(Reflect, OperationsWithArgumentsAndMessages) {
    registerTypes();
    Engine e;
    GameObject* go = e.createObject("a");
    auto* t = go->addComponent<Target>();
    callOp(*t, "Heal", {Value(2.5f)});
    EXPECT_FLOAT_EQ(t->health, 102.5f);
    callOp(*t, "AddTo", {Value(2), Value(3)});
    EXPECT_EQ(t->hits, 5);
    GameObject* shooter = e.createObject("shooter");
    // Owner is given as an object id, and the conversion turns it into a Ref that finds the
    // shooter again.
    Record r{{"Damage", Value(10)}, {"Owner", Value(shooter->id())}};
    // The result is the number of receivers. Health goes from 102.5 to 92.5.
    EXPECT_EQ(sendMessage(*go, "ApplyDamage", Value(r)), 1);
    EXPECT_FLOAT_EQ(t->health, 92.5f);
    EXPECT_EQ(t->last.Owner.get(), shooter);
    // An unknown name is no error for a message, it just reaches nobody, whereas callOp throws.
    EXPECT_EQ(sendMessage(*go, "NoSuchOp"), 0);
    go->setActive(false);
    EXPECT_EQ(sendMessage(*go, "Reset"), 0) << "inactive objects get no messages";
}

TEST(Reflect, DottedPathsThroughHandles) {
    registerTypes();
    Engine e;
    auto* a = e.createObject("a")->addComponent<Target>();
    auto* b = e.createObject("b")->addComponent<Target>();
    b->health = 7;
    a->buddy = b->gameObject();
    // A reference to an object reaches its components' fields through the component type's field.
    EXPECT_EQ(getPath(*a, "last.Damage").toInt(), 0);
    // A path that ends at a reference gives the object's id; one that goes on, as in
    // "buddy.position", is answered by the object itself.
    Value buddy = getPath(*a, "buddy");
    ASSERT_TRUE(buddy.is<ObjectId>());
    // label is text and has nothing below it, so going further throws.
    EXPECT_THROW(getPath(*a, "label.x"), ReflectError);
    b->transform()->setPosition({1, 2, 3});
    EXPECT_EQ(*getPath(*a, "buddy.position").as<Vec3>(), Vec3(1, 2, 3)) << "objects answer their pose";
    EXPECT_EQ(getPath(*a, "buddy.name").toString(), "b");
}

TEST(Reflect, InstantiateCopiesFieldsAndRemapsInternalReferences) {
    registerTypes();
    Engine e;
    GameObject* root = e.createObject("root");
    GameObject* child = e.createObject("child", root->transform());
    GameObject* outside = e.createObject("outside");
    auto* t = root->addComponent<Target>();
    t->health = 42;
    // buddy points inside the tree being copied and point outside it, so one call has to remap the
    // first and keep the second.
    t->buddy = child;
    t->point = outside->transform();
    t->counts = {3};
    GameObject* copy = e.instantiate(*root, {1, 2, 3}, Quat(1, 0, 0, 0));
    auto* ct = copy->getComponent<Target>();
    ASSERT_NE(ct, nullptr);
    EXPECT_FLOAT_EQ(ct->health, 42);
    EXPECT_EQ(ct->counts, (std::vector<int>{3}));
    ASSERT_TRUE(ct->buddy);
    EXPECT_EQ(ct->buddy->transform()->parent(), copy->transform()) << "points at the copy's own child";
    EXPECT_EQ(ct->point.get(), outside->transform()) << "outside references stay";
    EXPECT_EQ(copy->transform()->position(), Vec3(1, 2, 3));
}
