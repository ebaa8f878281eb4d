#pragma once
// The toolkit's windows, panels and controls, drawn with Dear ImGui over the game view, and the
// desktop around the game: whether it is in front, the mouse cursor, sleeping to the next tick.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace pellam::platform {

class GLWindow;
class SdlDesktop;

class UiLayer {
public:
    // Binds ImGui to the window's context (which must be current). False when it cannot.
    bool start(GLWindow& window);
    void stop();
    ~UiLayer() { stop(); }

    // Hands an event to ImGui; true when ImGui wants the keyboard or the mouse for it. A press is
    // the windows' when it lands on one, and a release goes where its press went.
    bool processEvent(const SDL_Event& event);
    void newFrame();
    // Ends the frame's windows without drawing them, answering a print of what they would draw
    // (equal prints draw equal pixels); draw() then draws them.
    uint64_t finish();
    // newFrame(), `windows` (the ImGui calls that make them), finish(). ImGui leaves a window out of
    // the frame it first appears in and fits it over the next two: such a frame is built again at
    // once till the window is whole, so that it shows with the picture it was opened for (the
    // sign-in window with the first). The builds after the first take no time on the windows' clock
    // and see no input the first took.
    uint64_t build(const std::function<void()>& windows);
    // Over whatever state the frame's passes left (platform/FlatDrawing.h).
    void draw();
    bool wantsKeyboard() const;
    bool running() const { return started_; }
    // Each frame then counts as one tick (1/60 s) on the windows' clock, whatever it took: key
    // repeat, double clicks and held buttons follow the frames, not the machine's speed. For runs
    // driven by a script or a test, where a slow frame must not turn one key press into two.
    void setSteadyClock(bool on) { steadyClock_ = on; }
    // The desktop whose pointer the game sets. While the game shows a pointer of its own (none, or
    // the ball) the windows set theirs (an arrow, a text bar) only while one of them stands, and
    // the game's comes back as the last goes; otherwise they set it every frame.
    void setDesktop(SdlDesktop* desktop) { desktop_ = desktop; }

private:
    void beginFrame(bool again);
    void choosePointer();
    bool started_ = false;
    bool steadyClock_ = false;
    SdlDesktop* desktop_ = nullptr;
    bool gamePointer_ = false;  // the windows left the pointer to the game in the last frame
    uint32_t gameButtons_ = 0;  // the mouse buttons (1 << SDL's number) whose press the game took
};

// The game's window as seen from the desktop.
class SdlDesktop {
public:
    explicit SdlDesktop(GLWindow& window);
    ~SdlDesktop();
    // Takes the events waiting; `handler` sees each, a mouse event over another of the game's
    // windows as over `window`, in its coordinates. False once a quit was asked for: the close box
    // of `window` (another window's close is only the handler's), a quit signal, or requestQuit().
    bool pumpEvents(const std::function<void(const SDL_Event&)>& handler);
    // One of the game's windows (the view or the second view) has the keyboard, or had it at one
    // of the last two pumps or within kFrontFlickerTicks: the game has left the front only then.
    bool isApplicationActive() const;
    static constexpr int32_t kFrontFlickerTicks = 30;  // 0.5 s
    // Asks for the keyboard for one of the game's windows, which the desktop moves a moment later.
    void takeKeyboard(GLWindow& window);
    // A keyboard asked for with takeKeyboard() that the desktop has not yet moved: SDL names no
    // window as having it meanwhile when the one that had it was closed. Set by the ask; cleared by
    // the pump that finds the window asked for holding it, or kKeyboardMoveTicks after the ask.
    bool keyboardMoving() const { return keyboardAsked_.has_value(); }
    static constexpr int32_t kKeyboardMoveTicks = 180;  // 3 s: an X server answers within milliseconds
    // 0 arrow, 1 the mouse-flying ball (a picture from `ballImagePath` when there is one), 2 crosshair.
    void setCursor(int32_t type, const std::string& ballImagePath);
    void showCursor(bool shown);
    // The game asks for a pointer of its own: hidden, or another than the arrow.
    bool ownPointer() const { return !shown_ || type_ != 0; }
    // Sets the pointer the game last asked for again, over whatever the windows set since.
    void restoreCursor();
    // Moves the pointer to the middle of the window.
    void centrePointer();
    // Makes the mouse buttons SDL takes to be held true to the display server's: a button let go
    // where the game could not hear it is let go at the next pump, as a real release is, to whoever
    // took its press. Answers the buttons held now (SDL's masks).
    uint32_t settleMouseButtons();
    void sleepUntilTick(uint32_t tick);
    void requestQuit() { quit_ = true; }
    // The game stays: a quit whose save failed, for the player to read why.
    void cancelQuit() { quit_ = false; }
    bool quitRequested() const { return quit_; }

private:
    void inViewCoordinates(SDL_Event& event) const;
    GLWindow& window_;
    bool quit_ = false;
    void* cursors_[3] = {nullptr, nullptr, nullptr};
    int32_t type_ = 0;   // the pointer the game asked for last
    bool shown_ = true;
    int32_t inFrontTick_ = 0;  // the tick of the last pump at which the game was in front
    int pumpsOutOfFront_ = 0;  // pumps since, up to 2
    struct KeyboardAsk {
        const SDL_Window* window;  // compared, never used: it may be gone
        int32_t tick;
    };
    std::optional<KeyboardAsk> keyboardAsked_;
};

}  // namespace pellam::platform
