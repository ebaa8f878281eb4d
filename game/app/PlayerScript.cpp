/*
 * Plays a text script of player actions against the running game, one action per frame. load reads
 * the lines, and the caller calls step once per frame; step counts down wait_, then carries out or
 * keeps waiting on the front line. Keys, the wheel and joystick moves are pushed straight into
 * SDL. The pointer, clicks and window closes go through the X server helpers first, and fall back
 * to SDL's own queue when those report failure. Conditions (until) and expectations (expect) read
 * the controller, the joystick input, the drawn overlay and the windows kept from the last step. A
 * failure is logged and sets failed_, after which step returns false.
 */
#include "game/app/PlayerScript.h"

#include <fstream>
#include <sstream>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "aircraft/FlyableAircraft.h"
#include "builder/draw/BuilderLayout.h"
#include "builder/draw/BuilderWindow.h"
#include "game/InterfaceDrawing.h"
#include "game/Overlay.h"
#include "game/VADArizodazar2.h"
#include "game/app/XProbe.h"
#include "input/DoJoystick.h"
#include "platform/Log.h"
#include "platform/Paths.h"

namespace pellam {
namespace {

// Where a window was drawn, as text for a failed expectation.
std::string placeText(const ButtonPlace& p) {
    std::ostringstream text;
    text << p.x0 << ".." << p.x1 << " across, " << p.y0 << ".." << p.y1 << " down";
    return text.str();
}

// Where a click lands: a control of a game window; with the window "Builder", a control of the
// mission builder's panel by its label, or "view", the middle of the world's part of its view.
std::optional<ButtonPlace> placeToClick(SDL_Window* window, const std::string& title, const std::string& label) {
    // Any title other than "Builder" names a game window; an unknown title or label gives no
    // place.
    if (title != "Builder") {
        const ButtonPlace* place = placeOfButton(title, label);
        return place ? std::optional(*place) : std::nullopt;
    }
    if (label == "view") {
        int width = 0, height = 0;
        SDL_GetWindowSize(window, &width, &height);
        const builderdraw::ViewRect r = builderdraw::builderViewRect(width, height);
        // A third of the way across the builder's view and halfway down it, with y flipped from a
        // bottom-up rect into window coordinates. For a 600-high window and a rect at x 200, y 0,
        // 600 wide and 500 high, this gives x 398 and y 350.
        const float x = float(r.x) + 0.33f * float(r.width), y = float(height - r.y) - 0.5f * float(r.height);
        // A zero-size place, so the click's centre is exactly this point.
        return ButtonPlace{x, y, x, y};
    }
    const builderdraw::ItemPlace* item = builderdraw::placeOfBuilderItem(label);
    return item ? std::optional(ButtonPlace{item->x0, item->y0, item->x1, item->y1}) : std::nullopt;
}

}  // namespace

// Fails only when the file cannot be opened. Lines starting with '#' are skipped before trimming,
// so an indented '#' line is kept. Trailing spaces and carriage returns are cut and empty lines
// dropped. Lines are appended, so a second load queues after the first.
bool PlayerScript::load(const std::string& path, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = "cannot read the player script " + path;
        return false;
    }
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line[0] == '#') continue;  // a comment line
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
        if (!line.empty()) lines_.push_back(line);
    }
    return true;
}

