/*
 * Runs the game's start-up, its frame loop, its preferences dialogs, the player notices and saving
 * on quit. The constructor fills every neighbour not handed in (view, input, desktop, network,
 * effects) with one owned by defaults_, and installs drawing hooks, a sun source and the
 * simulation random source, which the destructor takes back. awakeFromNib checks the display,
 * loads sound and preferences, builds the model array and sets started. Only after that does
 * timerLooper run a frame: store reports and view notices become notices, then activity, tick
 * wait, world step, showing the last picture and drawing, in that order. Preference windows are
 * filled from the store and written back to both the store and the live sound and view.
 */
#include "game/GameController.h"

#include <algorithm>
#include <chrono>

#include "aircraft/draw/AircraftDrawing.h"
#include "core/ZephModel.h"
#include "game/FlightEffects.h"
#include "game/StandInNeighbours.h"
#include "objects/draw/EffectDrawing.h"
#include "objects/GroundVehicle.h"
#include "objects/draw/VehicleDrawing.h"
#include "platform/Beep.h"
#include "platform/FreedMemory.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/TickCount.h"

namespace pellam {
namespace {

// Volumes are kept in 1..101, and (value - 1) / 100 gives the sound level: 51 gives 0.5, while 0
// or less becomes 1 and gives 0.0.
int clampVolume(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, 1, 101)); }

// A steady clock, so the stamps are only good for differences within one run.
int64_t nowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// Stand in for a neighbour that was not handed in: the least each must do. The effects need no
// stand-in: the flight model's own hit tests and the pools serve every controller.
struct GameController::DefaultNeighbours {
    StandInView view;
    StandInInput input;
    StandInDesktop desktop;
    StandInNetwork network;
    FlightEffects effects;
};

// Members initialise in declaration order, so defaults_ must come before the pointers that fall
// back on it.
GameController::GameController(Links links)
    : links_(links),
      defaults_(std::make_unique<DefaultNeighbours>()),
      store_(links.store ? *links.store : platform::UserDefaults::standard()),
      toMyZephGLView(links.view ? links.view : &defaults_->view),
      toMyJoystick(links.input ? links.input : &defaults_->input),
      desktop_(links.desktop ? links.desktop : &defaults_->desktop),
      network_(links.network ? links.network : &defaults_->network),
      effects_(links.effects ? links.effects : &defaults_->effects) {
    looks::useAircraftDrawing();
    effects::useEffectDrawing();
    vehicles::useVehicleDrawing();
    // The lambda holds this; the destructor clears it so no vehicle asks a destroyed controller
    // for the sun.
    vehicles::setSunSource([this] { return getSunVector(); });
    ZephModel::useSimulationRandom(&simulationRandom_);
}

GameController::~GameController() {
    vehicles::setSunSource({});
    // The global is reset only when it still points at this controller, so a source installed
    // since by someone else stays in place.
    if (&ZephModel::simulationRandom() == &simulationRandom_) ZephModel::useSimulationRandom(nullptr);
}

// ---- Start-up -----------------------------------------------------------------------------

void GameController::awakeFromNib() {
    // A failed check leaves started false, so timerLooper never runs a frame.
    CheckOSXVersionAndHardware();
    if (BadOSXVersion) return;
    theSounds = loadSoundGuy();
    InitMyControllerVariables();
    SetGameCursors();
    LoadNeededCommunalObjects();
    preloadGameSpecificItems();
    doPlayerSignIn();
    cameras_.CameraDistance = 100.0;
    if (MyVRAMOkay) {
        // At most six rounds of loading feedback, stopping early if one leaves MyVRAMOkay false.
        for (int i = 0; i < 6 && MyVRAMOkay; ++i) toMyZephGLView->doLoadingFeedback();
        toMyZephGLView->setDoFeedback(true);
        toMyZephGLView->setWindowLevelToNormal(0);
    }
    doSelectMission = true;
    ScreenShotPending = false;
    // The first frame-rate measurement in Wait1Tick counts from here.
    clock_.frameStampMicros_ = nowMicros();
    step_.debrisItem = ModelArray::kDebris;
    platform::returnFreedMemory();  // what loading borrowed: files read whole, pictures decoded
    started = true;  // from here on every frame is a timerLooper call
    firstFrameDue_ = true;
}

