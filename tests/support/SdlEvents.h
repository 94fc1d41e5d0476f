#pragma once
// SDL events as a player makes them, posted to this process's event queue for a window test.
#include <SDL.h>

namespace mstest {

inline void keyEvent(SDL_Scancode sc, bool down, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

inline void keyTap(SDL_Scancode sc) {
    keyEvent(sc, true);
    keyEvent(sc, false);
}

inline void quitEvent() {
    SDL_Event q{};
    q.type = SDL_QUIT;
    SDL_PushEvent(&q);
}

}  // namespace mstest
