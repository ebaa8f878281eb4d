// The input settings windows' logic: opening each window, the key-capture sheet, the joystick
// window's per-frame tracker and the key texts. The windows themselves are drawn elsewhere.
#include <cstdio>

#include "input/DoJoystick.h"
#include "platform/Beep.h"

namespace pellam::input {

namespace {

using namespace platform::hid;

// Encodes one code point as UTF-8 by its range: one byte below 0x80, then two, three or four
// bytes. For example, 0xE9 gives 0xC3 (0xC0 | 3) and then 0xA9 (0x80 | 0x29).
void appendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool isSurrogate(uint32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
// Characters that draw nothing of their own: controls, private-use key codes, lone surrogates.
bool printable(uint32_t c) {
    // Rejects C0 controls, DEL, the C1 range 0x80..0x9F, the private-use block E000..F8FF,
    // surrogates and anything above 0x10FFFF; every other value counts as printing.
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && !(c >= 0xE000 && c <= 0xF8FF) && !isSurrogate(c) &&
           c <= 0x10FFFF;
}

// The name of a key that prints nothing; empty for a printing key.
std::string specialKeyName(uint32_t c) {
    switch (c) {
    case 0x20: return KeyNames::spacebar;
    case 0x1B: return KeyNames::esc;
    case 0x0D: return KeyNames::ret;
    case kEnterChar: return KeyNames::enter;
    case kDeleteForwardChar: return KeyNames::del;
    case kBackspaceChar: return KeyNames::delete1;
    case kLeftArrowChar: return KeyNames::larrow;
    case kRightArrowChar: return KeyNames::rarrow;
    case kUpArrowChar: return KeyNames::uarrow;
    case kDownArrowChar: return KeyNames::darrow;
    case kHomeChar: return KeyNames::home;
    case kEndChar: return KeyNames::end;
    case kPageUpChar: return KeyNames::pageup;
    case kPageDownChar: return KeyNames::pagedown;
    case kInsertChar: return "(insert)";
    case 0x09: return "(tab)";
    default: break;
    }
    // Thirty-five function-key characters follow kF1Char, so kF1Char + 4 gives "(F5)".
    if (c >= kF1Char && c < kF1Char + 35u) return KeyNames::function(static_cast<int>(c - kF1Char) + 1);
    if (printable(c)) return {};
    // A non-printing key without a name falls back to its code point, so 0x01 becomes "(key
    // U+0001)".
    char name[24];
    std::snprintf(name, sizeof name, "(key U+%04X)", static_cast<unsigned>(c));
    return name;
}

bool rowHasCommand(const KeyboardCommandList& row) { return isGameCommand(row.Command); }

}  // namespace

// Builds the text the binding window shows for a key. A key of 0 shows "(no key)"; otherwise the
// text is the character or key name, prefixed by the modifiers and followed by the keypad suffix.
std::string keyComboText(const KeyboardCommandList& key) {
    const uint32_t first = key.PrimaryKeyStroke, second = key.SecondaryKeyStroke;
    if (first == 0) return KeyNames::nokey;
    std::string text;
    bool named = false;  // the arrows and the keys beside them are named, never "on keypad"
    // A high surrogate followed by a low one is a single character. For example, 0xD83D then
    // 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (first >= 0xD800 && first < 0xDC00 && second >= 0xDC00 && second <= 0xDFFF) {
        appendUtf8(text, 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00));  // one character in two units
    } else if (std::string name = specialKeyName(first); !name.empty()) {
        text = name;
        named = true;
    } else {
        appendUtf8(text, first);
        // A second printing unit is shown after the first; a non-printing second unit is left out.
        if (second != 0 && printable(second)) appendUtf8(text, second);
    }
    if (key.Modifiers != 0) {
        // Alt is prefixed before Ctrl, so a key with both modifiers reads "Ctrl-Alt-x".
        if (key.Modifiers & kAlternateKeyMask) text = KeyNames::option + text;
        if (key.Modifiers & kControlKeyMask) text = KeyNames::control + text;
        if ((key.Modifiers & kNumericPadKeyMask) && !named) text += KeyNames::keypad;
    }
    return text;
}

// ---- The key-binding window.

void DoJoystick::fromDefineKeyboardMenu() {
    // A second open request while the window is already open changes nothing. Otherwise the
    // controls are reset and the ring is emptied, so earlier presses cannot be taken as captures.
    // The copy is taken so Cancel can restore the tables.
    if (DoingKeyboardDefWindow) return;
    keyWindow = {};
    clearActionBuffer();
    makeKeyTranslationCopy();
    DoingKeyboardDefWindow = true;
    ring_.clearExportItem();
}

