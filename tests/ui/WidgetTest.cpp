/*
 * Checks how the UI widgets lay themselves out, take pointer input and run their bindings. Most
 * tests build a screen from the fixture, hang a receiver on a target object and bind a widget's
 * events to the receiver's operations by name. Input then goes in as pointer events, as a scripted
 * click by path or as a direct call on the widget, and the test reads the receiver's list of calls
 * to see what ran and in what order. Layout and fill tests skip the receiver and compare rects or
 * values. Pointer events queued by hand need a frame() before their effect is checked.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/reflect/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Slider.h"
#include "tests/ui/UiFixture.h"

namespace {

// What buttons in these tests call.
class UiReceiver : public ms::Behaviour {
public:
    // One entry per call, in order, with the argument in the text, so one comparison covers count,
    // order and value.
    std::vector<std::string> calls;
    void Pressed() { calls.push_back("Pressed"); }
    void Transformation(int form) { calls.push_back("Transformation " + std::to_string(form)); }
    // The cast drops any fraction, so the entries stay free of decimals: 50.0 is logged as
    // "SetHealth 50".
    void SetHealth(float v) { calls.push_back("SetHealth " + std::to_string(static_cast<int>(v))); }
};
// Bindings find the methods by these strings, so a name changed here must change in the bind()
// calls too.
MS_REFLECT(UiReceiver, ms::Behaviour) {
    t.op("Pressed", &UiReceiver::Pressed);
    t.op("Transformation", &UiReceiver::Transformation);
    t.op("SetHealth", &UiReceiver::SetHealth);
}

UiReceiver* addReceiver(ms::GameObject* go) {
    // The type is local to this file, so it is registered here before it is added. This runs again
    // for each receiver, many times in one process.
    MS_REGISTER_HERE(UiReceiver);
    return go->addComponent<UiReceiver>();
}

ms::UIBinding bind(ms::GameObject* target, const std::string& op, int arg = -1) {
    ms::UIBinding b;
    b.target = target;
    b.operation = op;
    // A negative arg means "no argument" and leaves argType at its default; 0 is a real argument,
    // as the release binding with form 0 relies on.
    if (arg >= 0) {
        b.argType = ms::BindingArg::Int;
        b.intArg = arg;
    }
    return b;
}

TEST(ImageFill, HeldWithinZeroToOne) {
    mstest::UiScreen s;
    auto* img = s.widget("Bar", {100, 100}, {50, 10})->getComponent<ms::Image>();
    struct Case {
        float in, out;
    };
    // NaN ends at a full bar here, while the slider test below expects NaN to end at 0.
    for (Case c : {Case{-0.5f, 0}, Case{0.3f, 0.3f}, Case{1.7f, 1}, Case{INFINITY, 1}, Case{std::nanf(""), 1}}) {
        img->setFillAmount(c.in);
        EXPECT_FLOAT_EQ(img->fillAmount(), c.out) << c.in;
    }
    // A write by field name has to be held to the range as well: -3 reads back as 0.
    ms::setField(*img, "fillAmount", ms::Value(-3.0f));  // as a scene file or script would
    EXPECT_EQ(img->fillAmount(), 0);
    img->setFillAmount(0.25f);
    EXPECT_FLOAT_EQ(ms::getField(*img, "fillAmount").toFloat(), 0.25f);
}

TEST(RectLayout, AnchorsPivotAndCanvasScale) {
    mstest::UiScreen s;
    auto* panel = s.widget("Panel", {0, 0}, {0, 0});
    auto* prt = panel->getComponent<ms::RectTransform>();
    prt->anchorMin = {0, 0};
    prt->anchorMax = {1, 1};  // stretched over the screen, 20 px in on each side
    prt->sizeDelta = {-40, -40};
    auto* knob = s.widget("Knob", {0, 0}, {100, 50}, panel);
    auto* krt = knob->getComponent<ms::RectTransform>();
    krt->anchorMin = krt->anchorMax = {1, 1};  // top-right corner, hanging below-left of it
    krt->pivot = {1, 1};
    krt->anchoredPosition = {-10, -10};
    EXPECT_EQ(prt->screenRect({800, 600}), (ms::Rect{20, 20, 760, 560}));
    // The panel's top-right corner is at (780, 580), with y counted from the bottom. The offset of
    // -10 puts the knob's pivot at (770, 570), and as the pivot is its own top-right corner, the
    // rect starts at 770 - 100 = 670 and 570 - 50 = 520.
    EXPECT_EQ(krt->screenRect({800, 600}), (ms::Rect{670, 520, 100, 50}));

    // A 400 x 300 reference resolution on an 800 x 600 screen doubles every offset and size.
    auto* cv = s.canvas->getComponent<ms::Canvas>();
    cv->referenceResolution = {400, 300};
    EXPECT_FLOAT_EQ(cv->scaleFactor({800, 600}), 2);
    // The panel's inset is now 40 px, so its corner is at (760, 560). The offset becomes 20 and
    // the size 200 x 100: 760 - 20 - 200 = 540 and 560 - 20 - 100 = 440.
    EXPECT_EQ(krt->screenRect({800, 600}), (ms::Rect{540, 440, 200, 100}));
}

// Every parent between a widget and its canvas takes part in its rect, however deep it sits.
TEST(RectLayout, NestedPanelsEachTakeTheirInset) {
    for (int depth : {1, 24, 25, 40}) {
        mstest::UiScreen s;
        ms::GameObject* parent = nullptr;
        ms::RectTransform* inner = nullptr;
        for (int i = 0; i < depth; ++i) {
            // The first pass hands in a null parent, which puts the panel straight on the canvas;
            // later passes nest in the one before.
            parent = s.widget("Panel" + std::to_string(i), {0, 0}, {0, 0}, parent);
            inner = parent->getComponent<ms::RectTransform>();
            inner->anchorMin = {0, 0};
            inner->anchorMax = {1, 1};  // stretched over its parent, 2 px in on each side
            inner->sizeDelta = {-4, -4};
        }
        // Each level adds 2 px a side, so depth 40 gives 80, 80, 640 x 440. A walk up the parents
        // that stopped early would miss part of that inset.
        const float in = 2.0f * static_cast<float>(depth);
        EXPECT_EQ(inner->screenRect({800, 600}), (ms::Rect{in, in, 800 - 2 * in, 600 - 2 * in})) << depth;
    }
}

// A screen with one button at (400, 300) whose click calls Transformation with form 2 on a
// separate target object.
struct ButtonScreen : mstest::UiScreen {
    ms::GameObject* target = nullptr;
    UiReceiver* rx = nullptr;
    ms::Button* button = nullptr;
    ButtonScreen() {
        target = engine.createObject("GameManager");
        rx = addReceiver(target);
        auto* go = widget("Transform", {400, 300}, {100, 40});
        // A plain child with no click handling of its own: the scripted click test needs an object
        // that exists but refuses a click.
        engine.createObject("Label", go->transform());
        button = go->addComponent<ms::Button>();
        button->onClick.push_back(bind(target, "Transformation", 2));
    }
};

TEST(ButtonClick, PressAndReleaseOverAnInteractableButton) {
    struct Case {
        const char* what;
        ms::Vec2 down, up;
        bool interactable, raycast, covered;
        size_t clicks;
    };
    // The button spans x 350 to 450 and y 280 to 320, so (420, 310) is still inside it and (600,
    // 300) is not.
    const Case cases[] = {
        {"inside", {400, 300}, {420, 310}, true, true, false, 1},
        {"released outside", {400, 300}, {600, 300}, true, true, false, 0},
        {"pressed outside", {10, 10}, {400, 300}, true, true, false, 0},
        {"not interactable", {400, 300}, {400, 300}, false, true, false, 0},
        {"image not a raycast target", {400, 300}, {400, 300}, true, false, false, 0},
        {"covered by a later image", {400, 300}, {400, 300}, true, true, true, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        ButtonScreen s;
        s.button->interactable = c.interactable;
        s.button->getComponent<ms::Image>()->raycastTarget = c.raycast;
        // Added after the button on the same canvas, so it lies on top and takes the press.
        if (c.covered) s.widget("Dialog", {400, 300}, {800, 600});
        s.tap(c.down, c.up);
        EXPECT_EQ(s.rx->calls.size(), c.clicks);
        if (c.clicks) { EXPECT_EQ(s.rx->calls[0], "Transformation 2"); }
    }
}

TEST(ButtonClick, ChildImageClicksTheParentButtonAndCanvasOrderDecides) {
    ButtonScreen s;
    // A child image (the icon) passes its press to the button above it.
    s.widget("Icon", {0, 0}, {20, 20}, s.button->gameObject())->getComponent<ms::RectTransform>()->anchorMin = {0.5f,
                                                                                                                0.5f};
    // With both anchors at one half and no offset, the icon sits at the button's middle, exactly
    // where the tap lands.
    s.button->gameObject()->transform()->find("Icon")->gameObject()->getComponent<ms::RectTransform>()->anchorMax = {
        0.5f, 0.5f};
    s.tap({400, 300}, {400, 300});
    EXPECT_EQ(s.rx->calls.size(), 1u);

    // A canvas behind the button's does not take the press; one in front does.
    auto* other = s.engine.createObject("Overlay");
    auto* oc = other->addComponent<ms::Canvas>();
    s.widget("Shade", {400, 300}, {800, 600}, other);
    // The calls add up over the rest of this test: this tap brings the count to 2, and the blocked
    // one after it leaves it there.
    oc->sortingOrder = -1;
    s.tap({400, 300}, {400, 300});
    EXPECT_EQ(s.rx->calls.size(), 2u);
    oc->sortingOrder = 1;
    s.tap({400, 300}, {400, 300});
    EXPECT_EQ(s.rx->calls.size(), 2u);
}

TEST(ButtonClick, ScriptedClickByPath) {
    ButtonScreen s;
    std::string error;
    EXPECT_TRUE(s.ui->click("Canvas/Transform", error)) << error;
    EXPECT_EQ(s.rx->calls.size(), 1u);
    s.button->interactable = false;
    // A button that is not interactable still counts as found, so click() returns true though no
    // binding runs.
    EXPECT_TRUE(s.ui->click("Canvas/Transform", error));
    EXPECT_EQ(s.rx->calls.size(), 1u);

    struct Case {
        const char* path;
        const char* message;
    };
    for (Case c :
         {Case{"Canvas/Missing", "no object"}, Case{"Canvas/Transform/Label", "takes clicks"}, Case{"", "empty"}}) {
        // Cleared so that a message left from the case before cannot satisfy the search below.
        error.clear();
        EXPECT_FALSE(s.ui->click(c.path, error)) << c.path;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    s.button->gameObject()->setActive(false);
    // An inactive object, unlike a button that is not interactable, makes the click itself fail.
    EXPECT_FALSE(s.ui->click("Canvas/Transform", error));
}

TEST(ButtonClick, HeldButtonRunsPressAndReleaseBindings) {
    ButtonScreen s;
    s.button->onClick.clear();
    s.button->onPress.push_back(bind(s.target, "Pressed"));
    s.button->onRelease.push_back(bind(s.target, "Transformation", 0));
    s.input->pointerDown(400, 300);
    s.frame();
    EXPECT_TRUE(s.button->isPressed());
    EXPECT_EQ(s.rx->calls, (std::vector<std::string>{"Pressed"}));
    s.input->pointerMove(700, 500);  // dragged off: still held
    s.frame();
    // The release binding runs although the pointer is far outside the button, where a click would
    // not count.
    s.input->pointerUp(700, 500);
    s.frame();
    EXPECT_FALSE(s.button->isPressed());
    EXPECT_EQ(s.rx->calls, (std::vector<std::string>{"Pressed", "Transformation 0"}));
}

TEST(ButtonClick, BrokenBindingWritesALineAndOthersStillRun) {
    ButtonScreen s;
    s.button->onClick.insert(s.button->onClick.begin(), bind(s.target, "NoSuchOp"));
    ms::UIBinding gone = bind(nullptr, "Pressed");
    // Both broken bindings go in front of the good one, so it runs only if neither stops the list.
    // Each leaves one log line, hence 2.
    s.button->onClick.insert(s.button->onClick.begin(), gone);
    EXPECT_TRUE(s.button->click());
    EXPECT_EQ(s.rx->calls, (std::vector<std::string>{"Transformation 2"}));
    EXPECT_EQ(s.logs.size(), 2u);
}

TEST(SliderValue, HeldInRangeAndNotifiedOnChange) {
    mstest::UiScreen s;
    auto* target = s.engine.createObject("Health");
    auto* rx = addReceiver(target);
    auto* go = s.widget("HealthSlider", {400, 100}, {200, 20});
    auto* sl = go->addComponent<ms::Slider>();
    sl->setMaxValue(100);
    sl->onValueChanged.push_back(bind(target, "SetHealth"));  // gets the value
    struct Case {
        float in, out;
    };
    for (Case c : {Case{50, 50}, Case{150, 100}, Case{-5, 0}, Case{std::nanf(""), 0}}) {
        sl->setValue(c.in);
        EXPECT_FLOAT_EQ(sl->value(), c.out) << c.in;
    }
    // Four sets but three calls: NaN becomes 0, which the slider already holds, so nothing changed
    // and nobody is told.
    EXPECT_EQ(rx->calls, (std::vector<std::string>{"SetHealth 50", "SetHealth 100", "SetHealth 0"}));

    sl->wholeNumbers = true;
    sl->setValue(41.6f);
    EXPECT_EQ(sl->value(), 42);
    sl->setMaxValue(30);  // shrinking the range pulls the value in
    EXPECT_EQ(sl->value(), 30);
    // Writing the field by name keeps to the range too, now that the maximum is 30.
    ms::setField(*sl, "value", ms::Value(99.0f));
    EXPECT_EQ(sl->value(), 30);

    // Pressing at a quarter of its width sets a quarter of the range.
    s.input->pointerDown(350, 100);
    // The slider runs from x 300 to 500, so 350 is 50 / 200 of the way and gives 7.5 of 30. The
    // pointer is still down at the check, so the press alone must set the value.
    s.frame();
    EXPECT_FLOAT_EQ(sl->value(), 8);  // 7.5 rounded
    s.input->pointerUp(350, 100);
    s.frame();
}

TEST(EventTriggerDrag, DragStartAndEndBindings) {
    mstest::UiScreen s;
    auto* target = s.engine.createObject("Cam");
    auto* rx = addReceiver(target);
    auto* go = s.widget("TouchPad", {400, 300}, {400, 300});
    auto* et = go->addComponent<ms::EventTrigger>();
    et->onBeginDragBindings.push_back(bind(target, "Transformation", 1));
    et->onEndDragBindings.push_back(bind(target, "Transformation", 3));
    s.tap({400, 300}, {402, 301});  // under the drag threshold
    EXPECT_TRUE(rx->calls.empty());
    s.input->pointerDown(400, 300);
    s.input->pointerMove(450, 300);
    // A second move in the same drag must not start it again: one begin call is expected.
    s.input->pointerMove(480, 320);
    s.frame();
    EXPECT_EQ(rx->calls, (std::vector<std::string>{"Transformation 1"}));
    s.input->pointerUp(480, 320);
    s.frame();
    EXPECT_EQ(rx->calls, (std::vector<std::string>{"Transformation 1", "Transformation 3"}));
}

}  // namespace

#include "engine/render/Camera.h"

namespace {

TEST(WorldSpaceCanvas, DrawnWhereTheCameraSeesItAndTakesNoPresses) {
    ButtonScreen s;
    auto* camGo = s.engine.createObject("Main Camera");
    camGo->setTag("MainCamera");
    auto* cam = camGo->addComponent<ms::Camera>();
    cam->fieldOfView = 90;
    camGo->transform()->setPosition({0, 0, -10});
    // A 2 m x 0.2 m health bar 10 m in front of the camera, over the button.
    auto* bar = s.engine.createObject("EnemyCanvas");
    bar->addComponent<ms::Canvas>()->renderMode = ms::CanvasRenderMode::WorldSpace;
    bar->addComponent<ms::RectTransform>()->sizeDelta = {200, 20};
    bar->transform()->setLocalScale({0.01f, 0.01f, 0.01f});
    auto* fill = s.widget("Fill", {0, 0}, {0, 0}, bar);
    auto* frt = fill->getComponent<ms::RectTransform>();
    // Stretched anchors with a zero size make the fill cover the whole bar, so its rect measures
    // the bar.
    frt->anchorMin = {0, 0};
    frt->anchorMax = {1, 1};
    // 90 degrees at 10 m: 600 px span 20 m, so 30 px a metre.
    ms::Rect r = frt->screenRect({800, 600});
    // The bar is 2 m wide, so 60 px centred on x 400 starts at 370; its 0.2 m height gives 6 px.
    EXPECT_NEAR(r.x, 370, 0.1f);
    EXPECT_NEAR(r.width, 60, 0.1f);
    EXPECT_NEAR(r.height, 6, 0.1f);
    auto items = s.ui->drawList();
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.front().image, fill->getComponent<ms::Image>());  // behind the screen canvas
    // The tap lands in the middle of the bar as well, so a bar that took presses would block the
    // click.
    s.tap({400, 300}, {400, 300});
    EXPECT_EQ(s.rx->calls.size(), 1u);  // the button underneath still clicks

    camGo->transform()->setEulerAngles({0, 180, 0});  // looking away
    // With the bar behind the camera, the rect collapses to zero width instead of being mirrored
    // onto the screen.
    EXPECT_EQ(frt->screenRect({800, 600}).width, 0);
}

}  // namespace
