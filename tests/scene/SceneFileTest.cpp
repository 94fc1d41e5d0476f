/*
 * Checks the path from scene text to running objects: JSON is parsed against an assets folder into
 * scene data, the data is instantiated in an engine, and the fields are compared with what the
 * text gave. The rejection tests pair a faulty input with the message it must produce, including
 * the place inside the file. Later tests go through the build list, where a scene is registered,
 * requested and then seen after a frame has run. Except for the shipped-assets test, the tests
 * write their own temporary folder, and the assets object built on it must exist before parsing or
 * registering.
 */
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/reflect/Reflect.h"
#include "engine/runtime/CheckAssets.h"
#include "engine/scene/BuildList.h"
#include "engine/scene/SceneFile.h"
#include "tests/scene/SceneTestTypes.h"
#include "tests/scene/TempAssets.h"

using namespace mstest;
using ::testing::HasSubstr;

namespace {

// Ends each message with a newline, so one substring search covers the whole error list and a
// failed check prints one message per line. An empty list gives an empty string.
std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (auto& e : v) s += e + "\n";
    return s;
}

// A scene of one object "A" with a Gadget whose fields are `fields`, next to an object "B" with
// a Marker and a child "C".
std::string gadgetScene(const std::string& fields) {
    // The argument is pasted in as raw text, not built as JSON, so a case can pass things a JSON
    // library would drop, such as the same key twice. It must be a complete object with its
    // braces. The Gadget always sits at /objects/0/components/0, which is why the expected
    // messages start with that place; moving the objects here would break them. The ids "b" and
    // "bm" and the component-free child "C" are there for the reference cases.
    return R"({"objects": [
      {"name": "A", "components": [{"type": "Gadget", "fields": )" +
           fields + R"(}]},
      {"name": "B", "id": "b", "components": [{"type": "Marker", "id": "bm"}], "children": [{"name": "C"}]}
    ]})";
}

