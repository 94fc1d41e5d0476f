#pragma once
// Keyboard, pointer, touch, scroll and gamepad input, and the named axes built from them.
//
// Screen coordinates are pixels with the origin at the bottom-left corner and y up (the
// desktop front end flips SDL's y). The front end (or the headless script runner) feeds raw
// events to the InputSystem at any time; they are applied when the next frame samples input,
// so a key pressed between frames reads as "went down" for exactly that frame.
//
// Key names: "A".."Z", "Alpha0".."Alpha9", "F1".."F12", "Space", "Escape", "Return", "Tab",
// "Backspace", "Delete", "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt",
// "RightAlt", "UpArrow", "DownArrow", "LeftArrow", "RightArrow", "Mouse0", "Mouse1", "Mouse2".
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace ms {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0};
    Vec2 deltaPosition{0};
    TouchPhase phase = TouchPhase::Began;
};

enum class PointerEventKind { Down, Move, Up };

// One raw pointer event as delivered to listeners (the UI) while input is sampled.
struct PointerInput {
    PointerEventKind kind = PointerEventKind::Down;
    int pointerId = 0;  // 0 is the mouse or the first finger
    Vec2 position{0};
};

class VirtualInputState;

// One input that reached the engine from outside (a front end, a script, the autopilot), as a
// recording keeps it. What the on-screen controls make of pointer events while input is sampled
// is not an outside input: replaying the pointer events makes it again.
struct InputRecord {
    enum class Kind {
        KeyDown,
        KeyUp,
        PressKey,
        PointerDown,
        PointerMove,
        PointerUp,
        Scroll,
        Analog,
        VirtualAxis,
        VirtualPress,
        VirtualRelease,
        Click,
        AdClose
    };
    Kind kind = Kind::KeyDown;
    std::string name;  // key, axis, button or widget path
    Vec2 position{0};  // pointer events, screen pixels
    int pointerId = 0;
    float value = 0;  // scroll, axes
};

// The input module: owns this run's input state. Add it before the first frame (of() adds it
// when missing).
class InputSystem final : public EngineModule {
public:
    InputSystem();
    ~InputSystem() override;
    static InputSystem& of(Engine& e);

    // ---- feeding (front end, scripts, tests); applied at the next sampleInput
    void keyDown(const std::string& key);
    void keyUp(const std::string& key);
    // Down now, up at the sample after the next one: one frame of "held".
    void pressKey(const std::string& key);
    void pointerDown(float x, float y, int pointerId = 0);
    void pointerMove(float x, float y, int pointerId = 0);
    void pointerUp(float x, float y, int pointerId = 0);
    void scroll(float delta);  // wheel notches, positive away from the user
    // A gamepad or other analogue axis feeding the named axis ("Horizontal", "Vertical" ...), -1..1.
    void analogAxis(const std::string& axis, float value);
    static bool isKnownKey(const std::string& key);

    // Hands every outside input to `fn` as it arrives (none while input is sampled); null stops.
    void setRecorder(std::function<void(const InputRecord&)> fn) { recorder_ = std::move(fn); }
    void record(const InputRecord& r) {
        if (recorder_ && !sampling_) recorder_(r);
    }
    // Feeds a recorded input back in, as it first arrived.
    void replay(const InputRecord& r);

    // Listeners see every pointer event of a frame in order, while input is sampled.
    int addPointerListener(std::function<void(const PointerInput&)> fn);
    void removePointerListener(int id);

    // ---- queries (what the frame sees)
    bool key(const std::string& k) const;
    bool keyWentDown(const std::string& k) const;
    bool keyWentUp(const std::string& k) const;
    bool anyKey() const { return !held_.empty(); }
    Vec2 pointerPosition() const { return pointer_; }
    Vec2 pointerDelta() const { return pointerDelta_; }
    float scrollDelta() const { return scroll_; }
    const std::vector<Touch>& touches() const { return touches_; }
    // The named axis: "Horizontal", "Vertical" (keys and analogue, -1..1), "Mouse X",
    // "Mouse Y" (pointer motion), "Mouse ScrollWheel" (wheel). Unknown names read 0.
    float axis(const std::string& name) const;
    static bool isKnownAxis(const std::string& name);

    VirtualInputState& virtualInput() { return *virtual_; }

    void sampleInput() override;

private:
    struct Raw {
        enum Kind { KeyDown, KeyUp, Pointer, Scroll, Axis } kind;
        std::string name;
        PointerInput pointer;
        float value = 0;
    };
    void apply(const Raw& r);

    std::vector<Raw> queue_;
    std::vector<std::string> releaseNext_;  // pressKey's delayed releases
    std::set<std::string> held_, down_, up_;
    std::map<std::string, float> analog_;
    std::map<int, Vec2> pointersDown_;
    std::vector<Touch> touches_;
    Vec2 pointer_{0}, pointerDelta_{0}, lastPointer_{0};
    float scroll_ = 0;
    std::vector<std::pair<int, std::function<void(const PointerInput&)>>> pointerListeners_;
    int nextListener_ = 1;
    std::unique_ptr<VirtualInputState> virtual_;
    std::function<void(const InputRecord&)> recorder_;
    bool sampling_ = false;
};

// Reading the current run's input, as behaviours do.
struct Input {
    static bool getKey(const std::string& k);
    static bool getKeyDown(const std::string& k);
    static bool getKeyUp(const std::string& k);
    static bool anyKey();
    static bool getMouseButton(int button);
    static bool getMouseButtonDown(int button);
    static bool getMouseButtonUp(int button);
    static Vec2 mousePosition();
    static float mouseScrollDelta();
    static int touchCount();
    static Touch getTouch(int index);  // index 0..touchCount()-1
    static float getAxis(const std::string& name);
};

}  // namespace ms
