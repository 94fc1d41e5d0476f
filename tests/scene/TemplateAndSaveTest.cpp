/*
 * Builds object trees from small JSON files in a temporary assets folder, or by hand, and checks
 * what loading, copying and saving do to them. Text goes through ms::Assets and the parse
 * functions into templates or scene data, which an ms::Engine then instantiates into live objects.
 * Most checks concern references, which must end up on objects of the right copy. The save tests
 * turn two trees into plain JSON with dump and compare the results, so a new kind of reflected
 * value has to be known to dumpValue too. The last test keeps asset names and paths inside the
 * folder.
 */
#include <cmath>
#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/BuildList.h"
#include "engine/scene/SceneFile.h"
#include "tests/scene/SceneTestTypes.h"
#include "tests/scene/TempAssets.h"

using namespace mstest;
using nlohmann::json;
using ::testing::HasSubstr;

namespace {

// Puts a newline after each entry, so an empty list gives an empty string. It serves both as the
// failure message of an assertion and as the text that HasSubstr searches when errors are
// expected.
std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (auto& e : v) s += e + "\n";
    return s;
}

// A turret whose gadget points into its own tree.
const char* kTurret = R"({"objects": [{"name": "Turret", "components": [
    {"type": "Gadget", "fields": {"target": {"ref": "Turret/Barrel"}, "peer": {"ref": "#aim"},
                                  "group": [{"ref": "Turret"}, {"ref": "Turret/Barrel/Tip"}], "count": 4}}],
  "children": [{"name": "Barrel", "children": [{"name": "Tip", "components": [{"type": "Gadget", "id": "aim"}]}]}]}]})";

// Makes two copies of one template whose references are written once, by path and by id. Each copy
// has to resolve them to its own objects, not to those of the template or of the other copy.
TEST(Templates, CopiesPointAtTheirOwnObjects) {
    TempAssets dir;
    dir.write("templates/Turret.json", kTurret);
    ms::Assets assets(dir.root());
    std::vector<std::string> errors;
    auto tmpl = assets.templ("Turret", &errors);
    ASSERT_NE(tmpl, nullptr) << joined(errors);
    EXPECT_EQ(assets.templ("Turret"), tmpl);  // cached

    ms::Engine engine;
    ms::GameObject* a = engine.instantiate(*tmpl, {0, 0, 0}, ms::Quat(1, 0, 0, 0));
    ms::GameObject* b = engine.instantiate(*tmpl, {5, 0, 0}, ms::Quat(1, 0, 0, 0));
    // The checks run only after both copies exist, so they would also notice if making b had
    // redirected the references of a.
    for (ms::GameObject* copy : {a, b}) {
        auto* g = copy->getComponent<Gadget>();
        ASSERT_NE(g, nullptr);
        // find takes a path below the transform it is called on, hence "Barrel" here where the
        // reference in the file, which starts at the root object, says "Turret/Barrel".
        ms::GameObject* barrel = copy->transform()->find("Barrel")->gameObject();
        ms::GameObject* tip = copy->transform()->find("Barrel/Tip")->gameObject();
        EXPECT_EQ(g->target.get(), barrel);
        EXPECT_EQ(g->peer.get(), tip->getComponent<Gadget>());
        ASSERT_EQ(g->group.size(), 2u);
        EXPECT_EQ(g->group[0].get(), copy);
        EXPECT_EQ(g->group[1].get(), tip);
        // The file sets 4 on the root's gadget, while the type's default is 3, so this tells a
        // loaded value from an untouched one.
        EXPECT_EQ(g->count, 4);
    }
}