// One row of the table: a scene text and a part of the message it must cause. The label is used
// only for output, so it can be reworded freely.
struct Broken {
    const char* what;
    std::string scene;
    std::string expected;  // the message, with file and place
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Broken. With it, a failing parameter is shown by its short label instead of a dump of the
// struct.
void PrintTo(const Broken& b, std::ostream* os) { *os << b.what; }

// The fixture holds no state of its own; it only gives the test body access to its row through
// GetParam().
class BrokenFiles : public ::testing::TestWithParam<Broken> {};

// Runs once per row of the table below. The same five helper files are written each time, and a
// row brings one into play by naming it. A row passes when parsing gives no data and the joined
// errors contain the expected text, so further errors beside it are tolerated.
TEST_P(BrokenFiles, AreRejectedWithTheirMessage) {
    TempAssets dir;
    dir.write("templates/Broken.json", R"({"objects": [{"name": "Broken", "components": [{"type": "Nope"}]}]})");
    // The template has itself as a child, so expanding it without a check would never end.
    dir.write("templates/Loop.json", R"({"objects": [{"name": "Loop", "children": [{"template": "Loop"}]}]})");
    dir.write("templates/Two.json", R"({"objects": [{"name": "One"}, {"name": "Two"}]})");
    dir.write("testpaints/Bad.json", R"({"color": [1, 0]})");
    // This file lies in the assets root, one level above templates/, so the name "../secret" leads
    // to a file that really exists. The rows using that name therefore prove that the name itself
    // is refused, and not merely that nothing was found.
    dir.write("secret.json", R"({"objects": [{"name": "Secret"}]})");
    ms::Assets assets(dir.root());
    std::vector<std::string> errors;
    auto data = ms::parseScene(GetParam().scene, "scenes/Test.json", assets, errors);
    EXPECT_EQ(data, nullptr) << GetParam().what;
    // A substring match lets a row leave out the file name and the leading place when only the end
    // of the message matters.
    EXPECT_THAT(joined(errors), HasSubstr(GetParam().expected)) << GetParam().what;
}

// Must equal the file name handed to parseScene in the test body, followed by a colon and a space,
// because the messages begin with it.
const std::string F = "scenes/Test.json: ";
INSTANTIATE_TEST_SUITE_P(
    SceneFile, BrokenFiles,
    ::testing::Values(
        Broken{"malformed JSON", "{\"objects\": [\n  {\"name\": \"A\",}\n]}",
               F + "malformed JSON at line 2, column 16: syntax error while parsing object key"},
        Broken{"number beyond a double", "{\"objects\": [\n {\"name\": \"A\", \"layer\": 1e400}]}",
               F + "malformed JSON at line 2, column 25: number overflow parsing '1e400'"},
        Broken{"not an object", "[1, 2]", F + "expected an object {\"objects\": [...]}, got an array"},
        Broken{"too deep", std::string(200, '[') + std::string(200, ']'),
               F + "malformed JSON: nesting deeper than 96 levels"},
        Broken{"unknown top key", R"({"objects": [], "objcts": []})", F + "/objcts: unknown key \"objcts\""},
        Broken{"unknown object key", R"({"objects": [{"name": "A", "nmae": "B"}]})",
               F + "/objects/0/nmae: unknown key \"nmae\""},
        Broken{"missing name", R"({"objects": [{"tag": "Player"}]})", F + "/objects/0: missing \"name\""},
        Broken{"layer out of range", R"({"objects": [{"name": "A", "layer": 40}]})",
               F + "/objects/0/layer: expected a layer number from 0 to 31, got 40"},
        Broken{"bad transform", R"({"objects": [{"name": "A", "transform": {"position": [1, 2]}}]})",
               F + "/objects/0/transform/position: expected 3 numbers, got [1,2]"},
        Broken{"unknown component type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
               F + "/objects/0/components/0/type: unknown component type \"Nope\""},
        Broken{"transform as component", R"({"objects": [{"name": "A", "components": [{"type": "Transform"}]}]})",
               F + "/objects/0/components/0/type: the transform is not a component entry"},
        Broken{"unknown field", gadgetScene(R"({"speeed": 1})"),
               F + "/objects/0/components/0/fields/speeed: Gadget has no field \"speeed\""},
        Broken{"int takes no fraction", gadgetScene(R"({"count": 1.5})"),
               F + "/objects/0/components/0/fields/count: expected int, got 1.5"},
        Broken{"int beyond 32 bits", gadgetScene(R"({"count": 3000000000})"),
               F + "/objects/0/components/0/fields/count: expected int (32 bits)"},
        Broken{"float from a string", gadgetScene(R"({"speed": "fast"})"),
               F + "/objects/0/components/0/fields/speed: expected float, got \"fast\""},
        Broken{"float out of range", gadgetScene(R"({"speed": 1e300})"), "is out of range for a float"},
        Broken{"bool from a number", gadgetScene(R"({"flag": 1})"), "/fields/flag: expected true or false, got 1"},
        Broken{"vector of the wrong size", gadgetScene(R"({"v3": [1, 2]})"),
               "/fields/v3: expected 3 numbers, got [1,2]"},
        Broken{"bad colour", gadgetScene(R"({"tint": "#12345z"})"), "/fields/tint: expected a colour"},
        Broken{"unknown enum name", gadgetScene(R"({"mode": "Boat"})"),
               "/fields/mode: expected one of \"Robot\" \"Car\" \"Jet\", got \"Boat\""},
        Broken{"record with unknown field", gadgetScene(R"({"stats": {"kils": 2}})"),
               "/fields/stats/kils: GadgetStats has no field \"kils\""},
        Broken{"list element of the wrong kind", gadgetScene(R"({"weights": [1, true]})"),
               "/fields/weights/1: expected float, got true"},
        Broken{"list of records, nested", gadgetScene(R"({"history": [{"marks": [1, 2.5]}]})"),
               "/fields/history/0/marks/1: expected int, got 2.5"},
        Broken{"reference to no path", gadgetScene(R"({"target": {"ref": "B/Nowhere"}})"),
               "/fields/target/ref: no object at path \"B/Nowhere\""},
        Broken{"reference to no id", gadgetScene(R"({"target": {"ref": "#ghost"}})"),
               "/fields/target/ref: no object or component with id \"ghost\""},
        Broken{"reference without the component", gadgetScene(R"({"marker": {"ref": "B/C"}})"),
               "/fields/marker/ref: object \"B/C\" has no Marker component"},
        Broken{"reference to a component of another type", gadgetScene(R"({"peer": {"ref": "#bm"}})"),
               "/fields/peer/ref: \"#bm\" is a Marker, the field needs Gadget"},
        Broken{"reference as a bare string", gadgetScene(R"({"target": "B"})"), "/fields/target: expected a reference"},
        Broken{"duplicate id",
               R"({"objects": [{"name": "A", "id": "x"}, {"name": "B", "children": [{"name": "C", "id": "x"}]}]})",
               F + "/objects/1/children/0/id: duplicate id \"x\" (first given at /objects/0)"},
        Broken{"duplicate key", R"({"objects": [{"name": "A", "tag": "x", "name": "B"}]})",
               F + "/objects/0/name: duplicate key \"name\" (an object gives each key once)"},
        Broken{"duplicate field", gadgetScene(R"({"speed": 1, "count": 2, "speed": 3})"),
               F + "/objects/0/components/0/fields/speed: duplicate key \"speed\""},
        Broken{"duplicate top key", R"({"objects": [], "objects": [{"name": "A"}]})",
               F + "/objects: duplicate key \"objects\""},
        Broken{"path through same-named roots",
               R"({"objects": [{"name": "T", "children": [{"name": "Tip"}]}, {"name": "T"},
            {"name": "G", "components": [{"type": "Gadget", "fields": {"target": {"ref": "T/Tip"}}}]}]})",
               F + "/objects/2/components/0/fields/target/ref: path \"T/Tip\" is ambiguous: more than one object is at "
                   "\"T\""},
        Broken{"path to same-named children", R"({"objects": [{"name": "B", "children": [{"name": "C"}, {"name": "C"}]},
            {"name": "A", "components": [{"type": "Gadget", "fields": {"target": {"ref": "B/C"}}}]}]})",
               "/fields/target/ref: path \"B/C\" is ambiguous: more than one object is at \"B/C\""},
        Broken{"missing asset", gadgetScene(R"({"prefab": "Ghost"})"),
               "/fields/prefab: missing template \"Ghost\" (expected templates/Ghost.json)"},
        Broken{"asset of the wrong kind", gadgetScene(R"({"prefab": {"testpaint": "Red"}})"),
               "/fields/prefab/testpaint: expected a template asset, got a testpaint"},
        Broken{"unknown asset kind", gadgetScene(R"({"odd": "Thing"})"),
               "/fields/odd: unknown asset kind \"unregisteredkind\""},
        Broken{"asset path leaving the folder", gadgetScene(R"({"prefab": "../secret"})"),
               "/fields/prefab: template name \"../secret\" is not a plain name"},
        Broken{"template path leaving the folder", R"({"objects": [{"template": "../secret"}]})",
               "/objects/0/template: template name \"../secret\" is not a plain name"},
        Broken{"broken asset of another kind", gadgetScene(R"({"paint": "Bad"})"),
               "testpaints/Bad.json: /color: expected [r, g, b, a]"},
        Broken{"broken template", R"({"objects": [{"template": "Broken"}]})",
               "templates/Broken.json: /objects/0/components/0/type: unknown component type \"Nope\""},
        Broken{"template containing itself", R"({"objects": [{"template": "Loop"}]})",
               "templates/Loop.json: template \"Loop\" contains itself"},
        Broken{"template with two roots", R"({"objects": [{"template": "Two"}]})",
               "templates/Two.json: /objects: a template holds exactly one root object, got 2"},
        Broken{"deferred flag not a bool",
               R"({"objects": [{"template": "Two", "name": "T", "active": false, "deferred": 1}]})",
               F + "/objects/0/deferred: expected true or false, got 1"},
        Broken{"deferred plain object", R"({"objects": [{"name": "A", "active": false, "deferred": true}]})",
               F + "/objects/0/deferred: only a template instance can be deferred"},
        Broken{"deferred without a name", R"({"objects": [{"template": "Two", "active": false, "deferred": true}]})",
               F + "/objects/0/deferred: a deferred instance needs its own \"name\""},
        Broken{"deferred switched on", R"({"objects": [{"template": "Two", "name": "T", "deferred": true}]})",
               F + "/objects/0/deferred: a deferred instance starts switched off (\"active\": false)"},
        Broken{
            "deferred with children",
            R"({"objects": [{"template": "Two", "name": "T", "active": false, "deferred": true, "children": [{"name": "C"}]}]})",
            F + "/objects/0/deferred: a deferred instance takes no components or children of its own"},
        Broken{"deferred missing template",
               R"({"objects": [{"template": "Ghost", "name": "T", "active": false, "deferred": true}]})",
               F + "/objects/0/template: no template \"Ghost\" (expected templates/Ghost.json)"},
        Broken{"deferred path leaving the folder",
               R"({"objects": [{"template": "../secret", "name": "T", "active": false, "deferred": true}]})",
               "/objects/0/template: template name \"../secret\" is not a plain name"},
        Broken{"reference into a deferred instance", R"({"objects": [
            {"template": "Loop", "name": "L", "active": false, "deferred": true},
            {"name": "A", "components": [{"type": "Gadget", "fields": {"target": {"ref": "L/Loop"}}}]}]})",
               "/objects/1/components/0/fields/target/ref: no object at path \"L/Loop\""}));