void GameController::CheckOSXVersionAndHardware() {
    // Here the system check is whether there is a display and a GL context to draw with.
    BadOSXVersion = !desktop_->hasDisplay();
    if (BadOSXVersion) {
        platform::SystemBeep();
        ui_.toBadOSXVersion.makeKeyAndOrderFront();
        platform::logMessage("No display or OpenGL context could be had; the game cannot start.");
        desktop_->terminate();
        return;
    }
    toMyZephGLView->setWindowLevelToFront(0);
    toMyZephGLView->setController(this);
    MyVRAMOkay = true;
    // notEnoughVRAM clears MyVRAMOkay, which skips the loading feedback later in start-up.
    if (!toMyZephGLView->getVRAMOkay()) notEnoughVRAM();
}

void GameController::notEnoughVRAM() {
    // The window shows the VRAM figure and the total used, one per line.
    ui_.toVRAMInWindow = std::to_string(toMyZephGLView->getVRAM()) + "\n" +
                         std::to_string(toMyZephGLView->getTotalVRAMUsed());
    toMyZephGLView->setWindowLevelToNormal(0);
    HandleCursorType(0, true);
    platform::SystemBeep();
    ui_.toNotEnoughVRAMWindow.makeKeyAndOrderFront();
    MyVRAMOkay = false;
}

void GameController::fromNotEnoughVRAMQuit() {
    ui_.toNotEnoughVRAMWindow.close();
    desktop_->terminate();
}

// The network object is made with the controller; the view draws its message lines over the flight.
void GameController::LoadNeededCommunalObjects() { toMyZephGLView->setMessageLines(network_->getMessageLines()); }

// Sound is always the silent implementation here.
std::unique_ptr<ControllerSound> GameController::loadSoundGuy() { return std::make_unique<SilentSound>(); }

void GameController::SetGameCursors() { CurrentCursorVisible = true; }

// ---- Preferences --------------------------------------------------------------------------

void GameController::setUpInitialPrefs() {
    // A stored AutoMessage1Key is taken to mean the defaults were already written; otherwise every
    // setting is seeded from the controls' current states.
    if (store_.hasKey("AutoMessage1Key")) return;
    store_.setBool("MousePosFeedbackKey", ui_.toMousePosFeedback.state);
    store_.setBool("StallLimiterKey", ui_.toStallLimiter.state);
    store_.setBool("UseSmallWindowKey", ui_.toUseSmallWindow.state);
    store_.setBool("ReloadUserMissionsKey", ui_.toPrefsAlwaysReloadUM.state);
    store_.setBool("TerrainDetailKey", ui_.toTerrainDetailPref.state);
    store_.setBool("VBlankKey", ui_.toVBlankPref.state);
    store_.setInteger("CheckForPublicGamesKey", ui_.toPrefsDontCheckGames.state ? 1 : 0);
    int sound = 0;
    // The later cell wins, and with neither cell set the toggle is stored as 0.
    if (ui_.toInitialSound.cellAt(0, 1)) sound = 1;
    if (ui_.toInitialSound.cellAt(0, 2)) sound = 2;
    store_.setInteger("InitialSoundToggleKey", sound);
    store_.setInteger("OverallVolumeKey", clampVolume(ui_.toOverallVolume.intValue));
    store_.setBool("DontPlayOpeningSoundKey", ui_.toOpeningSoundPref.state);
    store_.setInteger("ScreenSaveFileTypeKey", ui_.toScreenSaveType.cellAt(1, 0) ? 1 : 0);
    store_.setInteger("GunsVolumeKey", clampVolume(ui_.toGunsVolume.intValue));
    store_.setInteger("EngineVolumeKey", clampVolume(ui_.toEngineVolume.intValue));
    store_.setInteger("StallVolumeKey", clampVolume(ui_.toStallHornVolume.intValue));
    store_.setInteger("OtherItemsVolumeKey", clampVolume(ui_.toOtherItemsVolume.intValue));
    for (int i = 0; i < 8; ++i) store_.setString(Preferences::autoMessageKey(i), ui_.toAuto[i].stringValue);
    for (int i = 0; i < 8; ++i) store_.setBool(Preferences::autoMessagePPKey(i), ui_.toAutopp[i].state);
    // The cast stores the float nearest 0.8, so reading it back gives about 0.800000012 rather
    // than 0.8.
    store_.setDouble("NetworkTypeSizeKey", static_cast<float>(0.8));
}