// Every kind of field comes over into a copy, values as they are and references pointed at the
// copy's own objects; the copy's containers are its own.
TEST(Templates, CopiesCarryEveryKindOfFieldAndOwnTheirValues) {
    // The source is a live object put together by hand, not a loaded template. Its simple fields
    // are given values that differ from Gadget's defaults, so a field left out of the copy would
    // show up.
    ms::Engine engine;
    ms::GameObject* root = engine.createObject("Root");
    ms::GameObject* child = engine.createObject("Child", root->transform());
    auto* g = root->addComponent<Gadget>();
    g->flag = false;
    g->count = -7;
    g->speed = -0.0f;
    // At 33 characters the text is too long for the in-place buffer of the common string
    // implementations and lives on the heap, where wrongly shared storage could be noticed.
    g->label = "a longer label than fits in place";
    g->v2 = {1, 2};
    g->v3 = {3, 4, 5};
    g->v4 = {6, 7, 8, 9};
    g->tint = ms::Color{0.1f, 0.2f, 0.3f, 0.4f};
    g->mode = GadgetMode::Jet;
    g->target = child;
    g->weights = {0.25f, 4};
    g->curve.keys = {{0, 1}, {1, 3}};
    g->paint = std::make_shared<TestPaint>();
    g->stats.kills = 3;
    g->stats.marks = {1, 2};
    // Must come after kills and marks are set, because the vector takes a copy of stats as it is
    // at this moment.
    g->history = {g->stats};
    g->group = {root, child};
    ms::GameObject* copy = engine.instantiate(*root, {0, 0, 0}, ms::Quat(1, 0, 0, 0));
    auto* c = copy->getComponent<Gadget>();
    ASSERT_NE(c, nullptr);
    ms::GameObject* copyChild = copy->transform()->find("Child")->gameObject();
    EXPECT_FALSE(c->flag);
    EXPECT_EQ(c->count, -7);
    // -0.0f compares equal to 0.0f, so only the sign bit shows that the value came over unchanged.
    EXPECT_TRUE(std::signbit(c->speed));
    EXPECT_EQ(c->label, g->label);
    EXPECT_EQ(c->v2, g->v2);
    EXPECT_EQ(c->v3, g->v3);
    EXPECT_EQ(c->v4, g->v4);
    EXPECT_EQ(c->tint.a, 0.4f);
    EXPECT_EQ(c->mode, GadgetMode::Jet);
    EXPECT_EQ(c->target.get(), copyChild);
    EXPECT_EQ(c->weights, g->weights);
    EXPECT_EQ(c->curve.keys, g->curve.keys);
    // Compares the pointers: an asset is shared between the source and its copy, unlike the
    // containers and the references into the tree.
    EXPECT_EQ(c->paint, g->paint);
    EXPECT_EQ(c->stats.kills, 3);
    EXPECT_EQ(c->stats.marks, g->stats.marks);
    ASSERT_EQ(c->history.size(), 1u);
    EXPECT_EQ(c->history[0].marks, g->stats.marks);
    ASSERT_EQ(c->group.size(), 2u);
    EXPECT_EQ(c->group[0].get(), copy);
    EXPECT_EQ(c->group[1].get(), copyChild);
    // Equal contents do not prove separate storage. Changing the copy's vector and string and then
    // reading the source again does.
    c->weights.push_back(9);
    c->label += "!";
    EXPECT_EQ(g->weights, (std::vector<float>{0.25f, 4}));
    EXPECT_EQ(g->label, "a longer label than fits in place");
}