// The exact count matters in both directions: parsing must go on after a fault, and one fault must
// not cause follow-up messages. The four are the type "Nope", the count "x", the speed true and
// the layer -1, spread over two objects.
TEST(SceneFile, ReportsEveryErrorOfAFileNotOnlyTheFirst) {
    TempAssets dir;
    ms::Assets assets(dir.root());
    std::vector<std::string> errors;
    auto data = ms::parseScene(R"({"objects": [
        {"name": "A", "components": [{"type": "Nope"}, {"type": "Gadget", "fields": {"count": "x", "speed": true}}]},
        {"name": "B", "layer": -1}]})",
                               "scenes/Test.json", assets, errors);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(errors.size(), 4u) << joined(errors);
}

// Two depth limits exist, and this input must hit only the one for objects. Each object adds two
// JSON levels, its brace and its children array, so 45 objects plus the outer brace and array make
// 2 + 90 = 92 levels. That stays under the 96 at which the text is refused as malformed, while 45
// is over the 40 allowed for objects. Changing the loop count needs both sums redone.
TEST(SceneFile, ObjectsDeeperThanTheLimitAreRefused) {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < 45; ++i) s += R"({"name": "n", "children": [)";
    // Closes in reverse order: each step ends one children array and its object. The line after it
    // ends the objects array and the outer brace.
    for (int i = 0; i < 45; ++i) s += "]}";
    s += "]}";
    TempAssets dir;
    ms::Assets assets(dir.root());
    std::vector<std::string> errors;
    EXPECT_EQ(ms::parseScene(s, "scenes/Deep.json", assets, errors), nullptr);
    EXPECT_THAT(joined(errors), HasSubstr("objects nested deeper than 40 levels"));
}

