/*
 * Resets this game's tallies and grows the signed-in pilot's counters through addToCounter;
 * startGame also zeroes landings and object points and reopens a joiner's career credit.
 */
#include "game/PilotScoring.h"

namespace pellam {

void PilotScoring::startGame() {
    clearTallies();
    Landings = 0;
    DeadObjectPoints = 0;
    onlineGameCredited_ = false;
}

void PilotScoring::clearTallies() {
    AircraftResults = {};
    TeamResults = {};  // the kills line shows them before the first tally of the new game
    LeftTeamKills = {};
}

bool PilotScoring::countLiveTick() {
    PilotAliveTime += 1;
    // Ticks are kept until they pass 60: at 61 a second is credited and 60 taken off, leaving 1.
    // With no valid pilot the ticks pile up uncounted.
    if (PilotAliveTime <= 60 || CurrentPilotNumber < 0 || CurrentPilotNumber >= kPilotCount) return false;
    PilotType& pilot = PilotStats[CurrentPilotNumber];
    addToCounter(pilot.PilotFlightTime, 1);
    PilotAliveTime -= 60;
    return pilot.PilotFlightTime % 60 == 0;
}

bool PilotScoring::creditObject(int32_t category, int32_t points) {
    if (CurrentPilotNumber < 0 || CurrentPilotNumber >= kPilotCount) return false;
    if (category < 0 || category >= int32_t(PilotType{}.ObjectKillCounts.size())) category = 0;
    PilotType& pilot = PilotStats[CurrentPilotNumber];
    addToCounter(pilot.ObjectKillCounts[category], 1);
    addToCounter(pilot.PilotScore, points);
    return true;
}

}  // namespace pellam