// Uses one template in three ways: with overrides, with only an id, and nested in a second
// template. The gadget's count shows which layer wins: 4 from Turret itself, 6 where Left
// overrides it, and 8 where Fort overrides it for Gun.
TEST(Templates, InstancesInAScene) {
    TempAssets dir;
    dir.write("templates/Turret.json", kTurret);
    // A template made of another template, renamed and with a field overridden.
    dir.write("templates/Fort.json", R"({"objects": [{"name": "Fort", "children": [
        {"template": "Turret", "name": "Gun", "components": [{"type": "Gadget", "fields": {"count": 8}}]}]}]})");
    ms::Assets assets(dir.root());
    std::vector<std::string> errors;
    auto data = ms::parseScene(R"({"objects": [
      {"name": "Levels", "children": [
        {"template": "Turret", "name": "Left", "transform": {"position": [-5, 0, 0]}, "active": false,
         "components": [{"type": "Gadget", "fields": {"count": 6}}, {"type": "Marker"}],
         "children": [{"name": "Flag"}]},
        {"template": "Turret", "id": "right"},
        {"template": "Fort"}]},
      {"name": "Watcher", "components": [{"type": "Gadget", "fields": {
         "target": {"ref": "Levels/Left/Barrel/Tip"}, "peer": {"ref": "Levels/Turret/Barrel/Tip"}, "anchor": {"ref": "#right"},
         "marker": {"ref": "Levels/Left"}}}]}
    ]})",
                               "scenes/Test.json", assets, errors);
    ASSERT_NE(data, nullptr) << joined(errors);
    ms::Engine engine;
    // The returned roots follow the order of the file, so roots[0] is Levels and roots[1] is
    // Watcher. The children of Levels below are picked by index in the same way.
    auto roots = data->instantiate(engine);
    ms::Transform* levels = roots[0]->transform();
    ASSERT_EQ(levels->childCount(), 3);
    ms::GameObject* left = levels->child(0)->gameObject();
    ms::GameObject* right = levels->child(1)->gameObject();
    ms::GameObject* fort = levels->child(2)->gameObject();
    EXPECT_EQ(left->name(), "Left");
    EXPECT_FALSE(left->activeSelf());
    EXPECT_EQ(left->transform()->localPosition(), ms::Vec3(-5, 0, 0));
    EXPECT_EQ(right->name(), "Turret");  // the template's own name when not overridden
    EXPECT_NE(left->transform()->find("Flag"), nullptr);

    // Overrides go into the template's gadget, a new type is added.
    ASSERT_EQ(left->getComponents<Gadget>().size(), 1u);
    // The override names only count, so it has to be merged into the existing gadget. The size
    // check before it would give 2 if the entry had added a second one.
    EXPECT_EQ(left->getComponent<Gadget>()->count, 6);
    EXPECT_NE(left->getComponent<Marker>(), nullptr);
    EXPECT_EQ(right->getComponent<Gadget>()->count, 4);

    // Each instance's internal references are its own.
    EXPECT_EQ(left->getComponent<Gadget>()->target.get(), left->transform()->find("Barrel")->gameObject());
    EXPECT_EQ(right->getComponent<Gadget>()->target.get(), right->transform()->find("Barrel")->gameObject());
    ms::GameObject* gun = fort->transform()->find("Gun")->gameObject();
    EXPECT_EQ(gun->getComponent<Gadget>()->count, 8);
    // The id "aim" occurs in each Turret instance, also in the one nested in Fort, so an id inside
    // a template has to be looked up within its own instance.
    EXPECT_EQ(gun->getComponent<Gadget>()->peer.get(),
              gun->transform()->find("Barrel/Tip")->gameObject()->getComponent<Gadget>());

    // The scene reaches into instances by path and by the instance's id.
    auto* w = roots[1]->getComponent<Gadget>();
    // Left is switched off, yet a path through it still resolves.
    EXPECT_EQ(w->target.get(), left->transform()->find("Barrel/Tip")->gameObject());
    // The path goes through "Turret", the name the second instance keeps from its template. It
    // ends at an object, and since the field is a Ref<Gadget>, the gadget on that object is what
    // it gets.
    EXPECT_EQ(w->peer.get(), right->transform()->find("Barrel/Tip")->gameObject()->getComponent<Gadget>());
    EXPECT_EQ(w->anchor.get(), right->transform());
    // This Marker is not part of the template but added by the instance entry, so references have
    // to be resolved after such additions.
    EXPECT_EQ(w->marker.get(), left->getComponent<Marker>());
}

// Counting each root, L0 holds 1 object, L1 101, L2 10101 and L3 1010101. Only the last step
// passes the limit of 500000, so the count has to include what nested templates bring in and not
// just the entries of one file.
TEST(Templates, FanOutIsCappedAtTheObjectLimit) {
    TempAssets dir;
    // Each level holds a hundred of the one below: 10^6 objects from a few small files.
    for (int level = 0; level < 4; ++level) {
        // Level 0 has no level below it: the name stays empty and the loop that would use it does
        // not run, which leaves its children list empty.
        std::string below = level == 0 ? "" : "L" + std::to_string(level - 1);
        std::string kids;
        // A comma goes before each entry except the first, which keeps the list valid JSON.
        for (int i = 0; level > 0 && i < 100; ++i)
            kids += std::string(i ? "," : "") + R"({"template": ")" + below + "\"}";
        dir.write("templates/L" + std::to_string(level) + ".json",
                  R"({"objects": [{"name": "n", "children": [)" + kids + "]}]}");
    }
    ms::Assets assets(dir.root());
    std::vector<std::string> errors;
    auto data = ms::parseScene(R"({"objects": [{"template": "L3"}]})", "scenes/Big.json", assets, errors);
    // Passing the limit refuses the whole scene; no shortened version of it is returned.
    EXPECT_EQ(data, nullptr);
    EXPECT_THAT(joined(errors), HasSubstr("more than 500000 objects in one file"));
}

