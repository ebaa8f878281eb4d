#pragma once
// One SDL event to the input object: keys become toolkit key events, mouse buttons and motion go
// to the sink, joystick button and hat events to the joysticks' queues.
#include <SDL_events.h>
#include <SDL_mouse.h>

#include "platform/hid/InputEvents.h"
#include "platform/hid/SdlJoysticks.h"

namespace pellam::platform::hid {

// `windowHeight` is the game window's height in window units (SDL_GetWindowSize), used to put the
// pointer's origin at the bottom left. `joysticks` may be null. True when the event was input.
bool dispatchSdlEvent(const SDL_Event& event, InputEventSink& sink, SdlJoysticks* joysticks, int windowHeight);

// SDL's mouse button as the sink numbers it: 0 left, 1 right, 2 middle; -1 any other.
inline int mouseButtonNumber(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

// SDL's mask of mouse buttons (SDL_BUTTON_LMASK and the like) as the sink numbers them: bit n,
// button n. Header-only: the game's adapters are also built into tests that do not link this door.
inline uint32_t sinkButtons(uint32_t sdlMask) {
    uint32_t buttons = 0;
    for (const Uint8 sdlButton : {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE})
        if (sdlMask & SDL_BUTTON(sdlButton)) buttons |= 1u << mouseButtonNumber(sdlButton);
    return buttons;
}

}  // namespace pellam::platform::hid
