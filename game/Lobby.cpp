// The network lobby: the network-game command opens the host/join window (or, during a game, the
// end dialog); Host starts a game here, Join opens the join window, whose Join (or a row's button
// in the table of public games) asks a host to take this pilot in. doAutoHost runs an unattended
// host once per frame.
#include <algorithm>
#include <optional>

#include "aircraft/FlyableAircraft.h"
#include "game/VADArizodazar2.h"
#include "net/GamesListClient.h"
#include "platform/Beep.h"
#include "platform/TickCount.h"

namespace pellam {

void VADArizodazar2::fromStartNetworkGame() {
    toMyZephGLView->sceneChanged();
    if (network_->getNetworkMode() == 0) {
        lobby.toPortNumber2.stringValue = store_.stringForKey("NetworkPortNumberKey").value_or("12301");
        lobby.portProblem.clear();
        lobby.toHostJoinWindow2.makeKeyAndOrderFront();
        return;
    }
    lobby.toEndNetworkGameDialog.makeKeyAndOrderFront();
    lobby_.doTheAutoHost = false;
    lobby_.AutoHostWasOn = false;
}

// The port field, refused (with a beep and the reason in the window) unless it is 1..65535.
bool VADArizodazar2::readPort() {
    const auto port = parsePort(lobby.toPortNumber2.stringValue);
    if (!port) {
        lobby.portProblem = "The port must be a whole number from 1 to 65535.";
        lobby.toPortNumber2.selectRequested = true;
        platform::SystemBeep();
        return false;
    }
    lobby.portProblem.clear();
    lobby_.NetworkPortNumber = *port;
    store_.setString("NetworkPortNumberKey", std::to_string(*port));
    return true;
}

void VADArizodazar2::fromHostNetworkGameButton() {
    if (!readPort()) return;
    lobby.toHostJoinWindow2.close();
    // Set before the mission starts: an unattended host without autopilot starts out of the way.
    lobby_.doTheAutoHost = lobby.toAutoHost.state;
    lobby_.UseHost = lobby.toAutoHost.state && lobby.toAutoHostAutoPilot.state;
    if (!lobby_.doTheAutoHost) lobby_.AutoHostWasOn = false;
    lobby_.LastHostGamePost = 0;  // a listed game is announced in its first frame
    // The mission chosen in Select Mission, though it was not flown yet.
    const long mission = mission_.TheMissions.record(mission_.TempNewMissionNumber) ? mission_.TempNewMissionNumber : mission_.CurrentMissionNumber;
    if (!hostNetworkGame(static_cast<uint16_t>(lobby_.NetworkPortNumber), mission)) {
        lobby_.doTheAutoHost = false;
        tellPlayer("The network game could not be started: " + network_->startError());
    }
}

void VADArizodazar2::fromNetworkGameJoinButton() {
    if (!readPort()) return;
    lobby.toHostJoinWindow2.close();
    lobby.toJoinRefreshEnabled = prefs_.DoCheckForGames == 0;
    lobby.toDontCheckGames.state = prefs_.DoCheckForGames != 0;
    lobby.toNewJoinerWindow.makeKeyAndOrderFront();
    lobby_.lastCheckForGameTime = 0;
    checkForNetworkGames(true);
}

namespace {

constexpr const char* kBadAddress = "Bad IP Address";
constexpr const char* kBadHostPort = "The port after the colon must be a whole number from 1 to 65535.";

struct HostAddress {
    uint32_t address = 0;
    uint16_t port = 0;
    const char* problem = nullptr;  // why the text was refused; null when it was not
};

// Why no host can have `address`, or null when one can: asked there, the system refuses or
// answers nothing, while the player waits for an answer that never comes.
const char* addressOfNoHost(uint32_t address) {
    const uint32_t first = address >> 24;
    if (first == 0) return "No host has an address from 0.0.0.0 to 0.255.255.255: type the host's own.";
    if (first >= 224 && first <= 239)
        return "No host has a group address (224.0.0.0 to 239.255.255.255): type the host's own.";
    if (first >= 240) return "No host has a reserved or broadcast address (240.0.0.0 and up): type the host's own.";
    return nullptr;
}

// Four numbers naming an address a host can have, and the host's port after a colon where it
// differs from `port`.
HostAddress hostAddress(std::string_view typed, uint16_t port) {
    const size_t colon = typed.rfind(':');
    const auto address = parseIPv4(typed.substr(0, colon));
    if (!address) return {.problem = kBadAddress};
    if (const char* noHost = addressOfNoHost(*address)) return {.problem = noHost};
    const auto given = colon == std::string_view::npos ? std::optional<uint16_t>(port) : parsePort(typed.substr(colon + 1));
    if (!given) return {.problem = kBadHostPort};
    return {*address, *given};
}

}  // namespace

void VADArizodazar2::joinAddressEdited() {
    if (!hostAddress(lobby.toNewIPAddress.stringValue, static_cast<uint16_t>(lobby_.NetworkPortNumber)).problem)
        lobby.addressProblem.clear();
}

void VADArizodazar2::fromJoinButton() {
    // A refused address stays in the field for mending, the reason beside it.
    const HostAddress host = hostAddress(lobby.toNewIPAddress.stringValue, static_cast<uint16_t>(lobby_.NetworkPortNumber));
    if (host.problem) {
        lobby.addressProblem = host.problem;
        lobby.toNewIPAddress.selectRequested = true;
        platform::SystemBeep();
        return;
    }
    lobby.addressProblem.clear();
    lobby_.NetworkPortNumber = host.port;
    int32_t team = 1;
    const RadioMatrix& teams = lobby.toNewJoinTeamRequest;
    for (int cell = 0; cell < 4; ++cell)
        if (teams.cellAt(cell / 2, cell % 2)) team = cell + 1;
    const int item = std::clamp(lobby.toNewJoinerAircraftType, 0, 2);
    prefs_.DoCheckForGames = lobby.toDontCheckGames.state ? 1 : 0;
    store_.setInteger("CheckForPublicGamesKey", prefs_.DoCheckForGames);
    lobby.toNewJoinerWindow.close();
    if (!joinNetworkGame(host.address, host.port, team, LobbyControls::kAircraftTags[item]))
        tellPlayer("The network game could not be joined: " + network_->startError());
}

void VADArizodazar2::buttonAction() {
    // The list may have been fetched anew since the row was chosen: only a row it holds joins.
    if (lobby_.currentNumberOfPublicGames == 0 || lobby_.JoinerPublicRow < 0 || lobby_.JoinerPublicRow >= lobby_.currentNumberOfPublicGames) {
        platform::SystemBeep();
        return;
    }
    const PublicGames& game = lobby_.PGames[lobby_.JoinerPublicRow];
    // The game's port goes with its address: the next Join from the lobby, which takes the port
    // field's port for a plain address, asks the same game.
    lobby.toNewIPAddress.stringValue = pageTextForDisplay(game.theIP) + ':' + std::to_string(game.Port);
    lobby_.lastCheckForGameTime = 0;
    fromJoinButton();
}

void VADArizodazar2::fromEndNetworkGameOkay() {
    lobby.toEndNetworkGameDialog.close();
    endNetworkGame();
}

void VADArizodazar2::doAutoHost() {
    if (!lobby_.doTheAutoHost) return;
    if (lobby_.UseHost && clock_.gamePause)
        if (FlyableAircraft* own = aircraftAt(ModelArray::kFirstAircraft)) own->turnAutoPilotOn();
    if (!network_->getInTextMode() && network_->getJoinerPending()) {
        network_->acceptJoinerPublic();
        return;
    }
    if (!clock_.gamePause) {
        if (!network_->getImInGameOver()) {
            clock_.gamePause = true;
            backToFlight();
            return;
        }
        // Game over: the window stays up five seconds (300 ticks), then the game goes on.
        const auto now = static_cast<uint32_t>(platform::TickCount());
        if (lobby_.AutoRestartTime == 0) lobby_.AutoRestartTime = std::max<uint32_t>(now + 300, 1);
        if (static_cast<int32_t>(now - lobby_.AutoRestartTime) >= 0) {  // signed: the counter may wrap meanwhile
            ui_.toGameOverWindow.close();
            network_->setImInGameOver(false);
            network_->setHostSendGameOver(false, 0);
            lobby_.AutoRestart = true;
        }
        return;
    }
    if (network_->getOthersInGameOver() == 0 && lobby_.AutoRestart) {
        newDocument();
        lobby_.AutoRestart = false;
        lobby_.AutoRestartTime = 0;
    }
}

}  // namespace pellam