// ---------------------------------------------------------------- save

// Every object and every reflected field, with references as paths, for comparing trees.
json dump(const ms::GameObject& g, const std::string& parent = "");

// Turns one reflected value into JSON that can be compared between trees built separately.
// References become paths and assets become names, since object ids and pointers would differ even
// where the trees match. Lists and records are handled by recursion.
json dumpValue(const ms::Value& v) {
    if (auto* id = v.as<ms::ObjectId>()) {
        // A reference that resolves to no object is written as the text "null", so an unset
        // reference in one tree matches an unset one in the other.
        ms::Object* o = ms::Object::resolve(*id);
        if (!o) return "null";
        auto* go = dynamic_cast<ms::GameObject*>(o);
        auto* c = dynamic_cast<ms::Component*>(o);
        // A reference leads either to an object or to a component; for a component the path is
        // that of the object it sits on. Any other kind of ms::Object would leave c null here.
        if (!go) go = c->gameObject();
        std::string path;
        // Walks up to the root and puts each name in front, so Kid below "#hash" becomes
        // "/#hash/Kid".
        for (const ms::Transform* t = go->transform(); t; t = t->parent()) {
            const ms::GameObject* o = t->gameObject();
            // Loaded scene data keeps its objects below an unnamed dormant root that the live
            // scene does not have. Without this stop the same object would be "//A" in one tree
            // and "/A" in the other.
            if (!t->parent() && o->dormant() && o->name().empty()) break;  // the holder of a loaded scene
            path = "/" + o->name() + path;
        }
        if (c) {
            // The position in the component list tells apart components of one type: the second
            // gadget on A becomes "/A:1". The transform is not in that list, so it gets a word of
            // its own instead of a number.
            int n = 0;
            for (auto& other : go->components()) {
                if (other.get() == c) break;
                ++n;
            }
            path += c == go->transform() ? ":transform" : ":" + std::to_string(n);
        }
        return path;
    }
    if (auto* a = v.as<std::shared_ptr<ms::Asset>>()) return *a ? (*a)->assetName() : "null";
    if (auto* l = v.as<ms::ValueList>()) {
        json out = json::array();
        for (auto& e : *l) out.push_back(dumpValue(e));
        return out;
    }
    if (auto* r = v.as<ms::Record>()) {
        json out = json::object();
        for (auto& [k, e] : *r) out[k] = dumpValue(e);
        return out;
    }
    // A braced list of numbers becomes a JSON array, so a Vec2 of 1 and 2 gives [1, 2]. The types
    // below work the same way.
    if (auto* p = v.as<ms::Vec2>()) return {p->x, p->y};
    if (auto* p = v.as<ms::Vec3>()) return {p->x, p->y, p->z};
    if (auto* p = v.as<ms::Vec4>()) return {p->x, p->y, p->z, p->w};
    if (auto* p = v.as<ms::Color>()) return {p->r, p->g, p->b, p->a};
    if (auto* b = v.as<bool>()) return *b;
    if (auto* i = v.as<int>()) return *i;
    if (auto* f = v.as<float>()) return *f;
    if (auto* s = v.as<std::string>()) return *s;
    // An empty value, or a kind with no branch above, becomes JSON null. A new kind of field takes
    // part in the comparisons only once it has a branch here.
    return nullptr;
}

