/*
 * Answers a player's script's questions about the game's windows from the X server, and sends the
 * server a person's mouse input. Each public function finds the display and window behind an SDL
 * window through xWindowOf and gives a neutral answer (false, 0 or "unknown") when there is no
 * display. Pointer moves and presses go through libXtst: xTest loads it once, and xTestLack checks
 * it before every send. A second program keeps its own connection in a file-level variable from
 * the first otherProgramTakesKeyboard call until otherProgramQuits.
 */
#include "game/app/XProbe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>  // its declarations only: the library is loaded when first used
#include <X11/extensions/Xfixes.h>
#include <dlfcn.h>

#include <vector>

#include "platform/GLWindow.h"
#include "platform/PngImage.h"

namespace pellam {
namespace {

using platform::XWindow;
using platform::xWindowOf;

// libXtst, loaded when a script first sends input through it, so that the game itself starts
// where it is not installed: the three functions used, or why they cannot be had.
struct XTest {
    // Null until dlsym finds them. Callers check `missing` through xTestLack first, so these are
    // only called once all three were found.
    decltype(&XTestQueryExtension) query = nullptr;
    decltype(&XTestFakeMotionEvent) motion = nullptr;
    decltype(&XTestFakeButtonEvent) button = nullptr;
    // Empty exactly when all three functions were found; otherwise it holds dlerror's text or
    // names the lacking functions.
    std::string missing;
};

const XTest& xTest() {
    // A function-local static, so the library is opened at most once, on the first call; a failed
    // load is remembered and not retried.
    static const XTest loaded = [] {
        XTest x;
        void* library = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);  // kept for the run
        if (!library) {
            x.missing = dlerror();
            return x;
        }
        x.query = reinterpret_cast<decltype(x.query)>(dlsym(library, "XTestQueryExtension"));
        x.motion = reinterpret_cast<decltype(x.motion)>(dlsym(library, "XTestFakeMotionEvent"));
        x.button = reinterpret_cast<decltype(x.button)>(dlsym(library, "XTestFakeButtonEvent"));
        if (!x.query || !x.motion || !x.button) x.missing = "libXtst.so.6 lacks the XTest functions";
        return x;
    }();
    return loaded;
}

// Why the server of `w` takes no fake input (XTest) from here; empty when it does.
std::string xTestLack(const XWindow& w) {
    // The cheap checks come first (no display, then no library); only then does the server get
    // asked, so `query` is never called while null.
    int event = 0, error = 0, major = 0, minor = 0;
    if (!w.display) return "the game's window is not on an X server";
    if (!xTest().missing.empty()) return xTest().missing;
    if (!xTest().query(w.display, &event, &error, &major, &minor)) return "the X server has no XTest extension";
    return "";
}

// The screen's top window that holds `window`: the window manager's frame, or the window itself.
Window topWindowOf(Display* display, Window window) {
    // Climbs parents until the parent is the root. For example, a game window reparented into a
    // window manager's frame, whose parent is the root, yields that frame. It returns 0 if
    // XQueryTree fails, and frees the child list at each step since only the parent is needed.
    for (;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
        if (children) XFree(children);
        if (parent == root || parent == 0) return window;
        window = parent;
    }
}

// The ball's picture: its size and which of its pixels show.
bool isBall(const XFixesCursorImage& shown, const std::string& ballImagePath) {
    platform::RGBAImage ball;
    // Only the hotspot, the size and the shape are compared. Each pixel's alpha being zero or not
    // must agree between the PNG (alpha at byte 3 of RGBA) and the cursor (alpha in the top byte
    // of each ARGB value); colours are ignored.
    if (shown.xhot != 7 || shown.yhot != 7 || !platform::readPng(ballImagePath, ball)) return false;
    if (ball.width != shown.width || ball.height != shown.height) return false;
    for (size_t k = 0; k < size_t(ball.width) * ball.height; ++k)
        if ((ball.pixels[k * 4 + 3] != 0) != ((shown.pixels[k] >> 24) != 0)) return false;
    return true;
}

}  // namespace

