#pragma once

#include <SDL.h>

// The window's mouse events as SDL hands them to the window host, in window
// pixels, for tests that drive `WindowInput` without a window. For a press
// or a lift `button` is the button; for a move, the mask of the buttons held
// (SDL_BUTTON_LMASK...).
inline SDL_Event mouseEvent(Uint32 type, int x, int y, Uint32 button)
{
    SDL_Event event {};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.state = button;
        event.motion.x = x;
        event.motion.y = y;
    } else {
        event.button.button = static_cast<Uint8>(button);
        event.button.x = x;
        event.button.y = y;
    }
    return event;
}

inline SDL_Event mouseButtonEvent(Uint32 type, Uint8 button, int x, int y) { return mouseEvent(type, x, y, button); }
inline SDL_Event mouseMotionEvent(int x, int y, Uint32 buttons = 0) { return mouseEvent(SDL_MOUSEMOTION, x, y, buttons); }