std::string DoJoystick::createKeyComboStringForRow(int row) const {
    // View rows are 0-based and command-table rows start at 1, so view row r shows table row r +
    // 1. Any row outside both limits shows "(no key)".
    if (row < 0 || row + 1 >= TotalKeyNeeds || row + 1 >= kTableRows) return KeyNames::nokey;
    const KeyboardCommandList& r = CommandsAndKeys[row + 1];
    // A row without a game command (an old or damaged store) has no usable key.
    return rowHasCommand(r) ? keyComboText(r) : std::string(KeyNames::nokey);
}

void DoJoystick::fromKeyboardTable(int row) {
    // Clicks are ignored while the sheet is already waiting for a key, and while the window is
    // closed.
    if (!DoingKeyboardDefWindow || DoingKeyboardSheet) return;
    if (row < 0 || row >= numberOfRowsInTableView()) return;
    keyWindow.selectedRow = row;  // the clicked row stays selected after its key is bound
    JustEditedRow = row;
    // getExistingKeyForRow returns its argument, so OurOldKey + 1 names the same table row as
    // CommandRow.
    OurOldKey = getExistingKeyForRow(row);
    keyWindow.sheetKey = createKeyComboStringForRow(row);
    const std::string* title = getCommandForRow(row);
    keyWindow.sheetCommand = title ? *title : std::string();
    CommandRow = row + 1;
    JustEditedRow = -1;
    DoingKeyboardSheet = true;
    clearActionBuffer();
    ring_.clearExportItem();
    // KeyDefine starts empty, and keySheet waits until the key capture fills in both a command and
    // a key.
    KeyDefine = {};
    WaitingForKey = true;
}

void DoJoystick::handleKeyDefineTracker() {
    if (DoingKeyboardDefWindow && DoingKeyboardSheet) keySheet();
}

void DoJoystick::keySheet() {
    // Runs every frame; nothing happens until a captured entry with a non-zero command and key is
    // present.
    if (KeyDefine.theAction == CommandNumber::None || KeyDefine.UniCodeKey.PrimaryKeyStroke == 0) return;
    DoingKeyboardSheet = false;
    KeyDefine.theAction = CommandNumber::None;
    const int owner = seeIfNewKeyUniqueUnicode(KeyDefine.UniCodeKey);
    // A key not in use is bound: the row's old key is cleared first, then the new key is written
    // to CommandRow. A key already in use causes a beep and selects the owning row instead. In
    // both cases the sheet closes.
    if (owner == -5) {
        newKeyDefUnicode(nullptr, OurOldKey + 1);
        newKeyDefUnicode(&KeyDefine.UniCodeKey, CommandRow);
    } else {
        platform::SystemBeep();
        keyWindow.selectedRow = owner - 1;
        keyWindow.scrollToSelected = true;
    }
    // Zeroing the key keeps the next frame from handling the same capture again.
    KeyDefine.UniCodeKey.PrimaryKeyStroke = 0;
}

int DoJoystick::seeIfNewKeyUniqueUnicode(const KeyboardCommandList& key) const {
    // Scans table rows 1 onward and returns the first row with a game command whose primary key,
    // secondary key and modifiers all match.
    for (int i = 1; i < TotalKeyNeeds && i < kTableRows; ++i) {
        const KeyboardCommandList& r = CommandsAndKeys[i];
        if (rowHasCommand(r) && r.PrimaryKeyStroke == key.PrimaryKeyStroke &&
            r.SecondaryKeyStroke == key.SecondaryKeyStroke && r.Modifiers == key.Modifiers)
            return i;
    }
    return -5;
}

// ---- The mouse and joystick button windows.

namespace {

// The command a pop-up shows selected: `command` when it is one (the mouse's default "Fire Guns &
// Cannon" is, though this game's table has no row for it), else none.
CommandNumber popUpSelection(const DoJoystick&, CommandNumber command) {
    return isGameCommand(command) ? command : CommandNumber::None;
}

}  // namespace

void DoJoystick::fromDefineMouseMenu() {
    if (DoingMouseDefWindow) return;
    // Mouse buttons 0 and 1 are the left and right buttons.
    mouseWindow.popUp1 = popUpSelection(*this, getMouseCommand(0));
    mouseWindow.popUp2 = popUpSelection(*this, getMouseCommand(1));
    DoingMouseDefWindow = true;
}