std::string pointerShown(SDL_Window* view, const std::string& ballImagePath) {
    const XWindow x = xWindowOf(view);
    int event = 0, error = 0;
    // Without XFixes the cursor's picture cannot be read, so the answer is "unknown" rather than a
    // guess.
    if (!x.display || !XFixesQueryExtension(x.display, &event, &error)) return "unknown";
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, atX = 0, atY = 0;
    unsigned mask = 0;
    XWindowAttributes a{};
    // The pointer's place is relative to the view; a failed query, or a point outside its width
    // and height, answers "outside" before the cursor is read.
    if (!XQueryPointer(x.display, x.window, &root, &child, &rootX, &rootY, &atX, &atY, &mask) ||
        !XGetWindowAttributes(x.display, x.window, &a) || atX < 0 || atY < 0 || atX >= a.width || atY >= a.height)
        return "outside";
    XFixesCursorImage* image = XFixesGetCursorImage(x.display);
    if (!image) return "unknown";
    bool visible = false;
    // A cursor with no pixel of nonzero alpha counts as hidden, as an all-transparent cursor does.
    for (size_t k = 0; k < size_t(image->width) * image->height; ++k) visible |= (image->pixels[k] >> 24) != 0;
    const std::string shown = !visible ? "hidden" : isBall(*image, ballImagePath) ? "ball" : "arrow";
    // Freed only after the verdict, because isBall reads the image's pixels.
    XFree(image);
    return shown;
}

bool pointerPlace(SDL_Window* view, int& x, int& y) {
    const XWindow w = xWindowOf(view);
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0;
    unsigned mask = 0;
    // XQueryPointer returns False when the pointer is on another screen, and then this returns
    // false with x and y left unreliable.
    return w.display && XQueryPointer(w.display, w.window, &root, &child, &rootX, &rootY, &x, &y, &mask);
}

// The server has taken the fake input, and the events it made are in the game's queue, when the
// round trip of XSync returns.
bool movePointer(SDL_Window* view, int x, int y) {
    const XWindow w = xWindowOf(view);
    if (!xTestLack(w).empty()) return false;
    Window child = 0;
    int rootX = 0, rootY = 0;
    // XTest moves in root coordinates, so the view's point is translated first; the translation's
    // result is not checked.
    XTranslateCoordinates(w.display, w.window, DefaultRootWindow(w.display), x, y, &rootX, &rootY, &child);
    xTest().motion(w.display, DefaultScreen(w.display), rootX, rootY, CurrentTime);
    XSync(w.display, False);
    return true;
}

bool pressButton(SDL_Window* view, int button, bool down) {
    const XWindow w = xWindowOf(view);
    if (!xTestLack(w).empty()) return false;
    // `button` goes to the server as the X button number; `down` true presses, false releases.
    xTest().button(w.display, unsigned(button), down, CurrentTime);
    XSync(w.display, False);
    return true;
}

std::string xInputLack(SDL_Window* view) { return xTestLack(xWindowOf(view)); }

bool stackedAbove(SDL_Window* second, SDL_Window* view) {
    const XWindow upper = xWindowOf(second), lower = xWindowOf(view);
    if (!upper.display || !lower.display) return false;
    Display* display = upper.display;
    // Both windows are lifted to their top-level windows, because only those are siblings under
    // the root whose order can be compared.
    const Window top = topWindowOf(display, upper.window), bottom = topWindowOf(display, lower.window);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return false;
    // Bottom to top.
    int topAt = -1, bottomAt = -1;
    // XQueryTree lists the root's children in stacking order, so a higher index is higher on
    // screen; if either window is not found, the answer is false.
    for (unsigned k = 0; k < count; ++k) {
        if (children[k] == top) topAt = int(k);
        if (children[k] == bottom) bottomAt = int(k);
    }
    if (children) XFree(children);
    return topAt >= 0 && bottomAt >= 0 && topAt > bottomAt;
}