// A file that sets every kind of field, read into a running scene.
TEST(SceneFile, SetsEveryFieldKindAndKeepsCodeDefaults) {
    TempAssets dir;
    dir.write("templates/Shot.json", R"({"objects": [{"name": "Shot"}]})");
    dir.write("testpaints/Red.json", R"({"color": [1, 0, 0, 1]})");
    ms::Assets assets(dir.root());
    std::vector<std::string> errors;
    // References here point forward as well as back: "A" names "B", "B/C" and its own second
    // Gadget before the reader has come to them. Asset fields appear in both accepted forms, an
    // object giving the kind ("prefab") and a bare name ("paint").
    auto data = ms::parseScene(R"({"objects": [
      {"name": "A", "tag": "Player", "layer": 8, "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
       "components": [{"type": "Gadget", "enabled": false, "fields": {
         "flag": false, "count": 7, "speed": 4, "label": "hi", "v2": [1, 2], "v4": [1, 2, 3, 4],
         "tint": "#ff000080", "mode": "Jet", "target": {"ref": "B/C"}, "anchor": {"ref": "B"},
         "peer": {"ref": "#second"}, "marker": {"ref": "B", "component": "SpecialMarker"},
         "prefab": {"template": "Shot"}, "paint": "Red", "stats": {"kills": 2},
         "history": [{"time": 3}, {}], "group": [{"ref": "A"}, null], "weights": [0.5, 1], "curve": [[0, 0], [1, 2]]}},
         {"type": "Gadget", "id": "second"}]},
      {"name": "B", "components": [{"type": "Marker"}, {"type": "SpecialMarker", "fields": {"value": 5, "note": "n"}}],
       "children": [{"name": "C", "active": false}]}
    ]})",
                               "scenes/Test.json", assets, errors);
    ASSERT_NE(data, nullptr) << joined(errors);
    // Children count too: A, B and C make three, although only two of them are roots.
    EXPECT_EQ(data->objectCount(), 3u);

    ms::Engine engine;
    // Returns the roots alone, in file order, which the indexing below depends on. C is reached
    // through B's transform.
    auto roots = data->instantiate(engine);
    ASSERT_EQ(roots.size(), 2u);
    ms::GameObject* a = roots[0];
    ms::GameObject* b = roots[1];
    EXPECT_EQ(a->tag(), "Player");
    EXPECT_EQ(a->layer(), 8);
    EXPECT_EQ(a->transform()->localPosition(), ms::Vec3(1, 2, 3));
    EXPECT_NEAR(a->transform()->localEulerAngles().y, 90, 1e-3);
    EXPECT_EQ(a->transform()->localScale(), ms::Vec3(2));
    // The file gives A two components of the same type, and they come back in file order: index 0
    // has the fields set, index 1 is the one with the id "second".
    auto gadgets = a->getComponents<Gadget>();
    ASSERT_EQ(gadgets.size(), 2u);
    Gadget& g = *gadgets[0];
    EXPECT_FALSE(g.enabled());
    EXPECT_FALSE(g.flag);
    EXPECT_EQ(g.count, 7);
    EXPECT_EQ(g.speed, 4.0f);  // a float field takes an integer
    EXPECT_EQ(g.label, "hi");
    EXPECT_EQ(g.v2, ms::Vec2(1, 2));
    EXPECT_EQ(g.v3, ms::Vec3(1, 2, 3));  // the code's default
    EXPECT_EQ(g.v4, ms::Vec4(1, 2, 3, 4));
    // The last two hex digits are alpha: 80 is 128, so the value is 128 / 255, about 0.502. The
    // leading ff is 255 / 255 = 1.
    EXPECT_EQ(g.tint, (ms::Color{1, 0, 0, 128 / 255.0f}));
    EXPECT_EQ(g.mode, GadgetMode::Jet);
    ms::GameObject* c = b->transform()->child(0)->gameObject();
    EXPECT_FALSE(c->activeSelf());
    // The path starts at a root name and goes down by child name. C is switched off, and the
    // reference still finds it.
    EXPECT_EQ(g.target.get(), c);
    // The file refers to the object "B", and the field receives that object's transform.
    EXPECT_EQ(g.anchor.get(), b->transform());
    // An id can name a component directly, which is how one of two Gadgets on the same object is
    // singled out.
    EXPECT_EQ(g.peer.get(), gadgets[1]);
    // B carries both a Marker and a SpecialMarker, and the field can hold either. The "component"
    // key in the reference decides, so getting the plain Marker here would mean the key was
    // ignored.
    EXPECT_EQ(g.marker.get(), b->getComponent<SpecialMarker>());
    EXPECT_EQ(b->getComponent<SpecialMarker>()->value, 5);
    ASSERT_NE(g.prefab, nullptr);
    EXPECT_EQ(g.prefab->root().name(), "Shot");
    ASSERT_NE(g.paint, nullptr);
    EXPECT_EQ(g.paint->color, (ms::Color{1, 0, 0, 1}));
    EXPECT_EQ(g.stats.kills, 2);
    EXPECT_EQ(g.stats.time, 1.5f);  // the record's default
    // The empty element {} still counts and becomes a record with its defaults, hence 1.5 for its
    // time.
    ASSERT_EQ(g.history.size(), 2u);
    EXPECT_EQ(g.history[0].time, 3.0f);
    EXPECT_EQ(g.history[1].time, 1.5f);
    // A null entry keeps its place as an empty reference, so later entries would not shift. The
    // first entry refers to the very object that holds the list.
    ASSERT_EQ(g.group.size(), 2u);
    EXPECT_EQ(g.group[0].get(), a);
    EXPECT_EQ(g.group[1].get(), nullptr);
    EXPECT_EQ(g.weights, (std::vector<float>{0.5f, 1}));
    // The curve runs from (0, 0) to (1, 2), so halfway along its value is 1.
    EXPECT_EQ(g.curve.evaluate(0.5f), 1.0f);
    // The second gadget was not set: all defaults.
    EXPECT_EQ(gadgets[1]->count, 3);
    EXPECT_EQ(gadgets[1]->label, "default");
}