// Describes one object and, by recursion, everything below it. An object without components or
// children simply lacks that key, because push_back creates the array on first use.
json dump(const ms::GameObject& g, const std::string& parent) {
    json o;
    o["name"] = g.name();
    o["tag"] = g.tag();
    o["layer"] = g.layer();
    o["active"] = g.activeSelf();
    auto* t = g.transform();
    o["position"] = dumpValue(t->localPosition());
    o["scale"] = dumpValue(t->localScale());
    ms::Quat q = t->localRotation();
    if (q.w < 0) q = -q;  // the same rotation
    // Rotations are written in the file as three numbers, so a quaternion built from them again
    // may differ in its last digits. Rounding to five decimals hides that: 0.0871557 becomes 8716
    // in both trees.
    o["rotation"] = {std::round(q.x * 1e5), std::round(q.y * 1e5), std::round(q.z * 1e5), std::round(q.w * 1e5)};
    for (auto& c : g.components()) {
        // Looks up the type of the actual component, so a SpecialMarker held through a Component
        // pointer is listed under its own name and with its own fields.
        const ms::TypeInfo* ti = ms::Registry::get().typeOf(*c);
        json cj;
        cj["type"] = ti->name;
        // Only behaviours can be switched on and off; a plain component such as Marker gets no
        // "enabled" key.
        if (auto* b = dynamic_cast<ms::Behaviour*>(c.get())) cj["enabled"] = b->enabled();
        for (auto* f : ti->allFields()) cj["fields"][f->name] = dumpValue(f->get(c.get()));
        o["components"].push_back(cj);
    }
    for (int i = 0; i < t->childCount(); ++i) o["children"].push_back(dump(*t->child(i)->gameObject()));
    return o;
}

// Keeps the roots in the order given, so a changed order of root objects counts as a difference.
json dumpAll(const std::vector<ms::GameObject*>& roots) {
    json out = json::array();
    for (auto* r : roots) out.push_back(dump(*r));
    return out;
}

// Loads a scene through the engine, saves the live objects, parses the result and compares it with
// the live scene. The scene sets nearly all of Gadget's fields and uses names that are awkward in
// a path, such as "x/y" and "#hash".
TEST(SceneSave, LoadSaveLoadGivesTheSameObjectsAndFields) {
    TempAssets dir;
    dir.write("templates/Turret.json", kTurret);
    dir.write("testpaints/Red.json", R"({"color": [1, 0, 0, 1]})");
    dir.write("build.json", R"({"scenes": ["Rich"]})");
    // Two siblings share a name, an object's name starts with "#" (which reads as an id) and one
    // of two gadgets on an object is referenced: a path alone cannot name them, so the saver has
    // to give them ids.
    dir.write("scenes/Rich.json", R"({"objects": [
      {"name": "A", "tag": "Player", "layer": 3, "transform": {"position": [0.1, 2, 3], "rotation": [10, 20, 30], "scale": [1, 2, 1]},
       "components": [{"type": "Gadget", "enabled": false, "fields": {
         "flag": false, "count": -7, "speed": 0.3, "label": "héllo \"q\"", "v2": [1, 2], "v4": [1, 2, 3, 4],
         "tint": [0.2, 0.4, 0.6, 0.8], "mode": "Car", "target": {"ref": "#second"}, "anchor": {"ref": "#first"},
         "peer": {"ref": "#g2"}, "marker": {"ref": "Group", "component": "SpecialMarker"},
         "prefab": "Turret", "paint": "Red", "stats": {"kills": 2, "marks": [1, 2]},
         "history": [{"time": 3}], "group": [{"ref": "A"}, null, {"ref": "Group/Slash"}, {"ref": "#kid"}, {"ref": "#hash"}], "weights": [0.5, 1e-7], "curve": [[0, 0], [1, 2]]}},
         {"type": "Gadget", "id": "g2", "fields": {"count": 11}}]},
      {"name": "Group", "components": [{"type": "Marker"}, {"type": "SpecialMarker", "fields": {"note": "n"}}],
       "children": [{"name": "Enemy", "id": "first"}, {"name": "Enemy", "id": "second", "active": false},
                    {"name": "x/y", "id": "slashed"}, {"name": "Slash"}]},
      {"name": "#hash", "id": "hash", "children": [{"name": "Kid", "id": "kid"}]},
      {"template": "Turret", "name": "T1"}
    ]})");
    ms::Assets assets(dir.root());
    ms::Engine engine;
    std::vector<std::string> errors;
    // Makes the scenes listed in build.json known to the engine, which is what lets loadScene find
    // "Rich" by name.
    ASSERT_TRUE(ms::registerBuildScenes(engine, assets, errors)) << joined(errors);
    engine.loadScene("Rich");
    engine.runFrame(1.0 / 60);
    // Checked after a frame has run, so trouble while loading or in the first frame stops the test
    // before a half-built scene is saved.
    ASSERT_FALSE(engine.sceneFailed()) << joined(assets.lastSceneErrors);

    json saved = ms::saveScene(*engine.activeScene());
    auto again = ms::parseSceneJson(saved, "saved.json", assets, errors);
    ASSERT_NE(again, nullptr) << joined(errors) << saved.dump(2);
    // Both sides are compared as indented text, which lets a failure show the lines that differ.
    // Floats such as 0.3 and 1e-7 have to come back exactly, as they are not rounded in the dump.
    EXPECT_EQ(dumpAll(again->roots()).dump(1), dumpAll(engine.activeScene()->rootObjects()).dump(1));

    // Defaults stay out of the file, and the text reads as written.
    json a = saved["objects"][0];
    // The second gadget sets only count, so its speed is still the default 2.5 and must not be
    // written.
    EXPECT_FALSE(a["components"][1]["fields"].contains("speed"));
    // The float nearest to 0.3 is 0.30000001192... when widened to double. The saver has to write
    // the short form that reads back as the same float.
    EXPECT_EQ(a["components"][0]["fields"]["speed"].dump(), "0.3");
    EXPECT_EQ(a["components"][0]["fields"]["mode"], "Car");
}