// A missing key or a stored 0 is replaced by the fallback and written back; for example, engine
// volume with no key becomes 51 and sets the level to 0.5.
void GameController::applyVolume(const char* key, int fallback, void (ControllerSound::*setter)(double)) {
    int64_t value = store_.integerForKey(key).value_or(0);
    if (value == 0) {
        value = fallback;
        store_.setInteger(key, value);
    }
    ((*theSounds).*setter)((clampVolume(value) - 1) / 100.0);
}

void GameController::InitMyControllerVariables() {
    platform::seedRandomFromSystem();
    simulationRandom_.seedFromSystem();
    // Defaults must be in the store before prefs_ and the keys below are read from it.
    setUpInitialPrefs();
    // loadSoundGuy may not have run, so sound must exist before setSoundToggle and applyVolume use
    // it.
    if (!theSounds) theSounds = std::make_unique<SilentSound>();

    pacer_.TickMinimum = 1;
    doSelectMission = true;
    mission_.TimeOfDay = 12;
    // The model array always exists: a view that cannot draw must not leave the world without one.
    ModelArrayPtr = std::make_unique<ModelArray>();
    toMyZephGLView->setModelArray(ModelArrayPtr.get());

    // prefs_ copies its settings out of the store here; later changes reach it only through the
    // dialog code below.
    prefs_.readFrom(store_);

    if (!store_.hasKey("DontPlayOpeningSoundKey")) store_.setBool("DontPlayOpeningSoundKey", false);
    // YES under "DontPlayOpeningSoundKey" means silence, as its name says.
    toMyZephGLView->setPlayOpening(!store_.boolForKey("DontPlayOpeningSoundKey").value_or(false));

    theSounds->setSoundToggle(static_cast<int32_t>(store_.integerForKey("InitialSoundToggleKey").value_or(0)));
    toMyZephGLView->setScreenSaveType(static_cast<int32_t>(store_.integerForKey("ScreenSaveFileTypeKey").value_or(0)));

    applyVolume("OverallVolumeKey", 101, &ControllerSound::setAppGlobalVolume);
    applyVolume("GunsVolumeKey", 101, &ControllerSound::setGunsVolume);
    applyVolume("EngineVolumeKey", 51, &ControllerSound::setEngineVolume);
    applyVolume("StallVolumeKey", 101, &ControllerSound::setStallHornVolume);
    applyVolume("OtherItemsVolumeKey", 51, &ControllerSound::setOtherItemsVolume);

    if (!store_.hasKey("NetworkTypeSizeKey")) store_.setDouble("NetworkTypeSizeKey", static_cast<float>(0.8));
    // An absent key falls back to the same float-rounded 0.8 that setUpInitialPrefs writes.
    toMyZephGLView->setNetworkTypeSize(store_.doubleForKey("NetworkTypeSizeKey").value_or(static_cast<float>(0.8)));

    QNion camera;
    camera.Position = {264000.0, 16000.0, 264000.0};
    toMyZephGLView->setGlobalCameraPosition(&camera);
    toMyZephGLView->setCameraViewToVectorX(0.0, -0.1, 1.0, 0.0);
    cameras_.startUp();
    clock_.GamePauseTime = -150;
    mission_.CurrentMissionNumber = 0;
    mission_.PreviousCurrentMissionNumber = -1;

    if (!store_.hasKey("VBlankKey")) store_.setBool("VBlankKey", false);
    // Syncing is only switched on here, never off; absent means off.
    if (store_.boolForKey("VBlankKey").value_or(false)) toMyZephGLView->setVBLSyncing(true);
    if (MyVRAMOkay) {
        toMyZephGLView->doLoadingFeedback();
        toMyZephGLView->doLoadingFeedback();
    }
    mission_.DogfightOnlyVKills = 5;
    lobby_.JoinerTypeRequest = 3;
    // Writes out whatever defaults this start-up added to the store.
    store_.synchronize();
}