// ---------------------------------------------------------------- scenes in the engine

TEST(SceneFile, BuildListScenesLoadByNameAndIndexAndABrokenOneDoesNotStart) {
    TempAssets dir;
    // The position in this list is the build index: First is 0, Second is 1 and Bad is 2.
    dir.write("build.json", R"({"scenes": ["First", "Second", "Bad"]})");
    dir.write("scenes/First.json", R"({"objects": [{"name": "One"}]})");
    dir.write("scenes/Second.json",
              R"({"objects": [{"name": "Two", "components": [{"type": "Gadget", "fields": {"count": 9}}]}]})");
    // The first object is valid and the fault comes in the second, so the test can tell whether a
    // scene is partly created before the fault is met.
    dir.write("scenes/Bad.json", R"({"objects": [{"name": "Ok"}, {"name": "X", "components": [{"type": "Nope"}]}]})");
    ms::Assets assets(dir.root());
    ms::Engine engine;
    std::vector<std::string> errors;
    // Registration succeeds although Bad.json names an unknown component type; the fault shows
    // only when that scene is loaded.
    ASSERT_TRUE(ms::registerBuildScenes(engine, assets, errors)) << joined(errors);

    ASSERT_TRUE(engine.loadScene(1));
    // The result of a load is looked at only after a frame has run, here and after the other
    // loads.
    engine.runFrame(1.0 / 60);
    ASSERT_NE(engine.activeScene(), nullptr);
    EXPECT_EQ(engine.activeScene()->name(), "Second");
    EXPECT_EQ(engine.activeScene()->buildIndex(), 1);
    auto* g = engine.findObjectOfType<Gadget>();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->count, 9);

    ASSERT_TRUE(engine.loadScene("First"));
    engine.runFrame(1.0 / 60);
    // Loading by name gives the same build index as the list position.
    EXPECT_EQ(engine.activeScene()->buildIndex(), 0);
    EXPECT_NE(engine.find("One"), nullptr);

    // The request itself is accepted for a broken scene. Failure has to be read from sceneFailed()
    // after the frame, not from this return value.
    ASSERT_TRUE(engine.loadScene("Bad"));
    engine.runFrame(1.0 / 60);
    EXPECT_TRUE(engine.sceneFailed());
    EXPECT_EQ(engine.find("Ok"), nullptr);  // nothing of a broken scene is created
    // Errors met while loading arrive in the assets object; the local list was filled only by
    // registration.
    EXPECT_THAT(joined(assets.lastSceneErrors),
                HasSubstr("scenes/Bad.json: /objects/1/components/0/type: unknown component type"));
}