TEST(SceneSave, TemplatesRoundTrip) {
    TempAssets dir;
    dir.write("templates/Turret.json", kTurret);
    ms::Assets assets(dir.root());
    auto tmpl = assets.templ("Turret");
    ASSERT_NE(tmpl, nullptr);
    std::vector<std::string> errors;
    // Parsed under another name to show that this does not reach the objects: the root must still
    // be called "Turret" for the dumps to match.
    auto again = ms::parseTemplate(ms::saveTemplate(*tmpl), "Turret2", assets, errors);
    ASSERT_NE(again, nullptr) << joined(errors);
    EXPECT_EQ(dump(again->root()), dump(tmpl->root()));
}

// ---------------------------------------------------------------- deferred instances

// A post whose gadget points inside it, with a switched-off child, between two traced objects.
const char* kPost = R"({"objects": [{"name": "Post", "tag": "Enemy", "transform": {"position": [9, 9, 9]},
  "components": [{"type": "CallTrace", "fields": {"label": "post"}}, {"type": "Gadget", "fields": {"target": {"ref": "Post/Inner"}}}],
  "children": [{"name": "Inner", "components": [{"type": "CallTrace", "fields": {"label": "inner"}}]},
               {"name": "Off", "active": false, "components": [{"type": "CallTrace", "fields": {"label": "off"}}]}]}]})";

// Gives the same scene twice, differing only in the "deferred" key, so any difference between the
// two runs comes from deferring. The instance starts switched off and stands between two traced
// siblings.
std::string postScene(bool deferred) {
    return std::string(R"({"objects": [{"name": "Levels", "children": [
        {"name": "Before", "components": [{"type": "CallTrace", "fields": {"label": "before"}}]},
        {"template": "Post", "name": "P", "active": false, "transform": {"position": [1, 2, 3]})") +
           (deferred ? R"(, "deferred": true)" : "") + R"(},
        {"name": "After", "components": [{"type": "CallTrace", "fields": {"label": "after"}}]}]}]})";
}