// The conditions a script waits for: a network game's, the mission clock's, the notices', a window's.
bool PlayerScript::until(const std::string& what, const VADArizodazar2& controller) {
    ControllerNetwork& network = controller.network();
    if (what == "joined") {
        // "joined" is false outside a network game. A host needs at least one joiner; a joiner
        // needs a slot above zero with a non-empty player name.
        if (network.getNetworkMode() == 0) return false;
        if (network.amIHost()) return network.numberOfJoiners() > 0;
        const int32_t slot = network.getJoinerNumber();
        return slot > 0 && !network.getThisPlayerNamesPtr(slot).empty();
    }
    if (what.rfind("seen ", 0) == 0) {
        // The number after "seen " is added to kFirstAircraft; text that is not a number reads as
        // 0, the first aircraft.
        const FlyableAircraft* a = controller.aircraftAt(ModelArray::kFirstAircraft + std::atol(what.c_str() + 5));
        return a && a->ThisAircraft.RemoteLocal == 1 && a->live.attitude.Position[1] > -9000.0;
    }
    // An exact match on the count of public games, not a lower bound.
    if (what.rfind("public-games ", 0) == 0) return controller.lobbySettings().currentNumberOfPublicGames == std::atoi(what.c_str() + 13);
    if (what == "alone") return network.getNetworkMode() == 0;
    if (what.rfind("window ", 0) == 0) return placeOfWindow(what.substr(7)) != nullptr;
    // True only while no second view is open, since the keyboard is then expected on the main
    // view.
    if (what == "view-keyboard") return !windows_.second && SDL_GetKeyboardFocus() == windows_.view;
    if (what == "second-keyboard") return windows_.second && SDL_GetKeyboardFocus() == windows_.second;
    if (what == "second-open") return windows_.second != nullptr;
    if (what == "paused") return !controller.isRunning();
    if (what == "crashed") {
        const FlyableAircraft* ours = controller.aircraftAt(controller.cameras().AircraftWeControl);
        return ours && ours->getDeadOnGround();
    }
    // Reached once the clock is at or past the given time, so a late frame still counts.
    if (what.rfind("mission-time ", 0) == 0) return controller.clock().GlobalMissionTime >= std::atol(what.c_str() + 13);
    if (what.rfind("notice ", 0) == 0) {
        const std::deque<std::string>& notices = controller.interface().notices;
        // A substring match against any notice currently held.
        return std::any_of(notices.begin(), notices.end(),
                           [&](const std::string& n) { return n.find(what.substr(7)) != std::string::npos; });
    }
    if (what.rfind("message ", 0) == 0) {
        const ControllerNetwork::MessageLinesPtr lines = network.getMessageLines();
        for (int n = 1; lines && n < 5; ++n) {
            const std::string text(reinterpret_cast<const char*>(lines[n] + 1), lines[n][0]);
            if (text.find(what.substr(8)) != std::string::npos) return true;
        }
    }
    // An unknown condition is never met, so its wait runs to kUntilFrames and then fails.
    return false;
}

// "whole TITLE": the window is drawn inside the game's window; "apart A|B": both are drawn and
// neither covers any of the other.
void PlayerScript::expectWindows(const std::string& what, const std::string& titles, const std::string& line,
                                 SDL_Window* window) {
    // With no '|' the whole text is the first title.
    const size_t bar = titles.find('|');
    const std::string first = titles.substr(0, bar);
    const ButtonPlace* a = placeOfWindow(first);
    if (!a) return fail(line, first + " is not drawn");
    if (what == "whole") {
        int width = 0, height = 0;
        SDL_GetWindowSize(window, &width, &height);
        // The window must lie within 0..width across and 0..height down of the game's window.
        if (a->x0 < 0 || a->y0 < 0 || a->x1 > width || a->y1 > height)
            fail(line, "it lies " + placeText(*a) + " in a view of " + std::to_string(width) + " x " +
                           std::to_string(height));
        return;
    }
    const std::string second = bar == std::string::npos ? "" : titles.substr(bar + 1);
    const ButtonPlace* b = placeOfWindow(second);
    if (!b) return fail(line, second + " is not drawn");
    // The overlap test is strict, so windows that only touch pass. For a at 0..100 and b at
    // 100..200 across, b->x0 < a->x1 is false, so they count as apart.
    if (a->x0 < b->x1 && b->x0 < a->x1 && a->y0 < b->y1 && b->y0 < a->y1)
        fail(line, "one lies " + placeText(*a) + ", the other " + placeText(*b));
}

void PlayerScript::fail(const std::string& line, const std::string& why) {
    platform::logMessage("player script: \"" + line + "\" failed: " + why);
    // Once set, step returns false at its next call, so no later line runs.
    failed_ = true;
}