// A scene is read once per assets folder, and each load (in this engine or the next one on the
// same assets) is a fresh copy: what play did to an earlier copy never reaches a later one. A
// broken scene is not kept, so that it starts once it is mended.
TEST(SceneFile, EveryLoadOfAKeptSceneIsAFreshCopyAndABrokenOneIsReadAgain) {
    TempAssets dir;
    dir.write("build.json", R"({"scenes": ["Level", "Bad"]})");
    dir.write("scenes/Level.json", R"({"objects": [
      {"name": "Boss", "components": [{"type": "Gadget", "fields": {"count": 9, "target": {"ref": "#minion"}}}]},
      {"name": "Minion", "id": "minion"}]})");
    dir.write("scenes/Bad.json", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
    ms::Assets assets(dir.root());
    // Requests a scene and runs the frame that brings it in. It does not check sceneFailed(),
    // since one caller expects failure and another expects success.
    auto load = [](ms::Engine& engine, const std::string& name) {
        EXPECT_TRUE(engine.loadScene(name));
        engine.runFrame(1.0 / 60);
    };
    {
        // The inner block ends this engine before the next one starts, while the assets object
        // outlives both. What carries over can therefore only come from the assets.
        ms::Engine engine;
        std::vector<std::string> errors;
        ASSERT_TRUE(ms::registerBuildScenes(engine, assets, errors)) << joined(errors);
        load(engine, "Level");
        auto* g = engine.findObjectOfType<Gadget>();
        ASSERT_NE(g, nullptr);
        // Three kinds of change are made to the running copy: a field value, an object name and
        // the removal of the object that the reference points at. Each is checked again on the
        // second engine's copy.
        g->count = 42;
        g->gameObject()->setName("Renamed");
        engine.destroy(engine.find("Minion"));
        load(engine, "Bad");
        EXPECT_TRUE(engine.sceneFailed());
    }
    // The file changed on disk: the kept scene is what the next engine copies.
    dir.write("scenes/Level.json", R"({"objects": [{"name": "Other"}]})");
    // Unlike Level, this scene failed earlier, so the new text must be picked up even though the
    // assets object is the same.
    dir.write("scenes/Bad.json", R"({"objects": [{"name": "Mended"}]})");
    ms::Engine engine;
    std::vector<std::string> errors;
    ASSERT_TRUE(ms::registerBuildScenes(engine, assets, errors)) << joined(errors);
    load(engine, "Level");
    auto* g = engine.findObjectOfType<Gadget>();
    ASSERT_NE(g, nullptr);
    // Count 9 and the name "Boss" rule out two mistakes at once: 42 or "Renamed" would mean the
    // played copy leaked back, and an "Other" object without a Gadget would mean the file was read
    // again.
    EXPECT_EQ(g->count, 9);
    EXPECT_EQ(g->gameObject()->name(), "Boss");
    ms::GameObject* minion = engine.find("Minion");
    ASSERT_NE(minion, nullptr);
    EXPECT_EQ(g->target.get(), minion);  // the reference points at this load's copy
    load(engine, "Bad");
    EXPECT_FALSE(engine.sceneFailed());
    EXPECT_NE(engine.find("Mended"), nullptr);
}

