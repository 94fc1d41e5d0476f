/*
 * Routes pointer input to widgets, lists what to draw and moves the keyboard focus. A press is
 * raycast to an image, and the nearest object upwards with an active handler owns that pointer
 * until its release; moves and the release go to this owner wherever the pointer is. presses_
 * holds this state by pointer id. Drawing, hit testing and focus share one canvas order and one
 * tree walk, so what is in front on screen is also what gets hit.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace ms {

// The input module may not exist yet at this point; sampleInput() tries again until connect() has
// found it.
UISystem::UISystem() { connect(); }

void UISystem::sampleInput() {
    if (!input_) connect();
}

void UISystem::connect() {
    if (!Engine::exists()) return;
    if (auto* in = Engine::current().module<InputSystem>()) {
        input_ = in;
        listenerId_ = in->addPointerListener([this](const PointerInput& p) {
            switch (p.kind) {
                case PointerEventKind::Down: pointerDown(p.position, p.pointerId); break;
                case PointerEventKind::Move: pointerMove(p.position, p.pointerId); break;
                case PointerEventKind::Up: pointerUp(p.position, p.pointerId); break;
            }
        });
    }
}

// Modules live and die with their engine, so the input module never calls a UI that is gone;
// the engine's module list must not be searched while it is being torn down.
UISystem::~UISystem() = default;

UISystem& UISystem::of(Engine& e) { return e.requireModule<UISystem>("UI"); }

Vec2 UISystem::screenSize() const {
    if (!Engine::exists()) return {1280, 720};
    return RenderSystem::of(Engine::current()).screenSize();
}

namespace {
// Active canvases, back to front (lower sorting order first, then the order they were enabled).
std::vector<Canvas*> canvasesBackToFront() {
    std::vector<Canvas*> cs;
    for (Canvas* c : Canvas::all())
        if (c->isActiveAndEnabled()) cs.push_back(c);
    // World-space canvases are part of the 3D view, behind every screen canvas.
    std::stable_sort(cs.begin(), cs.end(), [](Canvas* a, Canvas* b) {
        // World-space canvases come first whatever their sortingOrder; the stable sort keeps the
        // enabling order among equals.
        bool wa = a->renderMode == CanvasRenderMode::WorldSpace, wb = b->renderMode == CanvasRenderMode::WorldSpace;
        if (wa != wb) return wa;
        return a->sortingOrder < b->sortingOrder;
    });
    return cs;
}

// Widgets of a canvas in drawing order (depth first), skipping those of nested canvases.
template <class F> void walkCanvas(const Canvas* canvas, GameObject* go, F&& fn) {
    if (!go->activeInHierarchy()) return;
    // A nested canvas ends the walk here because it has its own entry in the canvas list;
    // otherwise its widgets would be visited twice.
    if (auto* c = go->getComponent<Canvas>(); c && c != canvas) return;
    // A parent is visited before its children, so children lie over it.
    fn(go);
    Transform* t = go->transform();
    for (int i = 0; i < t->childCount(); ++i) walkCanvas(canvas, t->child(i)->gameObject(), fn);
}
}  // namespace

// Returns the frontmost raycast target under a point. Canvases are tried front to back, but inside
// one the walk runs back to front, so it must finish and keep its last match.
Image* UISystem::raycast(Vec2 p) const {
    Vec2 screen = screenSize();
    auto cs = canvasesBackToFront();
    for (auto it = cs.rbegin(); it != cs.rend(); ++it) {
        if ((*it)->renderMode == CanvasRenderMode::WorldSpace) continue;  // display only
        Image* hit = nullptr;                                             // the last one drawn wins
        walkCanvas(*it, (*it)->gameObject(), [&](GameObject* go) {
            auto* img = go->getComponent<Image>();
            if (!img || !img->enabled() || !img->raycastTarget) return;
            auto* rt = go->getComponent<RectTransform>();
            if (rt && rt->screenRect(screen).contains(p)) hit = img;
        });
        if (hit) return hit;
    }
    return nullptr;
}

// Climbs from the hit image to the first object with an active handler, so an image inside a
// button presses the button. The canvas object itself is still asked, but nothing above it.
GameObject* UISystem::handlerObjectFor(Image* hit) const {
    for (Transform* t = hit->gameObject()->transform(); t; t = t->parent()) {
        GameObject* g = t->gameObject();
        for (auto* h : g->getComponents<PointerHandler>())
            if (h->isActiveAndEnabled()) return g;
        if (g->getComponent<Canvas>()) break;
    }
    return nullptr;
}

PointerEvent UISystem::eventFor(const Press& p, Vec2 pos, const PointerHandler* h) const {
    PointerEvent e;
    e.position = pos;
    e.pressPosition = p.pressPosition;
    // Movement since the last point stored in the press, so callers must pass a press whose last
    // is not yet updated.
    e.delta = pos - p.last;
    e.dragging = p.dragging;
    if (h)
        if (auto* rt = h->gameObject()->getComponent<RectTransform>()) e.rect = rt->screenRect(screenSize());
    return e;
}

namespace {
// Calls fn on the object's active handlers. They are held as references and looked up again before
// their turn, since an earlier handler may destroy or disable a later one.
template <class F> void eachHandler(GameObject* go, F&& fn) {
    if (!go) return;
    std::vector<Ref<PointerHandler>> hs;
    for (auto* h : go->getComponents<PointerHandler>()) hs.emplace_back(h);
    for (auto& r : hs)
        if (PointerHandler* h = r.get(); h && h->isActiveAndEnabled()) fn(h);
}
}  // namespace

void UISystem::pointerDown(Vec2 p, int id) {
    // A second press with the same id means that the release was missed, so the old press is ended
    // first and its owner is not left held.
    if (presses_.count(id)) pointerUp(presses_[id].last, id);
    Image* hit = raycast(p);
    if (!hit) return;
    GameObject* target = handlerObjectFor(hit);
    if (!target) return;
    Press press;
    press.object = target;
    press.pressPosition = press.last = p;
    // Stored before the handlers run, and they are given the local copy, so they may change
    // presses_ freely.
    presses_[id] = press;
    eachHandler(target, [&](PointerHandler* h) {
        PointerEvent e = eventFor(press, p, h);
        e.pointerId = id;
        h->onPointerDown(e);
    });
}

void UISystem::pointerMove(Vec2 p, int id) {
    auto it = presses_.find(id);
    if (it == presses_.end()) return;
    Press& press = it->second;
    GameObject* target = press.object.get();
    // The pressed object is gone, so the rest of this gesture has no receiver.
    if (!target) {
        presses_.erase(it);
        return;
    }
    bool begin = false;
    // A drag starts once the pointer is beyond the threshold from the press point, and stays one
    // even if it comes back. The move that starts it sends onBeginDrag and then onDrag.
    if (!press.dragging && glm::length(p - press.pressPosition) > kDragThreshold) {
        press.dragging = true;
        begin = true;
    }
    // The copy keeps the old last point for the delta, and stays valid if a handler causes this
    // entry to be erased. The reference must not be used after the handlers start.
    Press snapshot = press;
    press.last = p;
    eachHandler(target, [&](PointerHandler* h) {
        PointerEvent e = eventFor(snapshot, p, h);
        e.pointerId = id;
        if (begin) h->onBeginDrag(e);
        if (snapshot.dragging) h->onDrag(e);
    });
}

void UISystem::pointerUp(Vec2 p, int id) {
    auto it = presses_.find(id);
    if (it == presses_.end()) return;
    Press press = it->second;
    // Erased before any handler runs, so a handler that leads to another event for this id finds
    // no half-finished press.
    presses_.erase(it);
    GameObject* target = press.object.get();
    if (!target) return;
    // The release may come at a point that no move reported; a running drag gets one last onDrag,
    // so that its handlers see the final position.
    if (press.last != p) {
        Press moved = press;
        eachHandler(target, [&](PointerHandler* h) {
            PointerEvent e = eventFor(moved, p, h);
            e.pointerId = id;
            if (moved.dragging) h->onDrag(e);
        });
    }
    // Handlers may destroy the target, so its id is kept for the check before the click.
    ObjectId targetId = target->id();
    eachHandler(target, [&](PointerHandler* h) {
        PointerEvent e = eventFor(press, p, h);
        e.pointerId = id;
        h->onPointerUp(e);
        if (press.dragging) h->onEndDrag(e);
    });
    // A click needs the release over the object that took the press.
    if (!Object::resolve(targetId)) return;
    Image* hit = raycast(p);
    // Sliding off a button before letting go therefore cancels its click.
    if (hit && handlerObjectFor(hit) == target) {
        eachHandler(target, [&](PointerHandler* h) {
            PointerEvent e = eventFor(press, p, h);
            e.pointerId = id;
            h->onPointerClick(e);
        });
    }
}

// Clicks a widget by its object path, without a pointer: it sends down, up and click at the
// widget's centre. There is no raycast, so a covered widget can be clicked too, and presses_ is
// not touched.
bool UISystem::click(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "empty widget path";
        return false;
    }
    Engine& eng = Engine::current();
    // Recorded before the lookup, so a click on a path that is not found is recorded as well.
    InputSystem::of(eng).record({InputRecord::Kind::Click, path});
    size_t slash = path.find('/');
    std::string rootName = path.substr(0, slash);
    GameObject* found = nullptr;
    eng.forEachObject([&](GameObject& g) {
        // The first path part must name an active root. With "Menu/Play", a root Menu without a
        // Play child is passed over and the search goes on to another root of that name.
        if (g.transform()->parent() || g.name() != rootName || !g.activeInHierarchy()) return true;
        if (slash == std::string::npos) {
            found = &g;
            return false;
        }
        if (Transform* t = g.transform()->find(path.substr(slash + 1))) {
            found = t->gameObject();
            return false;
        }
        return true;
    });
    if (!found) {
        error = "no object '" + path + "'";
        return false;
    }
    if (!found->activeInHierarchy()) {
        error = "object '" + path + "' is not active";
        return false;
    }
    auto handlers = found->getComponents<PointerHandler>();
    if (handlers.empty()) {
        error = "object '" + path + "' has no button or other widget that takes clicks";
        return false;
    }
    Press press;
    press.object = found;
    Rect r;
    if (auto* rt = found->getComponent<RectTransform>()) r = rt->screenRect(screenSize());
    press.pressPosition = press.last = r.center();
    ObjectId id = found->id();
    eachHandler(found, [&](PointerHandler* h) { h->onPointerDown(eventFor(press, press.pressPosition, h)); });
    // The press alone may have destroyed the object, for example by closing its menu; that counts
    // as a successful click.
    if (!Object::resolve(id)) return true;
    eachHandler(found, [&](PointerHandler* h) { h->onPointerUp(eventFor(press, press.pressPosition, h)); });
    if (!Object::resolve(id)) return true;
    eachHandler(found, [&](PointerHandler* h) { h->onPointerClick(eventFor(press, press.pressPosition, h)); });
    return true;
}

// Collects images and texts back to front, with rectangles in pixels. An object's image goes in
// before its text, so the text lies on top.
std::vector<UIDrawItem> UISystem::drawList() const {
    std::vector<UIDrawItem> out;
    Vec2 screen = screenSize();
    for (Canvas* c : canvasesBackToFront()) {
        Rect root;
        float scale = 1;
        // Skips the whole canvas when it has no place on screen, and otherwise fills in the scale
        // that its items carry.
        if (!c->rootRect(screen, root, scale)) continue;
        walkCanvas(c, c->gameObject(), [&](GameObject* go) {
            auto* rt = go->getComponent<RectTransform>();
            if (!rt) return;
            if (auto* img = go->getComponent<Image>(); img && img->enabled()) {
                UIDrawItem d;
                d.kind = UIDrawItem::ImageItem;
                d.rect = rt->screenRect(screen);
                d.color = img->drawColor();
                d.image = img;
                d.scale = scale;
                out.push_back(d);
            }
            if (auto* tx = go->getComponent<Text>(); tx && tx->enabled()) {
                UIDrawItem d;
                d.kind = UIDrawItem::TextItem;
                d.rect = rt->screenRect(screen);
                d.color = tx->color;
                d.text = tx;
                d.scale = scale;
                out.push_back(d);
            }
        });
    }
    return out;
}

// ---- focus

namespace {
bool takesFocus(PointerHandler* h) {
    if (auto* b = dynamic_cast<Button*>(h)) return b->interactable;
    if (auto* s = dynamic_cast<Slider*>(h)) return s->interactable;
    return false;
}
bool isSelfOrBelow(const Transform* t, const Transform* ancestor) {
    for (; t; t = t->parent())
        if (t == ancestor) return true;
    return false;
}
}  // namespace

// Tells whether focus may rest on a handler: it must be active and interactable, on a navigation
// canvas, and a press at its centre must reach it. Buttons covered by a dialog's raycast target
// thus drop out while it is open.
bool UISystem::reachable(PointerHandler* h) const {
    if (!h || !h->isActiveAndEnabled() || !takesFocus(h)) return false;
    auto* rt = h->gameObject()->getComponent<RectTransform>();
    Canvas* c = rt ? rt->canvas() : nullptr;
    if (!c || !c->navigation || !c->isActiveAndEnabled() || c->renderMode == CanvasRenderMode::WorldSpace) return false;
    Rect r = rt->screenRect(screenSize());
    if (r.width <= 0 || r.height <= 0) return false;
    Image* hit = raycast(r.center());
    // The image hit may belong to a child, but a child with its own active handler would take the
    // press, so both tests are needed.
    return hit && isSelfOrBelow(hit->transform(), h->transform()) && handlerObjectFor(hit) == h->gameObject();
}

std::vector<PointerHandler*> UISystem::focusables() const {
    std::vector<PointerHandler*> out;
    for (Canvas* c : canvasesBackToFront()) {
        if (!c->navigation) continue;
        walkCanvas(c, c->gameObject(), [&](GameObject* go) {
            for (auto* h : go->getComponents<PointerHandler>())
                if (reachable(h)) {
                    out.push_back(h);
                    // One entry per object, or stepping through the list would stop twice at the
                    // same place.
                    break;
                }
        });
    }
    const Vec2 screen = screenSize();
    auto centre = [&](PointerHandler* h) {
        return h->gameObject()->getComponent<RectTransform>()->screenRect(screen).center();
    };
    std::stable_sort(out.begin(), out.end(), [&](PointerHandler* a, PointerHandler* b) {
        Vec2 ca = centre(a), cb = centre(b);
        // Reading order: y points up, so the larger y comes first, and centres within a pixel in
        // height go left to right.
        if (std::abs(ca.y - cb.y) > 1) return ca.y > cb.y;
        return ca.x < cb.x;
    });
    return out;
}

// focus_ is kept while its widget is unreachable, so the focus returns when the widget can be
// reached again.
PointerHandler* UISystem::focused() const {
    PointerHandler* h = focus_.get();
    return reachable(h) ? h : nullptr;
}

// Moves the focus to the best widget in a direction. The result tells whether there is anything to
// focus, not whether the focus moved: at the edge of a menu it stays and returns true.
bool UISystem::moveFocus(Vec2 direction) {
    auto all = focusables();
    if (all.empty()) return false;
    PointerHandler* cur = focused();
    // Without a focus the first widget in reading order gets it, whatever the direction. A zero
    // direction has to stop here, as it cannot be normalized.
    if (!cur || glm::length(direction) <= 0) {
        focus_ = cur ? cur : all.front();
        return true;
    }
    const Vec2 screen = screenSize();
    const Vec2 dir = glm::normalize(direction);
    const Vec2 from = cur->gameObject()->getComponent<RectTransform>()->screenRect(screen).center();
    PointerHandler* best = nullptr;
    float bestScore = 0;
    for (PointerHandler* h : all) {
        if (h == cur) continue;
        const Vec2 d = h->gameObject()->getComponent<RectTransform>()->screenRect(screen).center() - from;
        const float along = glm::dot(d, dir);
        // Leaves out widgets behind, level with or less than about a pixel ahead of the current
        // one.
        if (along <= 1) continue;
        // sideways distance counts double, so that the widget straight ahead wins over a nearer one off the line
        const float score = along + 2 * std::abs(d.x * dir.y - d.y * dir.x);
        // The lowest score wins: a widget 200 pixels straight ahead scores 200 and beats one 100
        // ahead and 60 aside, which scores 220. On a tie the earlier in reading order stays.
        if (!best || score < bestScore) {
            best = h;
            bestScore = score;
        }
    }
    if (best) focus_ = best;
    return true;
}

bool UISystem::focusNext(bool backwards) {
    auto all = focusables();
    if (all.empty()) return false;
    auto it = std::find(all.begin(), all.end(), focused());
    int n = static_cast<int>(all.size());
    // Without a focus it starts at the first widget, or at the last when going backwards. Adding n
    // - 1 steps back without a negative index: with three widgets, index 0 goes to (0 + 2) % 3 =
    // 2, and forwards 2 goes to 0.
    int i =
        it == all.end() ? (backwards ? n - 1 : 0) : (static_cast<int>(it - all.begin()) + (backwards ? n - 1 : 1)) % n;
    focus_ = all[static_cast<size_t>(i)];
    return true;
}

}  // namespace ms
