/*
 * Routes one SDL event to the sink. Key presses and releases become toolkit key events. Mouse
 * buttons and motion become button numbers and pointer moves, with y flipped. Any other event goes
 * to the joysticks when they are given.
 */
#include "platform/hid/SdlInput.h"

#include "platform/hid/SdlKeys.h"

namespace pellam::platform::hid {
namespace {

// A key event to the sink's keyDown or keyUp; a modifier alone makes no entry.
void specialKeysEvent(const SDL_Event& event, InputEventSink& sink) {
    ToolkitKeyEvent key;
    if (!translateKeyEvent(event.key, key)) return;
    if (event.type == SDL_KEYDOWN)
        sink.keyDown(key);
    else
        sink.keyUp(key);
}

}  // namespace

bool dispatchSdlEvent(const SDL_Event& event, InputEventSink& sink, SdlJoysticks* joysticks, int windowHeight) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            specialKeysEvent(event, sink);
            // True even when translation drops the key, as a modifier alone is.
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int button = mouseButtonNumber(event.button.button);
            // A button other than left, right or middle (-1) sends no button event, but still
            // moves the pointer.
            if (button >= 0) sink.mouseButton(button, event.type == SDL_MOUSEBUTTONDOWN);
            // y counts up from the bottom: in a window 768 high, a press at y 700 reaches the sink
            // as 68.
            sink.pointerMoved(static_cast<float>(event.button.x), static_cast<float>(windowHeight - event.button.y));
            return true;
        }
        case SDL_MOUSEMOTION:
            sink.pointerMoved(static_cast<float>(event.motion.x), static_cast<float>(windowHeight - event.motion.y));
            return true;
        default:
            // With null joysticks every other event answers false.
            return joysticks && joysticks->handleEvent(event);
    }
}

}  // namespace pellam::platform::hid