// ---- The frame ----------------------------------------------------------------------------

void GameController::timerLooper() {
    // Set only at the end of awakeFromNib.
    if (!started) return;
    tellStoreReports();
    for (const std::string& notice : toMyZephGLView->takeNotices()) tellPlayer(notice);
    ActiveInActive();
    // Wait1Tick fills clock_.theticks, which stepFrame then steps by.
    Wait1Tick();
    clock_.waitedMicros = nowMicros();
    stepFrame(clock_.theticks);
    // Input and the game's own hook get the pause state as the world step left it.
    toMyJoystick->fromTimerLooper(clock_.gamePause);
    fromTimerLooper(clock_.gamePause, clock_.GlobalMissionTime);
}

void GameController::stepWorld(int32_t ticks) {
    clock_.theticks = ticks;
    MoveAircraftAndObjects();
}

void GameController::stepFrame(int32_t ticks) {
    followTheWaysBack();  // before the world step, which takes what it lets go
    stepWorld(warmUp_.HoldsFlight ? 0 : ticks);  // the flight waits for its drawing's warm-up
    // Together with waitedMicros and shownMicros, this stamp splits the frame into step, show and
    // the rest.
    clock_.steppedMicros = nowMicros();
    // The last frame's picture, which the rasteriser finished while this frame waited for its tick
    // and stepped the world.
    toMyZephGLView->showFrame();
    clock_.shownMicros = nowMicros();
    SetUpViewingPosition();
    SetUpSecondWindow();
    PrepareAndCallDrawing();
}

void GameController::ActiveInActive() {
    // While the application is in the background the early return also holds back un-pausing and
    // mission selection until it returns.
    if (!desktop_->isApplicationActive()) {
        theSounds->setCoreAudioOnOff(false);  // the world goes on; only the sound stops
        return;
    }
    theSounds->setCoreAudioOnOff(true);
    // A pause the game may not keep is lifted with a beep, the window lowered and the cursor
    // shown.
    if (clock_.gamePause && clock_.ShouldNotPlay) {
        platform::SystemBeep();
        toMyZephGLView->setWindowLevelToNormal(0);
        clock_.gamePause = false;
        HandleCursorType(0, true);
    }
    // The mission menu is asked for once, after pilot sign-in has closed; the flag clears whatever
    // handleThisMenu returns.
    if (doSelectMission && pilotsigninhasclosed) {
        handleThisMenu(kMenuSelectMission);
        doSelectMission = false;
    }
}

