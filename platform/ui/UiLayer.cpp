#include "platform/ui/UiLayer.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl2.h>
#include <imgui_impl_sdl.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/FlatDrawing.h"
#include "platform/GLWindow.h"
#include "platform/Log.h"
#include "platform/Print.h"
#include "platform/PngImage.h"
#include "platform/TickCount.h"

namespace pellam::platform {
namespace {

// The game's own typeface (fonts-dejavu-core).
constexpr const char* kWindowFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// DejaVu Sans at 16 px on a window of 768 lines, larger in proportion on taller ones, so that the
// windows read at arm's length; without the file, ImGui's own font and one line saying so.
void loadWindowFont(ImGuiIO& io, GLWindow& window) {
    int width = 0, height = 0;
    SDL_GetWindowSize(window.sdlWindow(), &width, &height);
    const float pixels = std::clamp(std::round(16.0f * float(height) / 768.0f), 16.0f, 26.0f);
    if (!io.Fonts->AddFontFromFileTTF(kWindowFont, pixels))
        logMessage(std::string("The windows' font ") + kWindowFont + " could not be read: they use a plainer one.");
}

// A window that appears is measured in its first frame, sized in the next and given its resize
// grip in the one after: the frames built again at once, and the time each takes (s).
constexpr int kAgain = 2;
constexpr float kAgainSeconds = 1e-6f;

// A window ImGui began this frame for the first time since it was opened, and left undrawn.
bool appearedUnseen() {
    for (const ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
        if (w->Active && w->Appearing && w->Hidden) return true;
    return false;
}

// The windows drawn in the last frame (ImGui clears their marks as the next frame begins). Each
// counts, as ImGui's own hovering does, a margin about it: 4 px where a resizable edge lies.
bool windowCovers(const ImGuiWindow& w, const ImVec2* point) {
    if (!w.Active || w.Hidden || (w.Flags & ImGuiWindowFlags_NoMouseInputs)) return false;
    if (!point) return true;
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    const bool fixed = w.Flags & (ImGuiWindowFlags_ChildWindow | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_AlwaysAutoResize);
    ImRect bounds = w.OuterRectClipped;
    bounds.Expand(fixed || !g.IO.ConfigWindowsResizeFromEdges ? g.Style.TouchExtraPadding : g.WindowsHoverPadding);
    return bounds.Contains(*point);
}

// One of them stands (anywhere, with `point` null) or lies under `point` (px of the view).
bool windowsCover(const ImVec2* point) {
    for (const ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
        if (windowCovers(*w, point)) return true;
    return false;
}

// The windows hold the mouse wherever it is pressed: a pop-up is open (a press beside it closes
// it), or a button pressed on a window is still down (a drag).
bool windowsHoldMouse() {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    if (g.OpenPopupStack.Size > 0) return true;
    for (int b = 0; b < IM_ARRAYSIZE(g.IO.MouseDown); ++b)
        if (g.IO.MouseDown[b] && g.IO.MouseDownOwned[b]) return true;
    return false;
}

}  // namespace

bool UiLayer::start(GLWindow& window) {
    if (started_) return true;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // window positions are not written into the working folder
    loadWindowFont(io, window);
    ImGui::StyleColorsClassic();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 2.0f;
    // Opaque: a window in front hides the one behind, whose text would otherwise show through it.
    style.Colors[ImGuiCol_WindowBg] = ImVec4(0.16f, 0.15f, 0.12f, 1.0f);
    style.Colors[ImGuiCol_PopupBg].w = 1.0f;
    style.Colors[ImGuiCol_TitleBgActive] = ImVec4(0.36f, 0.30f, 0.18f, 1.0f);
    style.Colors[ImGuiCol_TitleBg] = ImVec4(0.24f, 0.21f, 0.14f, 1.0f);
    style.Colors[ImGuiCol_Button] = ImVec4(0.42f, 0.36f, 0.22f, 1.0f);
    style.Colors[ImGuiCol_ButtonHovered] = ImVec4(0.55f, 0.47f, 0.28f, 1.0f);
    style.Colors[ImGuiCol_FrameBg] = ImVec4(0.28f, 0.26f, 0.20f, 1.0f);
    style.Colors[ImGuiCol_CheckMark] = ImVec4(0.92f, 0.85f, 0.62f, 1.0f);
    style.Colors[ImGuiCol_SliderGrab] = ImVec4(0.80f, 0.70f, 0.45f, 1.0f);
    if (!ImGui_ImplSDL2_InitForOpenGL(window.sdlWindow(), SDL_GL_GetCurrentContext())) {
        ImGui::DestroyContext();
        return false;
    }
    ImGui_ImplOpenGL2_Init();
    started_ = true;
    return true;
}

void UiLayer::stop() {
    if (!started_) return;
    ImGui_ImplOpenGL2_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    started_ = false;
}

bool UiLayer::processEvent(const SDL_Event& event) {
    if (!started_) return false;
    ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    const uint32_t button = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP
                                ? 1u << (event.button.button & 31)
                                : 0;
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT: return io.WantCaptureKeyboard;
    case SDL_MOUSEBUTTONDOWN: {
        // By where the press lands, not by the last frame's io.WantCaptureMouse, which knows only
        // where the pointer was then: a press that comes with its move (a quick hand) fired the
        // guns from the OK of a window standing over the flight, and the first press in the view
        // after a click on a window that stayed was lost to it.
        const ImVec2 at(float(event.button.x), float(event.button.y));
        if (windowsHoldMouse() || windowsCover(&at)) return true;
        gameButtons_ |= button;
        return false;
    }
    // Whoever took the press takes the release: a press the game took once lost its release to
    // a window that took the click too, and the guns fired on.
    case SDL_MOUSEBUTTONUP:
        if (!(gameButtons_ & button)) return true;
        gameButtons_ &= ~button;
        return false;
    case SDL_MOUSEWHEEL: return io.WantCaptureMouse;
    default: return false;
    }
}

void UiLayer::newFrame() { beginFrame(false); }

void UiLayer::beginFrame(bool again) {
    if (!started_) return;
    choosePointer();
    ImGui_ImplOpenGL2_NewFrame();
    ImGui_ImplSDL2_NewFrame();  // sets the windows' pointer, unless told not to
    // A frame built again takes the least time ImGui allows: no key repeats, no double click.
    if (again) ImGui::GetIO().DeltaTime = kAgainSeconds;
    else if (steadyClock_) ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
}

// By the last frame's windows: ImGui's backend sets the pointer from those too. Over the flight
// the game's pointer stands while no window does (it hides the pointer and shows the ball only as
// the player's choice changes, so it is set again when the windows give it back). A window over
// the flight (the mouse-flying hint, a notice) gets the arrow wherever the pointer is, as a paused
// flight has it: hidden, the pointer that must reach the window's OK could not be found.
void UiLayer::choosePointer() {
    ImGuiIO& io = ImGui::GetIO();
    const bool game = desktop_ && desktop_->ownPointer() && !io.WantCaptureMouse && !windowsCover(nullptr);
    if (game) io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    else io.ConfigFlags &= ~ImGuiConfigFlags_NoMouseCursorChange;
    if (game && !gamePointer_) desktop_->restoreCursor();
    gamePointer_ = game;
}

uint64_t UiLayer::build(const std::function<void()>& windows) {
    newFrame();
    if (windows) windows();
    uint64_t print = finish();
    if (!started_ || !appearedUnseen()) return print;
    for (int k = 0; k < kAgain; ++k) {
        beginFrame(true);
        if (windows) windows();
        print = finish();
    }
    return print;
}

uint64_t UiLayer::finish() {
    if (!started_) return 0;
    ImGui::Render();
    const ImDrawData* d = ImGui::GetDrawData();
    uint64_t h = kPrintStart;
    if (!d || !d->Valid) return h;
    h = foldPrint(h, &d->DisplaySize, sizeof d->DisplaySize);
    h = foldPrint(h, &d->FramebufferScale, sizeof d->FramebufferScale);
    for (int l = 0; l < d->CmdListsCount; ++l) {
        const ImDrawList* list = d->CmdLists[l];
        h = foldPrint(h, list->VtxBuffer.Data, size_t(list->VtxBuffer.Size) * sizeof(ImDrawVert));
        h = foldPrint(h, list->IdxBuffer.Data, size_t(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
        for (const ImDrawCmd& c : list->CmdBuffer) {
            h = foldPrint(h, &c.ClipRect, sizeof c.ClipRect);
            h = foldPrint(h, &c.TextureId, sizeof c.TextureId);
            h = foldPrint(h, &c.VtxOffset, sizeof c.VtxOffset);
            h = foldPrint(h, &c.IdxOffset, sizeof c.IdxOffset);
            h = foldPrint(h, &c.ElemCount, sizeof c.ElemCount);
        }
    }
    return h;
}

void UiLayer::draw() {
    ImDrawData* d = started_ ? ImGui::GetDrawData() : nullptr;
    if (!d || d->TotalVtxCount == 0) return;  // a flight without windows: the GL untouched
    const FlatDrawing flat;
    ImGui_ImplOpenGL2_RenderDrawData(d);
}

bool UiLayer::wantsKeyboard() const { return started_ && ImGui::GetIO().WantCaptureKeyboard; }

SdlDesktop::~SdlDesktop() {
    for (void* cursor : cursors_)
        if (cursor) SDL_FreeCursor(static_cast<SDL_Cursor*>(cursor));
}

SdlDesktop::SdlDesktop(GLWindow& window) : window_(window) {
    // SDL adds a quit of its own to the close asked of a window when that is the only window it
    // has open. The game follows each close itself (pumpEvents: the view's quits, the second
    // view's closes that view alone), so SDL_QUIT comes from a signal only.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
}

bool SdlDesktop::pumpEvents(const std::function<void(const SDL_Event&)>& handler) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) quit_ = true;
        // Another window's close box (the second view's) is the handler's to follow.
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE &&
            event.window.windowID == window_.windowID())
            quit_ = true;
        inViewCoordinates(event);
        if (handler) handler(event);
    }
    // Read from where the keyboard is, not from focus events: one already queued for a window that
    // has since gone (the second view, just closed) must not end the wait.
    if (keyboardAsked_ && (SDL_GetKeyboardFocus() == keyboardAsked_->window ||
                           ticksBetween(keyboardAsked_->tick, TickCount()) > kKeyboardMoveTicks))
        keyboardAsked_.reset();
    if (SDL_GetKeyboardFocus() || keyboardMoving()) {
        inFrontTick_ = TickCount();
        pumpsOutOfFront_ = 0;
    } else if (pumpsOutOfFront_ < 2) {
        ++pumpsOutOfFront_;
    }
    return !quit_;
}

