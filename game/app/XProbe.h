#pragma once
// What the X server itself shows of the game's windows, for a player's script: the pointer's
// picture and place, the windows' stacking and frames; and what a person does through it: a
// window manager's close, the pointer moved and its buttons pressed (XTest). Each asks on SDL's
// own connection, after whatever SDL sent on it, so the answer follows everything the game has set.
// Off X (another video driver), every answer is "unknown", and the input is not sent.
#include <SDL.h>

#include <string>

namespace pellam {

// The pointer's picture over `view`: "hidden" (no visible pixel), "ball" (the mouse-flying ball of
// `ballImagePath`), "arrow" (any other); "outside" when the pointer is not over the view.
std::string pointerShown(SDL_Window* view, const std::string& ballImagePath);

// Where the pointer stands in `view` (px from its top left): false off X.
bool pointerPlace(SDL_Window* view, int& x, int& y);

// As a person's mouse does, through the X server's own input (XTest): the pointer moved to (x, y)
// of `view` (px from its top left), or a button (1 left, 3 right) pressed or released where the
// pointer is. The game finds the events waiting at its next look. False off X or without XTest.
// libXtst is loaded at the first of these, not at the game's start: the game runs without it.
bool movePointer(SDL_Window* view, int x, int y);
bool pressButton(SDL_Window* view, int button, bool down);
// Why those two send nothing to `view`: not on X, libXtst not loaded (the loader's reason), or no
// XTest on the server. Empty when they send.
std::string xInputLack(SDL_Window* view);

// The window manager's frame around `second` stands above the one around `view` (or, with no
// window manager, the window itself above the other), among the screen's top windows.
bool stackedAbove(SDL_Window* second, SDL_Window* view);

// Pixels of frame the window manager draws above the window (its title bar, with the close box).
int frameTop(SDL_Window* window);

// As a window manager does when its close is chosen: WM_DELETE_WINDOW sent to the window.
bool sendWindowClose(SDL_Window* window);

// Another program, as the X server sees one (a connection of its own), with a window over the
// whole screen. Each call shows it above the others and asks for the keyboard for it, as a
// window manager gives it where one runs (_NET_ACTIVE_WINDOW), else directly; true once its window
// holds the keyboard and is the one under the pointer. False off X.
bool otherProgramTakesKeyboard();
// That program quits, its window gone: the keyboard goes where the window manager (or the
// server) puts it.
void otherProgramQuits();

}  // namespace pellam