void GameController::Wait1Tick() {
    const bool networkGame = network_->getNetworkMode() != 0;
    if (networkGame) clock_.DoDoubleTime = false;  // no fast time between machines
    FramePacer::Inputs in;
    in.gamePause = clock_.gamePause;
    in.doubleTime = clock_.DoDoubleTime;
    // The pacer returns the ticks to step by and sleeps through the desktop until the target tick.
    clock_.theticks = pacer_.wait1Tick(in, [this](uint32_t tick) { desktop_->sleepUntilTick(tick); });
    // A listed game is announced in its first frame (0: not yet), then once a minute, and at once
    // when a joiner is taken in or leaves.
    if (networkGame && ui_.toListGamePublicly.state && network_->amIHost() &&
        (lobby_.LastHostGamePost == 0 || pacer_.lastTickCount - lobby_.LastHostGamePost > 3600 ||
         network_->numberOfJoiners() != lobby_.AnnouncedJoiners)) {
        // The max keeps a post at tick 0 from storing 0, which would read as never announced and
        // re-announce on the next frame.
        lobby_.LastHostGamePost = std::max<uint32_t>(pacer_.lastTickCount, 1);
        sendHostDataToServer();
    }
    if (networkGame) hearGamesListAnswer();
    if (clock_.DisplayFrameRate) {
        const int64_t now = nowMicros();
        // ms1 holds seconds: 16,667 µs since the last stamp gives 0.016667.
        clock_.ms1 = (now - clock_.frameStampMicros_) / 1e6;
        clock_.frameStampMicros_ = now;
    }
}

// ---- Menus and dialog buttons -------------------------------------------------------------

bool GameController::handleThisMenu(int tag) {
    // Returns true only for the two windows it fills from the store; every other tag returns
    // false.
    switch (tag) {
    case kMenuAutoMessages:
        for (int i = 0; i < 8; ++i) {
            ui_.toAuto[i].stringValue = store_.stringForKey(Preferences::autoMessageKey(i)).value_or("");
            ui_.toAutopp[i].state = store_.boolForKey(Preferences::autoMessagePPKey(i)).value_or(false);
        }
        ui_.toAutoMessagesWindow.makeKeyAndOrderFront();
        return true;
    case kMenuPreferences: {
        // A missing key shows as unchecked.
        auto flag = [&](const char* key) { return store_.boolForKey(key).value_or(false); };
        ui_.toMousePosFeedback.state = flag("MousePosFeedbackKey");
        ui_.toStallLimiter.state = flag("StallLimiterKey");
        ui_.toUseSmallWindow.state = flag("UseSmallWindowKey");
        ui_.toPrefsAlwaysReloadUM.state = flag("ReloadUserMissionsKey");
        ui_.toTerrainDetailPref.state = flag("TerrainDetailKey");
        ui_.toVBlankPref.state = flag("VBlankKey");
        ui_.toPrefsDontCheckGames.state = store_.integerForKey("CheckForPublicGamesKey").value_or(0) != 0;
        ui_.toGamesListServer.stringValue = store_.stringForKey("GamesListServerKey").value_or("");
        ui_.toAntiAlias.state = flag("UseAntiAliasingKey");
        // Clamped to 0..2 so a bad stored value still selects one of the three cells.
        const int sound = static_cast<int>(std::clamp<int64_t>(store_.integerForKey("InitialSoundToggleKey").value_or(0), 0, 2));
        ui_.toInitialSound.clear();
        ui_.toInitialSound.setState(true, 0, sound);
        // A missing volume reads as 0 and shows as 1, the slider's minimum.
        ui_.toOverallVolume.intValue = clampVolume(store_.integerForKey("OverallVolumeKey").value_or(0));
        ui_.toOpeningSoundPref.state = flag("DontPlayOpeningSoundKey");
        // Clamped to 0..1, so a bad stored value still picks one of the two cells.
        const int type = static_cast<int>(std::clamp<int64_t>(store_.integerForKey("ScreenSaveFileTypeKey").value_or(0), 0, 1));
        ui_.toScreenSaveType.clear();
        ui_.toScreenSaveType.setState(true, type, 0);
        ui_.toGunsVolume.intValue = clampVolume(store_.integerForKey("GunsVolumeKey").value_or(0));
        ui_.toEngineVolume.intValue = clampVolume(store_.integerForKey("EngineVolumeKey").value_or(0));
        ui_.toStallHornVolume.intValue = clampVolume(store_.integerForKey("StallVolumeKey").value_or(0));
        ui_.toOtherItemsVolume.intValue = clampVolume(store_.integerForKey("OtherItemsVolumeKey").value_or(0));
        ui_.toNetworkTextSize = toMyZephGLView->getNetworkTypeSize();
        ui_.toPrefsWindow.makeKeyAndOrderFront();
        return true;
    }
    case kMenuSelectMission:
    case kMenu3005:
        platform::SystemBeep();
        return false;
    default:
        return false;
    }
}