// SDL gives the pointer in the coordinates of the window it is over. Over the second view, which
// stands over the view, it is still where the player flies with it: read in the view's, the stick
// does not leap as it crosses the second view's edge.
void SdlDesktop::inViewCoordinates(SDL_Event& event) const {
    Uint32* id = nullptr;
    Sint32 *x = nullptr, *y = nullptr;
    if (event.type == SDL_MOUSEMOTION) {
        id = &event.motion.windowID, x = &event.motion.x, y = &event.motion.y;
    } else if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
        id = &event.button.windowID, x = &event.button.x, y = &event.button.y;
    } else {
        return;
    }
    SDL_Window* over = *id == window_.windowID() ? nullptr : SDL_GetWindowFromID(*id);
    if (!over) return;
    int overX = 0, overY = 0, viewX = 0, viewY = 0;
    SDL_GetWindowPosition(over, &overX, &overY);
    SDL_GetWindowPosition(window_.sdlWindow(), &viewX, &viewY);
    *x += overX - viewX;
    *y += overY - viewY;
    *id = window_.windowID();
}

bool SdlDesktop::isApplicationActive() const {
    // Any of the game's windows: the second view takes the keyboard as it opens on an X server
    // without a window manager, and the flight goes on under it. As it closes the keyboard is
    // the game's still, on its way to the view, though SDL names no window as having it.
    if (SDL_GetKeyboardFocus() != nullptr || keyboardMoving()) return true;
    // The keyboard passing between the game's windows (the X server tells the one losing it before
    // the one gaining it, and a busy machine may read the two in different frames) is no leaving:
    // that takes two pumps without it, over half a second.
    return pumpsOutOfFront_ < 2 || ticksBetween(inFrontTick_, TickCount()) < kFrontFlickerTicks;
}