// Plays the same scene with a plain and with a deferred instance, and expects the same calls in
// the same order and the same objects once it is switched on.
TEST(Templates, DeferredInstancesAreBuiltWhenFirstSwitchedOnAndWakeAsIfBuiltWithTheScene) {
    TempAssets dir;
    dir.write("templates/Post.json", kPost);
    // Holds plain values only, because the engine and its objects are gone when play returns.
    struct Run {
        std::vector<std::string> calls;
        json tree;
    };
    auto play = [&](bool deferred) {
        ms::Assets assets(dir.root());
        std::vector<std::string> errors;
        auto data = ms::parseScene(postScene(deferred), "scenes/Test.json", assets, errors);
        EXPECT_NE(data, nullptr) << joined(errors);
        // ASSERT_NE returns without a value, which does not compile in a lambda that returns a
        // Run, so the null case is left by hand after the EXPECT.
        if (!data) return Run{};
        ms::Engine engine;
        ms::GameObject* post = data->instantiate(engine)[0]->transform()->find("P")->gameObject();
        engine.runFrame(1.0 / 60);
        if (deferred) {
            // Nothing of the template yet.
            EXPECT_TRUE(post->components().empty());
            EXPECT_EQ(post->transform()->childCount(), 0);
        }
        // The list is static and outlives each engine. Clearing it here drops what the siblings
        // traced in the first frame and what an earlier run left, so only the calls caused by
        // switching on remain.
        CallTrace::calls.clear();
        post->setActive(true);
        engine.runFrame(1.0 / 60);
        // Taken before the instance is switched off and on again below, which could add more calls
        // to the list.
        Run run{CallTrace::calls, dump(*post)};
        // Its root keeps the entry's name and transform; inside, the gadget points at its own child.
        EXPECT_EQ(post->name(), "P");
        EXPECT_EQ(post->transform()->localPosition(), ms::Vec3(1, 2, 3));
        EXPECT_EQ(post->getComponent<Gadget>()->target.get(), post->transform()->find("Inner")->gameObject());
        EXPECT_EQ(post->deferredContents(), nullptr);
        // Built once: switching it off and on again adds nothing.
        post->setActive(false);
        post->setActive(true);
        EXPECT_EQ(post->transform()->childCount(), 2);
        EXPECT_EQ(post->components().size(), 2u);
        return run;
    };
    Run built = play(false), later = play(true);
    EXPECT_EQ(later.calls, built.calls);
    // Objects wake parent first, and one step is finished for the whole instance before the next
    // begins. "off" is missing because that child is itself switched off.
    EXPECT_EQ(later.calls, (std::vector<std::string>{"post.awake", "inner.awake", "post.enable", "inner.enable",
                                                     "post.start", "inner.start"}));
    // The same objects as a plain instance, but for what the template root itself gives.
    built.tree["tag"] = "Untagged";
    // The tag "Enemy" on the template's root reaches the plain instance only; the deferred one
    // keeps "Untagged". That one known difference is levelled out above, so all the rest has to
    // match.
    EXPECT_EQ(later.tree.dump(1), built.tree.dump(1));
}

// Follows an instance that has not been built yet through saving, loading and copying, and then
// through a build that fails.
TEST(Templates, DeferredInstancesAreSavedCopiedAndSurviveABrokenTemplate) {
    TempAssets dir;
    dir.write("templates/Post.json", kPost);
    ms::Assets assets(dir.root());
    std::vector<std::string> errors;
    auto data = ms::parseScene(postScene(true), "scenes/Test.json", assets, errors);
    ASSERT_NE(data, nullptr) << joined(errors);
    ms::Engine engine;
    ms::GameObject* post = data->instantiate(engine)[0]->transform()->find("P")->gameObject();

    // Saved as written, and loaded back as a deferred instance again.
    json saved = ms::saveObjects({post});
    // Only the entry is written, with nothing of the template's contents. Comparing parsed JSON
    // ignores the order of keys and whether a number is written as 1 or 1.0.
    EXPECT_EQ(saved["objects"][0], json::parse(R"({"name": "P", "template": "Post", "deferred": true, "active": false,
                                                    "transform": {"position": [1, 2, 3]}})"));
    auto again = ms::parseSceneJson(saved, "saved.json", assets, errors);
    ASSERT_NE(again, nullptr) << joined(errors) << saved.dump(1);
    // Contents still waiting to be built are what marks an instance as deferred; after the build
    // this pointer is null.
    EXPECT_NE(again->roots()[0]->deferredContents(), nullptr);

    // A copy made before the build is built when it is switched on.
    ms::GameObject* copy = engine.instantiate(*post);
    EXPECT_FALSE(copy->activeSelf());
    copy->setActive(true);
    EXPECT_EQ(copy->transform()->childCount(), 2);
    // Building the copy leaves its source unbuilt, so each of them has to carry its own deferred
    // state.
    EXPECT_EQ(post->transform()->childCount(), 0);

    // The scene does not read the template, so one broken since is found only when switched on:
    // the instance then stays empty, says why, and the scene fails.
    dir.write("templates/Post.json", R"({"objects": [{"name": "Post", "components": [{"type": "Nope"}]}]})");
    // Loaded templates are cached, so the earlier Assets could still answer with the good Post. A
    // new one has to read the changed file.
    ms::Assets changed(dir.root());
    auto stale = ms::parseScene(postScene(true), "scenes/Test.json", changed, errors);
    ASSERT_NE(stale, nullptr) << joined(errors);
    ms::GameObject* broken = stale->instantiate(engine)[0]->transform()->find("P")->gameObject();
    EXPECT_FALSE(engine.sceneFailed());
    ::testing::internal::CaptureStderr();
    // The build happens inside this call and not in the next frame, so capturing stderr around it
    // is enough to catch the message.
    broken->setActive(true);
    std::string said = ::testing::internal::GetCapturedStderr();
    // The object itself is switched on even though its contents could not be built.
    EXPECT_TRUE(broken->activeInHierarchy());
    EXPECT_EQ(broken->transform()->childCount(), 0);
    EXPECT_THAT(said, HasSubstr("Template \"Post\" of \"P\" has errors; the scene stops"));
    EXPECT_THAT(said, HasSubstr("unknown component type \"Nope\""));
    // The details are recorded in the Assets the scene was parsed with, as the file followed by
    // the path to the faulty entry in its JSON.
    EXPECT_THAT(joined(changed.lastSceneErrors), HasSubstr("templates/Post.json: /objects/0/components/0/type"));
    EXPECT_TRUE(engine.sceneFailed());
}