void GameController::fromMenus(int tag) {
    toMyZephGLView->sceneChanged();  // a paused game's kept picture may no longer be what it shows
    // An unhandled tag beeps here.
    if (!handleThisMenu(tag)) platform::SystemBeep();
}

void GameController::fromDialogButtons(int tag, Window* cancelFrom) {
    toMyZephGLView->sceneChanged();
    switch (tag) {
    case kTagPrefsOK: {
        store_.setBool("MousePosFeedbackKey", ui_.toMousePosFeedback.state);
        store_.setBool("StallLimiterKey", ui_.toStallLimiter.state);
        // Reads the flags after the two writes above, so prefs_ sees the new mouse-feedback and
        // stall settings.
        prefs_.readFlags(store_);
        store_.setBool("UseSmallWindowKey", ui_.toUseSmallWindow.state);
        store_.setBool("UseAntiAliasingKey", ui_.toAntiAlias.state);
        store_.setBool("ReloadUserMissionsKey", ui_.toPrefsAlwaysReloadUM.state);
        prefs_.ReloadUserMissions = ui_.toPrefsAlwaysReloadUM.state;
        store_.setBool("TerrainDetailKey", ui_.toTerrainDetailPref.state);
        prefs_.DoDetailPass = ui_.toTerrainDetailPref.state;
        store_.setBool("VBlankKey", ui_.toVBlankPref.state);
        toMyZephGLView->setVBLSyncing(ui_.toVBlankPref.state);
        store_.setInteger("CheckForPublicGamesKey", ui_.toPrefsDontCheckGames.state ? 1 : 0);
        prefs_.DoCheckForGames = ui_.toPrefsDontCheckGames.state ? 1 : 0;
        // An empty or all blank and tab entry, such as "  ", removes the key rather than storing
        // blanks.
        if (ui_.toGamesListServer.stringValue.find_first_not_of(" \t") == std::string::npos)
            store_.removeKey("GamesListServerKey");
        else
            store_.setString("GamesListServerKey", ui_.toGamesListServer.stringValue);
        int sound = 0;
        if (ui_.toInitialSound.cellAt(0, 1)) sound = 1;
        if (ui_.toInitialSound.cellAt(0, 2)) sound = 2;
        store_.setInteger("InitialSoundToggleKey", sound);
        // Clamped like the other volumes: a stored 0 would come back as full volume.
        store_.setInteger("OverallVolumeKey", clampVolume(ui_.toOverallVolume.intValue));
        // Applied at once with the same 1..101 mapping, so the change is heard before any save.
        theSounds->setAppGlobalVolume((clampVolume(ui_.toOverallVolume.intValue) - 1) / 100.0);
        store_.setBool("DontPlayOpeningSoundKey", ui_.toOpeningSoundPref.state);
        const int type = ui_.toScreenSaveType.cellAt(1, 0) ? 1 : 0;
        store_.setInteger("ScreenSaveFileTypeKey", type);
        toMyZephGLView->setScreenSaveType(type);
        // Each slider is paired with its store key and the sound setter that applies it.
        const std::pair<Slider*, std::pair<const char*, void (ControllerSound::*)(double)>> groups[] = {
            {&ui_.toGunsVolume, {"GunsVolumeKey", &ControllerSound::setGunsVolume}},
            {&ui_.toEngineVolume, {"EngineVolumeKey", &ControllerSound::setEngineVolume}},
            {&ui_.toStallHornVolume, {"StallVolumeKey", &ControllerSound::setStallHornVolume}},
            {&ui_.toOtherItemsVolume, {"OtherItemsVolumeKey", &ControllerSound::setOtherItemsVolume}}};
        for (const auto& [slider, keyAndSetter] : groups) {
            const int value = clampVolume(slider->intValue);
            store_.setInteger(keyAndSetter.first, value);
            ((*theSounds).*keyAndSetter.second)((value - 1) / 100.0);
        }
        store_.setDouble("NetworkTypeSizeKey", static_cast<float>(ui_.toNetworkTextSize));
        toMyZephGLView->setNetworkTypeSize(ui_.toNetworkTextSize);
        // The settings apply either way; the window stays open when they could not be kept.
        if (saveStore()) ui_.toPrefsWindow.close();
        // Runs whether or not the save succeeded.
        doAfterPrefsChangeItems();
        break;
    }
    case kTagAutoMessagesOK:
        for (int i = 0; i < 8; ++i) store_.setString(Preferences::autoMessageKey(i), ui_.toAuto[i].stringValue);
        for (int i = 0; i < 8; ++i) store_.setBool(Preferences::autoMessagePPKey(i), ui_.toAutopp[i].state);
        // On a failed save the window stays open with the messages still in it.
        if (saveStore()) ui_.toAutoMessagesWindow.close();
        break;
    case kTagCancel:
        if (cancelFrom) cancelFrom->close();
        break;
    case kTagMouseFlyingOK:  // its OK or its close box
        prefs_.DontShowMF = ui_.toDontShowMF.state;
        store_.setBool("DontShowMF", prefs_.DontShowMF);
        // On a failed save the window stays open and the flight is not resumed.
        if (!saveStore()) break;
        ui_.toMouseFlying.close();
        backToFlight();  // the OK took the pointer, the stick, to the view's foot
        break;
    default:
        break;
    }
}