bool PlayerScript::step(const Windows& windows, const VADArizodazar2& controller, const input::DoJoystick& input,
                        SDL_Joystick* joystick, const Overlay& drawn) {
    // The close comes through the X server: the game ends within a few frames.
    if (viewClosed_ && ++waited_ > kCloseFrames) {
        fail("close view", "the game went on after its window was closed");
        return false;
    }
    // Within that allowance nothing more of the script runs.
    if (viewClosed_) return true;
    if (failed_) return false;  // the game ends at once: what came next might wait for ever
    // Kept for until and expect, which check the second view and the keyboard focus against it.
    windows_ = windows;
    SDL_Window* window = windows.view;
    const uint32_t windowID = windows.viewID;
    // A wait set by the last action skips whole frames before the next line is read.
    if (wait_ > 0) {
        --wait_;
        return true;
    }
    // An empty script ends the run.
    if (lines_.empty()) return false;
    const std::string line = lines_.front();
    std::istringstream words(line);
    std::string verb;
    words >> verb;

    // These two keep their line until done; every other action is taken off first.
    if (verb == "click") return click(window, windowID, line);
    if (verb == "until") return waitUntil(line, controller);
    if (verb == "close") return close(windows, line);
    if (line == "keyboard away") return keyboardAway(window, line);
    // Removed before acting, so an action that fails is not tried again next frame.
    lines_.pop_front();

    if (verb == "type") {  // one key a frame, pressed and released
        std::vector<std::string> keys;
        // Each character becomes a "tap" line put in front of the rest, in order: "type ab" queues
        // "tap a" then "tap b". A tap sets no wait, so one key goes per frame.
        for (char c : line.substr(5)) keys.push_back(c == ' ' ? "tap Space" : std::string("tap ") + c);
        lines_.insert(lines_.begin(), keys.begin(), keys.end());
    } else if (verb == "frames") {
        // "frames N" skips N frames before the next line.
        words >> wait_;
    } else if (verb == "key" || verb == "press" || verb == "release" || verb == "tap") {
        pressKey(verb, words, line, windowID);
    } else if (verb == "wheel") {  // over whatever the pointer is on, one event a notch
        int notches = 0;
        words >> notches;
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = windowID;
        // One event per notch, each moving one step in the sign's direction: -3 pushes three
        // events of -1, and 0 pushes none.
        e.wheel.y = notches < 0 ? -1 : 1;
        for (int k = 0; k < std::abs(notches); ++k) SDL_PushEvent(&e);
        wait_ = 3;
    } else if (verb == "point") {
        point(words, line, window);
        wait_ = 3;
    } else if (line == "mouse up" || line.rfind("mouse down", 0) == 0) {
        std::string down;
        words >> down >> std::ws;
        // When a place follows "mouse down" and point rejects it, the failure is already recorded
        // and the press is skipped.
        if (!words.eof() && !point(words, line, window)) return true;  // a place after "mouse down"
        int x = 0, y = 0;
        // The press lands wherever the pointer now is, whether just moved or left from before.
        SDL_GetMouseState(&x, &y);
        pressMouse(window, windowID, x, y, down == "down");
        wait_ = 3;
    } else if (line == "keyboard back") {
        otherProgramQuits();
    } else if (verb == "button" || verb == "axis") {
        moveJoystick(verb, words, line, joystick);
    } else if (verb == "expect") {
        expect(words, line, controller, input, drawn, window);
    } else if (verb == "quit") {
        lines_.clear();
        return false;
    } else {
        fail(line, "unknown action");
    }
    return true;
}

// Takes two passes over the same line. The first finds the place, moves the pointer and presses;
// the second, three frames later, releases at the same clickX_ and clickY_.
bool PlayerScript::click(SDL_Window* window, uint32_t windowID, const std::string& line) {
    // The pointer moved onto the place and pressed at once, as a quick hand or a touch screen
    // does, so that the press lands in the frame of the move; released three frames later.
    if (clickPhase_ == 0) {
        // The text after "click " must be TITLE|LABEL; without a '|' no place is found and the
        // line waits until it fails.
        const std::string what = line.substr(6);
        const size_t bar = what.find('|');
        const std::optional<ButtonPlace> place =
            bar == std::string::npos ? std::nullopt : placeToClick(window, what.substr(0, bar), what.substr(bar + 1));
        // A window opened by the line before may come up some frames later: the click waits
        // for its button to be drawn, as a player waits to see it.
        if (!place && ++waited_ < kUntilFrames) return true;
        if (!place) {
            fail(line, "nothing of that name is drawn within " + std::to_string(kUntilFrames) + " frames");
            waited_ = 0;
            lines_.pop_front();
            return true;
        }
        waited_ = 0;
        // The centre is cut to whole pixels: a place from 10 to 21 gives 15.
        clickX_ = static_cast<int>((place->x0 + place->x1) / 2);
        clickY_ = static_cast<int>((place->y0 + place->y1) / 2);
        movePointerTo(window, clickX_, clickY_);
    }
    pressMouse(window, windowID, clickX_, clickY_, clickPhase_ == 0);
    wait_ = 3;
    // Only after the release is the phase reset and the line taken off.
    if (++clickPhase_ == 2) {
        clickPhase_ = 0;
        lines_.pop_front();
    }
    return true;
}