void SdlDesktop::takeKeyboard(GLWindow& window) {
    if (window.takeKeyboard()) keyboardAsked_ = KeyboardAsk{window.sdlWindow(), TickCount()};
}

void SdlDesktop::setCursor(int32_t type, const std::string& ballImagePath) {
    if (type < 0 || type > 2) return;
    if (!cursors_[type]) {
        SDL_Cursor* cursor = nullptr;
        if (type == 1) {
            RGBAImage image;
            if (readPng(ballImagePath, image)) {
                SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
                    image.pixels.data(), image.width, image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
                if (surface) {
                    cursor = SDL_CreateColorCursor(surface, 7, 7);
                    SDL_FreeSurface(surface);
                }
            }
        }
        if (!cursor)
            cursor = SDL_CreateSystemCursor(type == 0 ? SDL_SYSTEM_CURSOR_ARROW : SDL_SYSTEM_CURSOR_CROSSHAIR);
        cursors_[type] = cursor;
    }
    type_ = type;
    if (cursors_[type]) SDL_SetCursor(static_cast<SDL_Cursor*>(cursors_[type]));
}

void SdlDesktop::showCursor(bool shown) {
    shown_ = shown;
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

void SdlDesktop::restoreCursor() {
    if (cursors_[type_]) SDL_SetCursor(static_cast<SDL_Cursor*>(cursors_[type_]));
    SDL_ShowCursor(shown_ ? SDL_ENABLE : SDL_DISABLE);
}

void SdlDesktop::centrePointer() {
    int width = 0, height = 0;
    SDL_GetWindowSize(window_.sdlWindow(), &width, &height);
    SDL_WarpMouseInWindow(window_.sdlWindow(), width / 2, height / 2);
}

uint32_t SdlDesktop::settleMouseButtons() {
    const uint32_t down = window_.buttonsDownNow();
    const uint32_t held = SDL_GetMouseState(nullptr, nullptr);
    for (const int button : {SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE, SDL_BUTTON_RIGHT})
        if ((held & SDL_BUTTON(button)) && !(down & SDL_BUTTON(button))) window_.hearButtonRelease(button);
    return down;
}

void SdlDesktop::sleepUntilTick(uint32_t tick) { platform::sleepUntilTick(static_cast<int32_t>(tick)); }

}  // namespace pellam::platform