// ---- Notices to the player ---------------------------------------------------------------

void GameController::tellPlayer(const std::string& text) {
    // An empty text, or one identical to a notice still waiting, is dropped; once read, the same
    // text can be queued again.
    const std::deque<std::string>& waiting = ui_.notices;
    if (text.empty() || std::find(waiting.begin(), waiting.end(), text) != waiting.end()) return;
    ui_.notices.push_back(text);
}

void GameController::tellPlayerOnce(const std::string& text) {
    // toldOnce_ decides whether this text has been told before.
    if (toldOnce_.first(text)) tellPlayer(text);
}

void GameController::noticeRead() {
    if (ui_.notices.empty()) return;
    // Notices are read oldest first; reading one returns the player to the flight.
    ui_.notices.pop_front();
    backToFlight();
}

bool GameController::saveStore() {
    // Store reports are passed on as notices whether or not the write succeeded.
    const bool saved = store_.synchronize();
    tellStoreReports();
    return saved;
}

void GameController::tellStoreReports() {
    for (const std::string& report : store_.takeReports()) tellPlayer(report);
}

// ---- Pilot sign-in, cursors, edits, termination -------------------------------------------

void GameController::trackPilotSignIn() {
    // Runs only while the sign-in window is key.
    if (!ui_.toPilotSignInWindow.key) return;
    int row = -1;
    // The last checked row wins; choosing a different pilot asks for that pilot's name field to be
    // selected.
    for (int r = 0; r < kPilotCount; ++r)
        if (ui_.pilotRadio.cellAt(r, 0)) row = r;
    if (row >= 0 && row != pilots_.CurrentPilotNumber) {
        pilots_.CurrentPilotNumber = row;
        ui_.pilotNameFields[pilots_.CurrentPilotNumber].selectRequested = true;
    }
    bool changed = false;
    for (const TextField& field : ui_.pilotFields)
        if (field.tag >= 1 && field.tag <= 5 && field.editing && field.tag - 1 != pilots_.CurrentPilotNumber) {
            pilots_.CurrentPilotNumber = field.tag - 1;
            changed = true;
            break;
        }
    if (changed) {
        ui_.pilotRadio.clear();
        ui_.pilotRadio.setState(true, static_cast<int>(pilots_.CurrentPilotNumber), 0);
    }
}