// Through the X server; without its input, the event pushed into SDL's queue, as close as it gets.
void PlayerScript::pressMouse(SDL_Window* window, uint32_t windowID, int x, int y, bool down) {
    // The X server's press of button 1 is tried first; SDL's event is pushed only when that
    // reports failure.
    if (pressButton(window, 1, down)) return;
    withoutXInput(window);
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.windowID = windowID;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

// "middle", or fractions of the view's width and height.
bool PlayerScript::point(std::istringstream& words, const std::string& line, SDL_Window* window) {
    std::string first;
    double across = 0.5, down = 0.5;
    words >> first;
    if (first != "middle") {
        std::istringstream(first) >> across;
        words >> down;
        // Both fractions must read and lie within 0..1, ends included. For example, 0.25 0.5 in an
        // 800 x 600 view puts the pointer at 200, 300.
        if (!words || !(across >= 0 && across <= 1 && down >= 0 && down <= 1)) {
            fail(line, "not a place in the view");
            return false;
        }
    }
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    movePointerTo(window, int(across * width), int(down * height));
    return true;
}

void PlayerScript::movePointerTo(SDL_Window* window, int x, int y) {
    // Warps through SDL only when the X server's move reports failure.
    if (movePointer(window, x, y)) return;
    withoutXInput(window);
    SDL_WarpMouseInWindow(window, x, y);
}

void PlayerScript::withoutXInput(SDL_Window* window) {
    // The lack is logged once, on the first fallback; the flag stays set afterwards.
    if (!pointerThroughSdl_)
        platform::logMessage("player script: the pointer goes through SDL's queue, not the X server's input: " +
                             xInputLack(window));
    pointerThroughSdl_ = true;
}

// As a window manager sends it: WM_DELETE_WINDOW to the window, which SDL reads as the window's close
// (it adds no quit of its own, as the game asks of it). Off X, the close event itself.
bool PlayerScript::close(const Windows& windows, const std::string& line) {
    const bool view = line == "close view";
    if (!view && line != "close second") {
        fail(line, "unknown window");
    } else if (!view && !windows.second && ++waited_ < kUntilFrames) {
        return true;  // the second view opens with the frame after its key
    } else if (!view && !windows.second) {
        fail(line, "no second view within " + std::to_string(kUntilFrames) + " frames");
    } else {
        SDL_Window* window = view ? windows.view : windows.second;
        // When the window manager's message cannot be sent, SDL's close event for that window's ID
        // is pushed instead.
        if (!sendWindowClose(window)) {
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_CLOSE;
            e.window.windowID = SDL_GetWindowID(window);
            SDL_PushEvent(&e);
        }
        // Only closing the main view starts step's kCloseFrames count, and waited_ is reset just
        // after, so that count starts from zero.
        viewClosed_ = view;
    }
    waited_ = 0;
    lines_.pop_front();
    return true;
}

bool PlayerScript::keyboardAway(SDL_Window* window, const std::string& line) {
    int x = 0, y = 0;
    // Without an X server to ask, the line fails at once.
    if (!pointerPlace(window, x, y)) {
        fail(line, "no X server to ask");
    } else if (!otherProgramTakesKeyboard() && ++waited_ < kUntilFrames) {
        return true;
    } else if (waited_ >= kUntilFrames) {
        fail(line, "the other program's window has not the keyboard under the pointer within " +
                       std::to_string(kUntilFrames) + " frames");
    }
    waited_ = 0;
    lines_.pop_front();
    return true;
}

bool PlayerScript::waitUntil(const std::string& line, const VADArizodazar2& controller) {
    // The mission clock stands while the game is paused: a flight paused under the wait never
    // reaches the time.
    const bool clock = line.rfind("until mission-time ", 0) == 0;
    // A clock wait fails early only if the flight was seen running during this wait and is now
    // paused. A wait begun while paused keeps waiting until the clock reaches the time or the
    // limit.
    const bool stopped = clock && flewWhileWaiting_ && !controller.isRunning();
    flewWhileWaiting_ |= clock && controller.isRunning();
    if (!stopped && !until(line.substr(6), controller) && ++waited_ < kUntilFrames) return true;
    if (stopped)
        fail(line, "the flight was paused, its clock at " + std::to_string(controller.clock().GlobalMissionTime));
    else if (waited_ >= kUntilFrames) fail(line, "not within " + std::to_string(kUntilFrames) + " frames");
    else platform::logMessage("player script: \"" + line + "\" after " + std::to_string(waited_) + " frames");
    // Reset so that the next waiting line starts its own count.
    waited_ = 0;
    flewWhileWaiting_ = false;
    lines_.pop_front();
    return true;
}

void PlayerScript::pressKey(const std::string& verb, std::istringstream& words, const std::string& line,
                            uint32_t windowID) {
    std::string name;
    words >> name;
    // "Ctrl+q", "Alt+a": the key with Control or Alt held.
    const bool control = name.rfind("Ctrl+", 0) == 0 && name.size() > 5;
    const bool alt = name.rfind("Alt+", 0) == 0 && name.size() > 4;
    const SDL_Keycode key = SDL_GetKeyFromName(name.c_str() + (control ? 5 : alt ? 4 : 0));
    if (key == SDLK_UNKNOWN) {
        fail(line, "no such key");
        return;
    }
    SDL_Event e{};
    e.type = verb == "release" ? SDL_KEYUP : SDL_KEYDOWN;
    e.key.state = verb == "release" ? SDL_RELEASED : SDL_PRESSED;
    // To the window with the keyboard, as the desktop sends a key (the second view's, as it has it).
    e.key.windowID = SDL_GetKeyboardFocus() ? SDL_GetWindowID(SDL_GetKeyboardFocus()) : windowID;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    // Only the left Control or left Alt is marked held.
    e.key.keysym.mod = control ? KMOD_LCTRL : alt ? KMOD_LALT : KMOD_NONE;
    SDL_PushEvent(&e);
    // A tap is pressed and released in the same frame and sets no wait.
    if (verb == "tap") {
        e.type = SDL_KEYUP;
        e.key.state = SDL_RELEASED;
        SDL_PushEvent(&e);
        return;
    }
    // The release a few frames later, so that the windows see the key down in a frame of its own.
    if (verb == "key") lines_.push_front("release " + name);
    wait_ = 3;
}

void PlayerScript::moveJoystick(const std::string& verb, std::istringstream& words, const std::string& line,
                                SDL_Joystick* joystick) {
    int n = 0;
    std::string value;
    words >> n >> value;
    if (!joystick) {
        fail(line, "no virtual joystick");
    } else if (verb == "button") {
        // Any value other than "down" releases the button.
        SDL_JoystickSetVirtualButton(joystick, n, value == "down" ? SDL_PRESSED : SDL_RELEASED);
    } else {
        SDL_JoystickSetVirtualAxis(joystick, n, static_cast<Sint16>(std::stoi(value)));
    }
    // The wait is set even when there is no joystick, so the failure is followed by the usual
    // three frames.
    wait_ = 3;
}

void PlayerScript::expect(std::istringstream& words, const std::string& line, const VADArizodazar2& controller,
                          const input::DoJoystick& input, const Overlay& drawn, SDL_Window* window) {
    std::string what;
    words >> what;
    if (what == "whole" || what == "apart") {
        std::string titles;
        std::getline(words >> std::ws, titles);
        expectWindows(what, titles, line, window);
        return;
    }
    if (what == "command" || what == "other-than") {
        std::string title;
        std::getline(words >> std::ws, title);
        const input::CommandNumber named = input::commandTitled(title);
        // Compared with the command of the controller's last world step.
        const input::CommandNumber last = controller.worldStep().Command.command;
        if (named == input::CommandNumber::None)
            fail(line, "no command has that title");
        else if (what == "command" && last != named)
            fail(line, "the last command was \"" + std::string(input::commandTitle(last)) + "\" (" +
                           std::to_string(input::numberOf(last)) + ")");
        else if (what == "other-than" && last == named)
            fail(line, "the last command was that one");
    } else if (what == "axis") {
        int n = 0;
        double low = 0, high = 0;
        words >> n >> low >> high;
        const double at = const_cast<input::DoJoystick&>(input).getAxisPosition(n);
        // Both bounds are inclusive; a reading that compares false with either bound fails.
        if (!(at >= low && at <= high)) fail(line, "the axis is at " + std::to_string(at));
    } else if (what == "closed") {
        if (input.isWindowOpen()) fail(line, "a settings window is open");
    } else if (what == "shut") {
        std::string title;
        std::getline(words >> std::ws, title);
        if (placeOfWindow(title)) fail(line, "it is drawn");
    } else if (what == "pointer") {
        std::string wanted;
        words >> wanted;
        const std::string shown = pointerShown(window, platform::resourcesFolder() + "mposfeedback.png");
        if (shown != wanted) fail(line, "the X server shows the pointer " + shown);
    } else if (what == "above" || what == "framed") {
        // Both expectations need a second view. "framed" asks for a top frame greater than zero.
        if (!windows_.second) fail(line, "no second view");
        else if (what == "above" && !stackedAbove(windows_.second, window))
            fail(line, "it stands under the game's window");
        else if (what == "framed" && frameTop(windows_.second) <= 0) fail(line, "it has no title bar");
    } else if (what == "paused" || what == "flying") {
        const std::string& end = controller.interface().toYouWonOrLost;
        // A paused game is reported with the mission's end text when that text is set.
        if (controller.isRunning() != (what == "flying"))
            fail(line, controller.isRunning() ? "flying" : end.empty() ? "paused" : "paused at the mission's end: " + end);
    } else if (what == "guns") {
        std::string wanted;
        words >> wanted;
        const FlyableAircraft* ours = controller.aircraftAt(controller.cameras().AircraftWeControl);
        const bool firing = ours && ours->ThisAircraft.GunsFiring != 0;
        // Anything other than "idle" or "firing" fails as an unclear expectation.
        if (wanted != "idle" && wanted != "firing") fail(line, "idle or firing?");
        else if (firing != (wanted == "firing")) fail(line, firing ? "the guns are firing" : "the guns are idle");
    } else if (what == "stick") {
        std::string centred;
        words >> centred;
        if (centred != "centred") return fail(line, "unknown expectation");
        int width = 0, height = 0, x = 0, y = 0;
        SDL_GetWindowSize(window, &width, &height);
        const bool onX = pointerPlace(window, x, y);
        const double ailerons = input.getFinalAilerons(), elevator = input.getFinalElevator();
        // A pixel either way of the middle of an odd width or height.
        if (onX && (std::abs(x - width / 2) > 1 || std::abs(y - height / 2) > 1))
            fail(line, "the pointer stands at " + std::to_string(x) + ", " + std::to_string(y) + " in a view of " +
                           std::to_string(width) + " x " + std::to_string(height));
        else if (std::abs(ailerons) > 0.01 || std::abs(elevator) > 0.01)
            fail(line, "the stick reads ailerons " + std::to_string(ailerons) + ", elevator " + std::to_string(elevator));
    } else if (what == "camera") {
        long number = -1;
        words >> number;
        const Cameras& c = controller.cameras();
        // Passes only for the given camera, on the first aircraft, with no special camera.
        if (c.CameraPosition != number || c.CameraAircraft != ModelArray::kFirstAircraft || c.SpecialCameraPosition != 0)
            fail(line, "the view shows camera " + std::to_string(c.CameraPosition) + " on model " +
                           std::to_string(c.CameraAircraft) + ", special camera " + std::to_string(c.SpecialCameraPosition));
    } else if (what == "drawn") {
        std::string text, shown;
        std::getline(words >> std::ws, text);
        // Passes on a substring match in any overlay text. Null texts are skipped, and a miss
        // lists every text the overlay held.
        for (int k = 0; k < drawn.count; ++k) {
            const uint8_t* t = drawn.texts[size_t(k)].text;
            if (!t) continue;
            const std::string one(reinterpret_cast<const char*>(t + 1), t[0]);
            if (one.find(text) != std::string::npos) return;
            shown += " \"" + one + "\"";
        }
        fail(line, "the overlay holds" + (shown.empty() ? std::string(" nothing") : shown));
    } else if (what == "message") {
        std::string text, shown;
        std::getline(words >> std::ws, text);
        if (until("message " + text, controller)) return;
        if (const ControllerNetwork::MessageLinesPtr lines = controller.network().getMessageLines())
            for (int n = 1; n < 5; ++n)
                shown += " \"" + std::string(reinterpret_cast<const char*>(lines[n] + 1), lines[n][0]) + "\"";
        fail(line, "the message lines hold" + shown);
    } else {
        fail(line, "unknown expectation");
    }
}

}  // namespace pellam