// Four entries, three of them faulty: index 1 repeats index 0, "Missing" has no scene file and
// "../x" is not a scene name. The messages must appear together, so registration cannot stop at
// the first fault.
TEST(SceneFile, BuildListErrors) {
    TempAssets dir;
    dir.write("build.json", R"({"scenes": ["First", "First", "Missing", "../x"]})");
    dir.write("scenes/First.json", R"({"objects": []})");
    ms::Assets assets(dir.root());
    ms::Engine engine;
    std::vector<std::string> errors;
    EXPECT_FALSE(ms::registerBuildScenes(engine, assets, errors));
    std::string all = joined(errors);
    EXPECT_THAT(all, HasSubstr("build.json: /scenes/1: scene \"First\" is listed twice"));
    EXPECT_THAT(all, HasSubstr("build.json: scene \"Missing\" has no file scenes/Missing.json"));
    EXPECT_THAT(all, HasSubstr("build.json: /scenes/3: expected a scene name"));
    // The false result does not mean that nothing was registered: the good entry is still there.
    EXPECT_TRUE(engine.hasScene("First"));
}

// Works on the real assets folder in the source tree, so a faulty change to the shipped data fails
// here. The report is printed on failure and names the faults.
TEST(SceneFile, ShippedAssetsAreCleanAndCoverTheGamesScenes) {
    std::ostringstream out;
    EXPECT_EQ(ms::checkAssets(MECHSHIFT_SOURCE_DIR "/assets", out), 0) << out.str();
    ms::Assets assets(MECHSHIFT_SOURCE_DIR "/assets");
    std::vector<std::string> errors;
    std::vector<std::string> names;
    // Only the names are compared, and Contains ignores order and extra entries, so scenes can be
    // added to the build list without touching this test.
    for (auto& e : ms::readBuildList(assets, errors)) names.push_back(e.name);
    for (const char* s : {"Splash", "MainMenu", "LevelSelection", "CutScene", "GamePlay", "GameScene"})
        EXPECT_THAT(names, ::testing::Contains(s));
}