// ---------------------------------------------------------------- paths

TEST(AssetPaths, NamesAndPathsThatLeaveTheFolderAreRefused) {
    TempAssets dir;
    dir.write("templates/Inside.json", R"({"objects": [{"name": "Inside"}]})");
    // This file really exists beside the assets folder, so a refusal below cannot be mistaken for
    // a file that was not found.
    std::ofstream(dir.outside() / "Outside.json") << R"({"objects": [{"name": "Outside"}]})";
    // Escape has a plain name and lies inside the folder; only following the link shows that it
    // leads out. Alias is its counterpart, a link whose target stays inside.
    std::filesystem::create_symlink(dir.outside() / "Outside.json",
                                    std::filesystem::path(dir.root()) / "templates/Escape.json");
    std::filesystem::create_symlink(std::filesystem::path(dir.root()) / "templates/Inside.json",
                                    std::filesystem::path(dir.root()) / "templates/Alias.json");
    ms::Assets assets(dir.root());

    // Separators of both styles, dot names and control characters are refused. The name accepted
    // below shows that spaces and a dot within a name are fine.
    for (const char* bad : {"../Outside", "..", ".", "a/b", "a\\b", "", "/etc/passwd", "x\ny"})
        EXPECT_FALSE(ms::Assets::isPlainName(bad)) << bad;
    EXPECT_TRUE(ms::Assets::isPlainName("Level 1.v2"));

    std::string err;
    // The second path starts in a folder that is allowed and then climbs two levels, so looking at
    // its beginning is not enough. Both resolve and readFile are tried, since each can be called
    // on its own.
    for (const char* bad :
         {"../Outside.json", "templates/../../Outside.json", "/etc/passwd", "templates/Escape.json"}) {
        EXPECT_FALSE(assets.resolve(bad, err)) << bad;
        EXPECT_FALSE(assets.readFile(bad, err)) << bad;
    }
    EXPECT_TRUE(assets.resolve("templates/Alias.json", err)) << err;  // a link that stays inside is fine

    std::vector<std::string> errors;
    EXPECT_EQ(assets.templ("Escape", &errors), nullptr);
    EXPECT_THAT(joined(errors),
                HasSubstr("templates/Escape.json: path \"templates/Escape.json\" leaves the assets folder"));
    // Emptied before each new case, so that a message left from the one before cannot satisfy the
    // next search.
    errors.clear();
    EXPECT_EQ(assets.templ("../Outside", &errors), nullptr);
    EXPECT_THAT(joined(errors), HasSubstr("is not a plain name"));
    EXPECT_NE(assets.templ("Alias"), nullptr);
    errors.clear();
    EXPECT_EQ(assets.get("nokind", "X", &errors), nullptr);
    EXPECT_THAT(joined(errors), HasSubstr("unknown asset kind \"nokind\""));

    // A scene name is a plain name too.
    EXPECT_EQ(ms::loadSceneFile(assets, "../Outside", errors), nullptr);
    EXPECT_THAT(joined(errors), HasSubstr("is not a plain name"));
}

}  // namespace
