// The mission window and its fly actions, the About panel, the manual, the menu-enabling rules, and
// the user missions with their campaigns.
#include <filesystem>
#include <utility>

#include "game/VADArizodazar2.h"
#include "missions/MissionRules.h"
#include "missions/UserMissions.h"
#include "platform/Beep.h"
#include "platform/OpenFile.h"
#include "platform/Paths.h"
#include "platform/RegularFile.h"
#include "platform/TickCount.h"

namespace pellam {
namespace {
namespace fs = std::filesystem;

// The error_code overload makes a missing, unreadable or non-folder path answer false instead of
// throwing.
bool isFolder(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

}  // namespace

DogfightWindowControls::DogfightWindowControls() {
    for (int n = 0; n < 8; ++n) {
        // Each of the eight aircraft gets a team and a skill matrix of four rows and one column,
        // read back with rowOn, and an In/Out matrix of one row and two columns, read with
        // cellAt(0, 1).
        DOTeam.emplace_back(4, 1, std::vector<std::string>{"1", "2", "3", "4"});
        DOSkillLevel.emplace_back(4, 1, std::vector<std::string>{"Novice", "Veteran", "Ace", "Any"});
        DOOnOff.emplace_back(1, 2, std::vector<std::string>{"In", "Out"});
        DOBombs[n].title = "Bombs";
    }
    // As the window first shows them: an air start, wrecks back on the ground, every view, own kills.
    toAirGroundStart.setState(true, 0, 0);
    toDogRestartType.setState(true, 1, 0);
    toDogCameraRule.setState(true, 0, 0);
    toDogIndTeamKills.setState(true, 0, 0);
}

// ---- The mission menu ----------------------------------------------------------------------------

void VADArizodazar2::buildMissionMenu() {
    // Rebuilds the whole built-in part of the menu from scratch. A heading line (slot below zero)
    // is held back and pushed only before the first of its missions that loaded. A heading whose
    // missions all failed is dropped, or replaced by the next heading.
    missions::MissionMenu& menu = missionWindow.toMissionMenuPopUp;
    menu.items.clear();
    const char* heading = nullptr;  // shown before the first of its missions that could be read
    for (const missions::BuiltInMenuLine& line : missions::builtInMenuLines()) {
        if (line.slot < 0) {
            heading = line.heading;
        } else if (mission_.TheMissions.loaded(line.slot)) {  // a mission that could not be read is not offered
            // A heading item is disabled, so fromMissionMenu refuses it if chosen.
            if (heading) menu.items.push_back({heading, missions::kTagBuiltInLabel, false});
            heading = nullptr;
            // Each mission's tag is its slot, so selectedTag and positionOfTag map between menu
            // positions and mission slots.
            menu.items.push_back({"     " + mission_.TheMissions.texts(line.slot)->title, line.slot, true});
        }
    }
    // The user missions follow this label. fillInMissionDescription compares a position with
    // userStartIndex to choose where the position's picture is looked for.
    menu.items.push_back({"User Missions:", missions::kTagUserStart, false});
    menu.userStartIndex = 100;
    missions::getMissionMenuTitles(menu);
}

void VADArizodazar2::showCurrentMission() {
    // Selecting the current mission also resets the pending choice, so a mission picked in the
    // window but never flown is dropped.
    missionWindow.toMissionMenuPopUp.selected = missionWindow.toMissionMenuPopUp.positionOfTag(mission_.CurrentMissionNumber);
    mission_.TempNewMissionNumber = mission_.CurrentMissionNumber;
    fillInMissionDescription();
}

std::string VADArizodazar2::userMissionsFolder() const {
    // Without a configured folder, user missions are read from the data folder's Missions
    // subfolder, ending in a slash so file names can be appended.
    return content_.userMissionsFolder.empty() ? platform::necessaryDataFolder() + "/Missions/"
                                               : content_.userMissionsFolder;
}

bool VADArizodazar2::isBuilderTag(int tag) {
    static constexpr int kBuilderMenuTags[] = {kMenuOpenBuilder, kMenuCloseBuilder, kMenuDeleteBuilderObject, kMenuSave,
                                               kMenuOpenInBuilder, kMenuSaveAs, kMenuOpenLastMission};
    // handleThisMenu sends every tag in this list to fromMBMenu before any other rule applies.
    return std::find(std::begin(kBuilderMenuTags), std::end(kBuilderMenuTags), tag) != std::end(kBuilderMenuTags);
}

bool VADArizodazar2::handleThisMenu(int tag) {
    if (isBuilderTag(tag)) {
        fromMBMenu(tag);
        return true;
    }
    // Every other tag that is not Select Mission goes to the base controller.
    if (tag != kMenuSelectMission) return GameController::handleThisMenu(tag);
    // While MenuDefault is false, validateMenuItem disables every item. Opening this window turns
    // it back on, and the fly actions set it again.
    MenuDefault = true;
    missionWindow.toIDMission.state = prefs_.useIDSquares;
    missionWindow.toCloseUpIDMission.state = prefs_.useCloseUpIDSquares;
    missions::MissionMenu& menu = missionWindow.toMissionMenuPopUp;
    menu.selected = menu.positionOfTag(mission_.CurrentMissionNumber);
    fillInMissionDescription();
    // The game is unpaused before the window is shown; startChosenFlight pauses it again before
    // returning to flight.
    clock_.gamePause = false;
    missionWindow.toSelectMission.makeKeyAndOrderFront();
    HandleCursorType(0, true);
    return true;
}

void VADArizodazar2::fromMissionMenu(int position) {
    missions::MissionMenu& menu = missionWindow.toMissionMenuPopUp;
    // An out-of-range position, a negative tag or a disabled item is refused with a beep and
    // leaves the selection as it was.
    if (position < 0 || position >= static_cast<int>(menu.items.size()) || menu.items[position].tag < 0 ||
        !menu.items[position].enabled) {
        platform::SystemBeep();
        return;
    }
    menu.selected = position;
    // Only the pending number changes here. CurrentMissionNumber changes when a flight starts,
    // through chooseMission in startChosenFlight.
    mission_.TempNewMissionNumber = menu.items[position].tag;
    fillInMissionDescription();
}

void VADArizodazar2::fillInMissionDescription() {
    const missions::MissionMenu& menu = missionWindow.toMissionMenuPopUp;
    const long slot = menu.selectedTag();
    const missions::MissionData* mission = mission_.TheMissions.record(slot);
    const missions::MissionTexts* texts = mission_.TheMissions.texts(slot);
    // A slot without a record or texts leaves the window showing whatever it showed before.
    if (!mission || !texts) return;
    missionWindow.toMissionDescription = texts->description;
    for (int k = 0; k < 8; ++k) {
        missionWindow.MissionType[k].selectCode(mission->AircraftStarts[k].AircraftType);
        // Aircraft 0 is always shown as in the mission; the others follow their OnOff values.
        missionWindow.inMission[k] = k == 0 || mission->AircraftStarts[k].OnOff != 0;
    }

    // A negative selection is read as position 0.
    const size_t position = static_cast<size_t>(std::max(menu.selected, 0));
    // Only positions after userStartIndex use the user folder. With userStartIndex at 100,
    // position 101 looks there and position 100 looks in Mission Images.
    const std::string folder = static_cast<long>(position) > menu.userStartIndex
                                   ? userMissionsFolder()
                                   : missionsFolder() + "Mission Images/";
    const std::string& name = menu.picture(position);
    // The menu's picture is used only if its folder exists, the name is non-empty and the file is
    // a regular file. Otherwise, a mission whose WorldMenuOffsetNumber is 1 gets the world map.
    if (isFolder(folder) && !name.empty() && platform::isRegularFile(folder + name))
        missionWindow.toMissionMap = folder + name;
    else if (mission->WorldMenuOffsetNumber == 1)
        missionWindow.toMissionMap = missionsFolder() + "WWIWorldMap.png";
    missionWindow.toPrevailingWinds = missions::windsText(mission->WindSpeed, mission->WindDirection);
}

// ---- Fly Mission and Quick Dogfight --------------------------------------------------------------

bool VADArizodazar2::flyable(long slot) {
    // A world problem refuses every mission. A fixed world skips the per-mission check, since it
    // has no missions to choose.
    if (!mission_.worldProblem.empty() || (!scene_.fixedWorld_ && !whyMissionCannotStart(slot).empty())) {
        platform::SystemBeep();
        return false;
    }
    return true;
}

void VADArizodazar2::startChosenFlight(Window& window) {
    // The order matters: chooseMission commits the pending number before newDocument builds the
    // flight from it.
    window.close();
    chooseMission(mission_.TempNewMissionNumber);
    clock_.ShouldNotPlay = false;
    // A fixed world has no missions to choose; it runs as start-up set it.
    if (!scene_.fixedWorld_) newDocument();
    clock_.gamePause = true;
    backToFlight();
    // The mouse-flying hint, once per run and only without a joystick.
    if (!prefs_.FirstTime && !prefs_.DontShowMF) {
        // FirstTime is set even when a joystick is found, so the hint is not offered again later
        // in the run.
        prefs_.FirstTime = true;
        if (!toMyJoystick->haveJoystick()) ui_.toMouseFlying.makeKeyAndOrderFront();
    }
}

void VADArizodazar2::fromFlyMissionButton() {
    MenuDefault = true;
    // A joiner only closes the window; no mission is started from here.
    if (network_->networkAndJoiner()) {
        missionWindow.toSelectMission.close();
        return;
    }
    if (!flyable(mission_.TempNewMissionNumber)) return;
    prefs_.useIDSquares = missionWindow.toIDMission.state;
    prefs_.useCloseUpIDSquares = missionWindow.toCloseUpIDMission.state;
    mission_.isDogfightOnly = false;
    // The chosen aircraft go into both the starts and the reset starts of the pending mission's
    // record.
    if (missions::MissionData* mission = mission_.TheMissions.record(mission_.TempNewMissionNumber))
        for (int n = 0; n < 8; ++n) {
            mission->AircraftStarts[n].AircraftType = missionWindow.MissionType[n].selectedTag();
            mission->ResetAircraftStarts[n].AircraftType = missionWindow.MissionType[n].selectedTag();
        }
    startChosenFlight(missionWindow.toSelectMission);
}

bool VADArizodazar2::choosingFlight() const {
    // True while either the mission window or the quick-dogfight window is open.
    return missionWindow.toSelectMission.open || dogfightWindow.toDogfightOnlyWindow.open;
}

void VADArizodazar2::fromFlyQuickDogfightButton() {
    // The dogfight window is filled from the pending mission's record; without a record, nothing
    // opens.
    const missions::MissionData* mission = mission_.TheMissions.record(mission_.TempNewMissionNumber);
    if (!mission) return;
    DogfightWindowControls& d = dogfightWindow;
    for (int n = 0; n < 8; ++n) {
        d.DOAircraftType[n].selectCode(mission->AircraftStarts[n].AircraftType);
        // Stored teams are clamped to 1..4 and shown as row team-1. A stored 0 shows row 0, and a
        // stored 7 shows row 3.
        const int team = std::clamp(missions::wholeNumber(mission->DogfightOnlyTeams[n]), 1, 4);
        // Each matrix is cleared before one cell is set.
        d.DOTeam[n].clear();
        d.DOTeam[n].setState(true, team - 1, 0);
        d.DOSkillLevel[n].clear();
        d.DOSkillLevel[n].setState(true, std::clamp(mission->DogfightOnlySkillLevel[n], 0, 3), 0);
        d.DOBombs[n].state = mission->DogfightOnlyBombLoad[n] != 0;
        d.DOOnOff[n].clear();
        // A stored OnOff of 0 turns on column 1 (Out); any other value turns on column 0 (In).
        d.DOOnOff[n].setState(true, 0, mission->DogfightOnlyOnOff[n] == 0 ? 1 : 0);
    }
    missionWindow.toSelectMission.close();
    d.toIDDogfight.state = prefs_.useIDSquares;
    d.toCloseUpIDDogfight.state = prefs_.useCloseUpIDSquares;
    d.toDogfightKills = mission_.DogfightOnlyVKills;
    d.toDogfightOnlyWindow.makeKeyAndOrderFront();
}

namespace {
// The row of a one-column matrix whose cell is on; -1 when none is.
int rowOn(const RadioMatrix& matrix) {
    // Only column 0 is scanned, and the first row that is on wins.
    for (int r = 0; r < matrix.rows; ++r)
        if (matrix.cellAt(r, 0)) return r;
    return -1;
}
}  // namespace

void VADArizodazar2::fromDoQuickDogfight() {
    MenuDefault = true;
    DogfightWindowControls& d = dogfightWindow;
    if (network_->networkAndJoiner()) {
        d.toDogfightOnlyWindow.close();
        return;
    }
    missions::MissionData* mission = mission_.TheMissions.record(mission_.TempNewMissionNumber);
    if (!mission || !flyable(mission_.TempNewMissionNumber)) return;
    mission_.isDogfightOnly = true;
    prefs_.useIDSquares = d.toIDDogfight.state;
    prefs_.useCloseUpIDSquares = d.toCloseUpIDDogfight.state;
    // The kill target is clamped, so 0 becomes 1 and 250 becomes 100.
    mission_.DogfightOnlyVKills = std::clamp(d.toDogfightKills, 1, 100);
    // With cell (0,0) on, false is stored; any other choice stores true.
    mission_.DogfightAirGroundStart = !d.toAirGroundStart.cellAt(0, 0);
    // When no row is on, rowOn gives -1 and the earlier setting is kept. The kill type below is
    // likewise changed only when one of its two cells is on.
    if (const int row = rowOn(d.toDogRestartType); row >= 0) mission_.DogfightOnlyRestartType = row;
    if (const int row = rowOn(d.toDogCameraRule); row >= 0) cameras_.CameraRule = row;
    if (d.toDogIndTeamKills.cellAt(0, 0)) pilots_.DogfightKillType = 0;
    else if (d.toDogIndTeamKills.cellAt(0, 1)) pilots_.DogfightKillType = 1;
    for (int n = 0; n < 8; ++n) {
        int code = d.DOAircraftType[n].selectedTag();
        mission->AircraftStarts[n].AircraftType = code;
        // Code 1001 stays in AircraftStarts, so the window shows the same choice again. The reset
        // start gets a type drawn by selectAircraftTypeRandomly each time this runs.
        if (code == 1001) code = missions::selectAircraftTypeRandomly(draw_);
        mission->ResetAircraftStarts[n].AircraftType = code;
        // A matrix with no row on gives team 1 and skill 0.
        mission->DogfightOnlyTeams[n] = std::max(rowOn(d.DOTeam[n]), 0) + 1;
        mission->DogfightOnlySkillLevel[n] = std::max(rowOn(d.DOSkillLevel[n]), 0);
        // Eight asked for; the aircraft loads as many as it carries.
        mission->DogfightOnlyBombLoad[n] = d.DOBombs[n].state ? 8 : 0;
        // Aircraft 0's OnOff is never changed. For the others, Out (column 1) stores 0 and In
        // stores 1, the mirror of the reading in fromFlyQuickDogfightButton.
        if (n > 0) mission->DogfightOnlyOnOff[n] = d.DOOnOff[n].cellAt(0, 1) ? 0 : 1;
    }
    startChosenFlight(d.toDogfightOnlyWindow);
}

// ---- Menus, the manual and the About panel -------------------------------------------------------

bool VADArizodazar2::validateMenuItem(int tag) {
    // The rules run in order and the first that matches decides.
    if (!MenuDefault) return false;
    if (tag == kMenuNetworkGame && replay_.ReplayFlag) return false;
    // Deleting needs the builder open and an object chosen in it.
    if (tag == kMenuDeleteBuilderObject) return MBWindowOpen && MBCurrentObject != 0;
    if ((tag == kMenuOpenBuilder || tag == kMenuOpenInBuilder) && MBWindowOpen) return false;
    if ((tag == kMenuCloseBuilder || tag == kMenuSave || tag == kMenuSaveAs) && !MBWindowOpen) return false;
    if ((tag == kMenuSave || tag == kMenuSaveAs) && !MBTerrainLoadedFlag) return false;
    if ((tag == kMenuOpenBuilder || tag == kMenuOpenInBuilder) && replay_.ReplayFlag) return false;
    // Enabled only when lastMissionTitle found an existing file.
    if (tag == kMenuOpenLastMission) return !lastMissionTitle().empty();
    if (MBWindowOpen) {
        // Tags in this list are disabled while the builder window is open.
        static constexpr int kClosedWhileBuilding[] = {567, 581, 582, 583, 587, 588, 589, 400, 3002, 3004, 3005};
        for (int closed : kClosedWhileBuilding)
            if (tag == closed) return false;
    }
    return true;
}

std::string VADArizodazar2::networkMenuTitle() {
    // Mode 0 is the same test fromStartNetworkGame uses to offer the host/join window instead of
    // the end dialog.
    return network_->getNetworkMode() == 0 ? "Start Network Game..." : "End Network Game...";
}

std::string VADArizodazar2::lastMissionTitle() {
    // The builder's file is tried before the last opened mission. The first that names an existing
    // regular file gives the title as "Open " plus its file name. An empty result disables the
    // menu item.
    for (const std::optional<std::string>* file : {&MBFileName, &prefs_.LastOpenedMission})
        if (*file && !(*file)->empty() && platform::isRegularFile(**file))
            return "Open " + fs::path(**file).filename().string();
    return {};
}

void VADArizodazar2::fromHelpMenu() {
    // The manual is looked for beside the missions each time the item is chosen.
    const std::string manual = missionsFolder() + "Pellam Manual.html";
    // Each time asked: the player may look for the file, or install a desktop opener, and ask again.
    if (!platform::isRegularFile(manual))
        ui_.notices.push_back("The manual is missing. It belongs at " + manual + ".");
    else if (!platform::openWithDesktop(manual))
        ui_.notices.push_back("No program could be started to show the manual (xdg-open was not found). "
                              "Open it in a web browser: " + manual);
}

void VADArizodazar2::openAboutPanelPellam() {
    about.toAboutVersion = PELLAM_VERSION;
    about.toAboutIcon = missionsFolder() + "pellamlogoM.png";
    std::string why;
    // A page of names; a larger file, or none, leaves the panel without credits.
    if (const auto credits = platform::readRegularFile(missionsFolder() + "Credits.txt", why, 256 * 1024))
        about.toAboutCredits.assign(credits->begin(), credits->end());
    // Both open and key are set, so the panel shows and takes the keyboard.
    about.toCustomAboutBox.open = true;
    about.toCustomAboutBox.key = true;
}

// ---- User missions and campaigns -----------------------------------------------------------------

void VADArizodazar2::reloadUserMissions() {
    // Without the user missions label in the menu, there is nowhere to put user missions, so no
    // scan is made.
    if (missionWindow.toMissionMenuPopUp.userStartPosition() < 0) return;
    // Scans on this thread, then applies the result at once.
    applyUserMissions(missions::scanUserMissions(userMissionsFolder()));
}

void VADArizodazar2::reloadUserMissionsInBackground() {
    if (missionWindow.toMissionMenuPopUp.userStartPosition() < 0) return;
    // The result is collected later by fromTimerLooper through takeScan.
    userMissionsReader_.scanInBackground(userMissionsFolder());
}

void VADArizodazar2::fromTimerLooper(bool, int32_t) {
    // A newer scan replaces one still held and not yet applied.
    if (auto scan = userMissionsReader_.takeScan()) heldUserMissions_ = std::move(scan);
    // A new list restarts the user mission flown from its new record: it waits while one is under
    // way (begun and not over), and is taken between missions.
    constexpr int32_t kMissionFirstTick = 2;
    // A user mission counts as under way once its mission time passes tick 2, or while it is
    // replayed, until game over. At time 1 with no replay it is not under way, and the list is
    // applied.
    const bool underway = mission_.CurrentMissionNumber >= missions::MissionTable::kFirstUser &&
                          !mission_.HaveDoneGameOver &&
                          (replay_.ReplayFlag || clock_.GlobalMissionTime > kMissionFirstTick);
    // std::exchange empties the holder, so each scan is applied only once.
    if (heldUserMissions_ && !underway) applyUserMissions(*std::exchange(heldUserMissions_, std::nullopt));
}

void VADArizodazar2::applyUserMissions(missions::UserMissionScan&& scan) {
    missions::MissionMenu& menu = missionWindow.toMissionMenuPopUp;
    // The selection is read before the menu's user part is rebuilt.
    const int remembered = menu.selected;
    if (menu.userStartPosition() < 0) return;
    std::vector<std::string> leftOut;
    missions::applyUserMissions(mission_.TheMissions, menu, std::move(scan), &leftOut);
    // The count once, the reasons file by file in the log: a folder of many bad files is one notice,
    // told once a run, though every scan (each builder close) meets them again.
    if (!leftOut.empty())
        tellPlayerOnce(std::to_string(leftOut.size()) + (leftOut.size() == 1 ? " mission file" : " mission files") +
                       " in " + userMissionsFolder() +
                       " could not be offered in the mission menu. The reason for each is written in the game's "
                       "log (its standard error output), as a line beginning \"User mission left out\".");
    // Campaign enabling is worked out again after every apply, from the finished missions.
    checkCampaignsForEnabled();
    // A built-in mission being flown is left alone.
    if (mission_.CurrentMissionNumber < missions::MissionTable::kFirstUser) return;
    // A user mission is being flown: start it again from its reloaded record, or mission 0.
    if (!mission_.TheMissions.loaded(mission_.CurrentMissionNumber)) {
        // The flown user mission is gone from the new list, so the menu falls back to position 1
        // and mission 0.
        menu.selected = 1;
        mission_.CurrentMissionNumber = 0;
    } else {
        // The old position is clamped to the new list. With 110 items, a remembered 120 becomes
        // 109.
        menu.selected = std::min(remembered, static_cast<int>(menu.items.size()) - 1);
    }
    // forgetBuiltWorld comes before newDocument, which then starts the flight again.
    mission_.forgetBuiltWorld();
    fillInMissionDescription();
    newDocument();
}

// The won missions as the victory check stores them, one entry each.
std::vector<std::string> VADArizodazar2::finishedMissions() const { return completedList(); }

bool VADArizodazar2::haveFinished(const std::string& title) const {
    // The finished list is built anew on each call.
    return missions::haveFinished(finishedMissions(), title);
}

void VADArizodazar2::checkCampaignsForEnabled() {
    // The list is read once and captured by the lambda, so every campaign check reuses it.
    const std::vector<std::string> finished = finishedMissions();
    missions::checkCampaignsForEnabled(missionWindow.toMissionMenuPopUp, mission_.TheMissions, [&](const std::string& title) {
        return missions::haveFinished(finished, title);
    });
}

void VADArizodazar2::setMissionNumber(long number) {
    // Cleared first; it is set again only when the host's mission has no slot here.
    clock_.ShouldNotPlay = false;
    // The host's number, with its user mission's hash and seconds, is mapped to a local slot. A
    // negative result means no slot here has that mission.
    const long slot = missions::hostMissionSlot(mission_.TheMissions, number, lobby_.NetworkMissionHash, lobby_.NetworkMissionSeconds);
    if (slot < 0) {
        const uint32_t now = static_cast<uint32_t>(platform::TickCount());
        // Unsigned subtraction keeps the gap right across a counter wrap. A beep is given at most
        // once per 300 ticks, five seconds as the lobby counts them.
        if (now - static_cast<uint32_t>(LastNonMissionBeepTicks) > 300) {
            platform::SystemBeep();
            LastNonMissionBeepTicks = static_cast<int32_t>(now);
        }
        // A paused game is unpaused before the bad-news window is shown.
        if (clock_.gamePause) {
            toMyZephGLView->setWindowLevelToNormal(0);
            clock_.gamePause = false;
            HandleCursorType(0, true);
        }
        toBadNews.makeKeyAndOrderFront();
        clock_.ShouldNotPlay = true;
        return;
    }
    mission_.CurrentMissionNumber = static_cast<int32_t>(slot);
    if (missions::MissionData* mission = mission_.TheMissions.record(slot)) {
        // Aircraft 0 takes the aircraft type this pilot asked for, in both the start and the reset
        // start.
        mission->AircraftStarts[0].AircraftType = lobby_.JoinerTypeRequest;
        mission->ResetAircraftStarts[0].AircraftType = lobby_.JoinerTypeRequest;
    }
}

}  // namespace pellam