void GameController::HandleCursorType(int32_t type, bool visible) {
    // Types outside 0..2 are ignored, and the desktop is called only when type or visibility
    // actually changes.
    if (type != CurrentCursorType && type >= 0 && type <= 2) {
        desktop_->setCursor(type);
        CurrentCursorType = type;
    }
    if (visible != CurrentCursorVisible) {
        desktop_->showCursor(visible);
        CurrentCursorVisible = visible;
    }
}

void GameController::backToFlight() {
    // Mouse buttons are settled even when the game is not running; the cursor and stick are only
    // reset in flight.
    toMyJoystick->letGoButtonsUp(desktop_->settleMouseButtons());
    if (!isRunning()) return;
    // Cursor type 1 is shown only when mouse-position feedback is on.
    HandleCursorType(1, prefs_.MousePosFeedback);
    centreTheMouseStick();
}

void GameController::followTheWaysBack() {
    const bool inFront = desktop_->isApplicationActive(), inputWindowOpen = toMyJoystick->isWindowOpen();
    // Acts on a change only: the application coming to the front, or the input window closing
    // since the last frame.
    if ((inFront && !wasInFront_) || (inputWindowWasOpen_ && !inputWindowOpen)) backToFlight();
    wasInFront_ = inFront;
    inputWindowWasOpen_ = inputWindowOpen;
}

void GameController::centreTheMouseStick() {
    // With a joystick the pointer is left where it is.
    if (toMyJoystick->haveJoystick()) return;
    desktop_->centrePointer();
    toMyJoystick->pointerCentred();
}

void GameController::notsaved(const TextField* field) {
    // Only the mission builder's own fields make its mission unsaved.
    if (field && field->belongsToBuilder) MBSavedFlag = false;
}

void GameController::savePilots() {
    // Stats never loaded are not written, so the stored records are not replaced.
    if (!pilots_.PilotStatsLoaded || BadOSXVersion) return;
    store_.setData("PilotStatsKey", encodePilotStats(pilots_.PilotStats));
    // Called in flight (a kill, a death, each minute flown): the disk is the writer thread's. What
    // the store can tell at once (the settings file set aside) is told now; a failed write comes
    // with a later frame's reports.
    store_.saveInBackground();
    tellStoreReports();
}

bool GameController::saveForQuit() {
    // After a failed hardware check nothing is written and the quit goes ahead.
    if (BadOSXVersion) return true;
    // Records that were never read stay in the store as they are, whatever this run did.
    if (pilots_.PilotStatsLoaded) store_.setData("PilotStatsKey", encodePilotStats(pilots_.PilotStats));
    prefs_.writeLastMission(store_);
    // A false result tells the caller the save failed; the player is told why.
    if (saveStore()) return true;
    tellPlayer("Your pilots' records and settings were not saved. Quit again to leave without saving them.");
    return false;
}

bool GameController::applicationWillTerminate() {
    const bool saved = saveForQuit();
    // The server is told the game ends whether or not the save worked.
    if (!BadOSXVersion) tellServerToEnd();
    HandleCursorType(0, true);
    return saved;
}

long GameController::whatsMyNumber(const ZephModel* object) {
    const long index = ModelArrayPtr ? ModelArrayPtr->indexOf(object) : -1;
    // Both a missing array and an object not in it give 0, the same as the first slot.
    return index < 0 ? 0 : index;
}

}  // namespace pellam