void DoJoystick::fromDefineJoystickMenu() {
    if (DoingDefWindow) return;
    // The joystick window and the calibrator cannot both be open; a request for one while the
    // other is open only beeps.
    if (DoingCalWindow) {
        platform::SystemBeep();
        return;
    }
    JoyWindowControls& w = joyWindow;
    w.TempRanges.fill(0.5);
    // Stick axes run from -1 to 1 and are mapped onto 0..1, so a centred stick gives 0.5. The
    // throttle is used as it is. Each pair's minimum and maximum both start at the current
    // position, and the tracker widens them from there.
    w.TempRanges[0] = w.TempRanges[1] = (getAxisPosition(JoystickDevices::kStickX) + 1) / 2;
    w.TempRanges[2] = w.TempRanges[3] = (getAxisPosition(JoystickDevices::kStickY) + 1) / 2;
    w.TempRanges[6] = w.TempRanges[7] = (getAxisPosition(JoystickDevices::kRudder) + 1) / 2;
    w.TempRanges[4] = w.TempRanges[5] = getAxisPosition(JoystickDevices::kThrottle);
    setUseRaw(false);
    setRanges(w.TempRanges.data());
    w.sticky = getStickyHat();
    w.revLF = getAileronDirection();
    w.revFB = getElevatorDirection();
    w.revRu = getRudderDirection();
    w.revTh = getThrottleDirection();
    w.keyboardOnlyRudder = DontUseJoystickRudder;
    w.slider1 = TempJoystickSlider = StickCurveJoy;
    w.slider2 = TempRudderSlider = StickCurveRud;
    w.slider3 = TempRudDeadSlider = StickRudDead;
    w.buttonName = getJoyButtonTitle(1);
    w.popUpCommand = popUpSelection(*this, getJoystickButtonCommand(JoystickDevices::kFirstButton));
    clearActionBuffer();
    // The copy lets a cancelled window restore the button table.
    makeJoystickButtonTranslationCopy();
    DoingDefWindow = true;
    CurrentJoyButton = JoystickDevices::kFirstButton;
}

void DoJoystick::handleJDefineTracker() {
    if (!DoingDefWindow) return;
    JoyWindowControls& w = joyWindow;
    // The check boxes are applied every frame, so a reversal takes effect while the window is
    // still open.
    setStickyHat(w.sticky);
    setAileronDirection(w.revLF);
    setElevatorDirection(w.revFB);
    setRudderDirection(w.revRu);
    setThrottleDirection(w.revTh);
    if (w.popUpCommand != CommandNumber::None) setJoystickButtonCommand(w.popUpCommand, CurrentJoyButton);

    constexpr int32_t kJoystickBit = 0x100000;
    // Takes one ring entry per frame. Entries without the joystick bit are taken and discarded.
    // The low byte of RawKeyPress is the element group.
    if (const ActionItem1* item = getNextActionInBuffer(); item && (item->RawKeyPress & kJoystickBit)) {
        // With the sticky hat on, a release also selects its button.
        const bool counts = item->actionType == kPressed || (getStickyHat() && item->actionType == kReleased);
        const int group = item->RawKeyPress & 0xFF;
        // Only the element groups that carry buttons and hat positions can be given a command.
        if (counts && group >= JoystickDevices::kFirstButton && group <= JoystickDevices::kLastHighButton) {
            CurrentJoyButton = group;
            w.buttonName = getJoyButtonTitle(group - 5);
            w.popUpCommand = popUpSelection(*this, getJoystickButtonCommand(group));
        }
    }

    double* r = w.TempRanges.data();
    const double ail = (getAxisPosition(JoystickDevices::kStickX) + 1) / 2;
    const double ele = (getAxisPosition(JoystickDevices::kStickY) + 1) / 2;
    double rud = (getAxisPosition(JoystickDevices::kRudder) + 1) / 2;
    // Rudder readings at or below 0.05 of travel are treated as 0.
    if (rud <= 0.05) rud = 0;
    const double thr = getAxisPosition(JoystickDevices::kThrottle);
    if (ail < r[0]) r[0] = ail;
    if (ail > r[1]) r[1] = ail;
    // Elevator uses the opposite slot order from the other axes: r[2] keeps the largest value seen
    // and r[3] the smallest.
    if (ele > r[2]) r[2] = ele;
    if (ele < r[3]) r[3] = ele;
    if (thr < r[4]) r[4] = thr;
    if (thr > r[5]) r[5] = thr;
    if (rud < r[6]) r[6] = rud;
    if (rud > r[7]) r[7] = rud;
    setRanges(r);

    // The slider values are kept only in the Temp fields, which Okay reads; the response curves
    // themselves are not changed here.
    TempJoystickSlider = w.slider1;
    TempRudderSlider = w.slider2;
    TempRudDeadSlider = w.slider3;
}

// ---- The calibrator.

void DoJoystick::fromJoystickCalibrateMenu() {
    if (DoingCalWindow) return;
    if (DoingDefWindow) {
        platform::SystemBeep();
        return;
    }
    // The calibrator starts from reset extremes and raw readings.
    initJoystickCalibrateVariables();
    setUseRaw(true);
    DoingCalWindow = true;
}

}  // namespace pellam::input