// Puts one fault in each of five files, which is where the total of five errors comes from: A,
// Unlisted, T, Twice and the file with the odd name. Adding a faulty file means changing that
// total.
TEST(SceneFile, CheckAssetsListsTheErrorsOfEveryFile) {
    TempAssets dir;
    dir.write("build.json", R"({"scenes": ["A"]})");
    dir.write("scenes/A.json",
              R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "fields": {"count": 1.5}}]}]})");
    // This scene is not in the build list, which shows that the check goes by the files in the
    // folder as well as by the list.
    dir.write("scenes/Unlisted.json", "{");
    dir.write("templates/T.json",
              R"({"objects": [{"name": "T", "components": [{"type": "Gadget", "fields": {"nope": 1}}]}]})");
    dir.write(
        "templates/Twice.json",
        R"({"objects": [{"name": "T", "components": [{"type": "Gadget", "fields": {"count": 1, "count": 2}}]}]})");
    // The file name holds a real newline, since this is an ordinary string literal. The report
    // must show it as a backslash and an n, which the expected text writes as a doubled backslash.
    dir.write("templates/bad\nname.json", R"({"objects": [{"name": "T"}]})");
    std::ostringstream out;
    // The result is 1 although five errors are reported: it signals failure and is not a count.
    EXPECT_EQ(ms::checkAssets(dir.root(), out), 1);
    EXPECT_THAT(out.str(),
                HasSubstr("templates/Twice.json: /objects/0/components/0/fields/count: duplicate key \"count\""));
    // A name with a newline stays on one line, with its folder.
    EXPECT_THAT(out.str(), HasSubstr("templates/bad\\nname.json: asset name \"bad\\nname\" is not a plain name"));
    EXPECT_THAT(out.str(), HasSubstr("scenes/A.json: /objects/0/components/0/fields/count: expected int, got 1.5"));
    EXPECT_THAT(out.str(), HasSubstr("scenes/Unlisted.json: malformed JSON"));
    EXPECT_THAT(out.str(),
                HasSubstr("templates/T.json: /objects/0/components/0/fields/nope: Gadget has no field \"nope\""));
    EXPECT_THAT(out.str(), HasSubstr("5 errors"));

    std::ostringstream none;
    // A folder that does not exist counts as a failure too, so a mistyped path cannot pass as an
    // asset folder without errors.
    EXPECT_EQ(ms::checkAssets(dir.root() + "/no-such-folder", none), 1);
}

}  // namespace