int frameTop(SDL_Window* window) {
    const XWindow x = xWindowOf(window);
    if (!x.display) return 0;
    // With only_if_exists, the atom is None when no client has defined it, as without a window
    // manager that sets frame extents, and the answer is then 0.
    const Atom extents = XInternAtom(x.display, "_NET_FRAME_EXTENTS", True);
    if (extents == None) return 0;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    int top = 0;
    if (XGetWindowProperty(x.display, x.window, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32 && count == 4)
        top = int(reinterpret_cast<const long*>(data)[2]);  // left, right, top, bottom
    if (data) XFree(data);
    return top;
}

bool sendWindowClose(SDL_Window* window) {
    const XWindow x = xWindowOf(window);
    if (!x.display) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = x.window;
    e.xclient.message_type = XInternAtom(x.display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(x.display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // Sent straight to the window with no event mask, so only the client that selected the
    // window's events gets it; XFlush pushes it out without waiting for a reply.
    const bool sent = XSendEvent(x.display, x.window, False, NoEventMask, &e) != 0;
    XFlush(x.display);
    return sent;
}

namespace {

struct OtherProgram {
    Display* display = nullptr;
    Window window = 0;
};
// A null display means the other program is not running; otherProgramQuits resets it to that.
OtherProgram other;

// A window manager that follows the desktop's conventions runs on the screen.
bool windowManagerRuns(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // A compliant window manager sets this property on the root to one window; its presence is
    // taken as the window manager running, and that window is not checked further.
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data) == Success &&
                       data && count == 1;
    if (data) XFree(data);
    return found;
}

}  // namespace

bool otherProgramTakesKeyboard() {
    if (!other.display) {
        // A separate connection, so the server treats it as a client apart from the game's SDL
        // one.
        other.display = XOpenDisplay(nullptr);
        if (!other.display) return false;
        Display* d = other.display;
        const int screen = DefaultScreen(d);
        other.window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, unsigned(DisplayWidth(d, screen)),
                                           unsigned(DisplayHeight(d, screen)), 0, BlackPixel(d, screen),
                                           BlackPixel(d, screen));
        XStoreName(d, other.window, "Another program");
        XMapRaised(d, other.window);
    }
    Display* d = other.display;
    XRaiseWindow(d, other.window);
    XWindowAttributes a{};
    Window focus = None, root = 0, child = 0;
    int revertTo = 0, rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    // Syncing first makes the map and raise reach the server before the window is checked. A
    // window not yet viewable returns false, and a later call tries again.
    XSync(d, False);
    if (!XGetWindowAttributes(d, other.window, &a) || a.map_state != IsViewable) return false;
    XGetInputFocus(d, &focus, &revertTo);
    XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rootX, &rootY, &x, &y, &mask);
    // The root's child under the pointer is either this window itself or the window manager's
    // frame around it.
    const bool under = child == other.window || child == topWindowOf(d, other.window);
    if (focus == other.window && under) return true;
    // Focus is asked of the window manager through the root when one runs, and set directly
    // otherwise. Either way this call returns false; success is only seen on a later call.
    if (focus != other.window && windowManagerRuns(d)) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = other.window;
        e.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = 2;  // asked for by the player, as a pager or task bar asks
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    } else if (focus != other.window) {
        XSetInputFocus(d, other.window, RevertToPointerRoot, CurrentTime);
    }
    XSync(d, False);
    return false;
}

void otherProgramQuits() {
    if (!other.display) return;
    XDestroyWindow(other.display, other.window);
    // Closing the connection ends it, and resetting `other` lets the next
    // otherProgramTakesKeyboard open a fresh one.
    XCloseDisplay(other.display);
    other = {};
}

}  // namespace pellam
