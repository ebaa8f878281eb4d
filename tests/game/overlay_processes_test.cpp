// The flight overlay of the real pellam on the test's X server, flown by a player's script: what
// the game reports it laid over the frames it showed, and the files it wrote.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/FileSizeLimit.h"
#include "tests/TestFolder.h"
#include "tests/game/GameProcess.h"

namespace pellam::testing {
namespace {
namespace fs = std::filesystem;

// A flight of the player's script, with a desktop of its own for the shots.
class OverlayProcesses : public ::testing::Test {
protected:
    std::string flight(const std::string& script) const {
        fs::create_directories(desktop);
        return gameCommand(folder.path(), "PELLAM_AUTOFLY=1 XDG_DESKTOP_DIR='" + desktop.string() + "'", script);
    }
    const TestFolder folder{"pellam-overlay"};
    const fs::path desktop = folder.path() / "desktop";
};

// One F2 in flight takes one screen shot, without the pause caption; the caption and the replay
// line are drawn again afterwards. The shot's flag was once never cleared, which hid them both
// for the rest of the run.
TEST_F(OverlayProcesses, AScreenShotIsTakenOnceAndThePauseCaptionAndReplayLineComeBack) {
    const std::string script = R"(until mission-time 120
key F2
key p
expect paused
expect drawn Paused
key Alt+r
expect drawn Replay:
quit
)";
    ASSERT_EQ(std::system(flight(script).c_str()), 0);
    std::vector<std::string> shots;
    for (const fs::directory_entry& entry : fs::directory_iterator(desktop)) shots.push_back(entry.path().filename());
    EXPECT_EQ(shots, std::vector<std::string>{"Pellam Screen Shot 1.jpg"});
}

// The game as a player's shell starts it under `ulimit -f`: no file it writes may pass `bytes`,
// and SIGXFSZ is left as the shell leaves it, ending a program that does not see to it itself.
// The exit status; -1 when a signal ended the game.
int runWithFileSizeLimit(const std::string& command, rlim_t bytes) {
    const pid_t pid = fork();
    if (pid == 0) {
        limitFileSizeAsAShellDoes(bytes);
        execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return finishProcess(pid);
}

// The second view opened at `time` on the mission clock, left to take the keyboard, and closed
// 70 ticks later by its close box (or by its key, with `byKey`): the flight goes on, the pointer
// still the flight's.
std::string openAndCloseTheSecondView(long time, bool byKey) {
    return "until mission-time " + std::to_string(time) + "\nkey Alt+w\nuntil second-keyboard\nuntil mission-time " +
           std::to_string(time + 70) + (byKey ? "\nkey Alt+w\n" : "\nclose second\n") +
           "until view-keyboard\nexpect flying\nexpect pointer hidden\n";
}

// A screen shot past the limit (a full disk, a quota) fails and is told, the flight going on; it
// once ended the game (SIGXFSZ), leaving the shot's temporary file on the desktop. The settings
// are small enough to be saved at the quit. The notice gets the arrow wherever the pointer is
// (hidden, it once showed only over the notice), and the flight's hidden pointer comes back as it
// goes (the windows' arrow once stayed over every flight). Beside the notice a press fires the
// guns and its release stops them; the OK clicked from there does not (its press, coming with the
// move, once fired them for good). The OK puts the pointer, the stick, back in the middle: left
// on the OK, it flew the aircraft into the ground before the last close on a busy machine. The
// mouse-flying hint's close box is its OK: its tick is stored and the stick centred (it once shut
// the hint alone, the stick left hard over at the box). The second view, opened and closed twelve times, stops nothing: on this X server, with
// no window manager, it takes the keyboard as it opens, and gives it back as it closes, which the
// game once took for the player leaving, and paused. Closed by its close box it goes as by its key
// (its close once ended the game); the game's own window closed ends the game, the save at quit made.
TEST_F(OverlayProcesses, AScreenShotPastTheFileSizeLimitIsToldAndTheFlightGoesOn) {
    std::string script = R"(until mission-time 120
click Flying with the Mouse|Don't show this again
click Flying with the Mouse|close box
expect shut Flying with the Mouse
expect guns idle
expect stick centred
expect pointer hidden
key F2
until notice Pellam Screen Shot 1.jpg could not be written (File too large)
expect flying
until window Notice
point 0.25 0.2
expect pointer arrow
mouse down
expect guns firing
mouse up
expect guns idle
click Notice|OK
expect guns idle
expect pointer hidden
expect stick centred
)";
    for (int k = 0; k < 12; ++k) script += openAndCloseTheSecondView(240 + 100 * k, k % 2 == 1);
    const int status = runWithFileSizeLimit(flight(script + "close view\n"), 20000);
    PELLAM_SKIP_WITHOUT_X_INPUT(status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(fs::is_empty(desktop)) << "neither the shot nor a part of it";
    std::ifstream settings(folder.path() / "config" / "pellam" / "defaults.json");
    const std::string stored{std::istreambuf_iterator<char>(settings), {}};
    EXPECT_NE(stored.find("\"DontShowMF\": true"), std::string::npos) << stored;
}

// A Quick Dogfight flown alone, straight after sign-in, shows how it is won over the players'
// kills: a dogfight ("DO"), each pilot for himself ("I"), every view ("CA"), and the kills to win;
// flown again for team kills, the teams' tallies that decide it. The mouse-flying hint over the
// flight has the arrow wherever the pointer is, and goes at the first click on its OK, which was
// once lost; the click, coming with its move, once fired the guns for good. After it the stick is
// back in the middle, as at the start. A click on the hint's text leaves the next press in the
// view its own: the windows once kept it, and the guns stayed silent.
TEST_F(OverlayProcesses, AQuickDogfightFlownAloneShowsItsRules) {
    const int status = runProcess(gameCommand(folder.path(), "", R"(frames 30
click Pilot Sign-In|Sign In
frames 10
click Select Mission|Quick Dogfight
frames 10
click Quick Dogfight|Fly Dogfight
until mission-time 60
expect drawn Kills:  #1R: 0
expect drawn DO  I  CA  K
click Flying with the Mouse|text
mouse down middle
expect guns firing
mouse up
expect guns idle
point 0.25 0.2
expect pointer arrow
click Flying with the Mouse|OK
expect shut Flying with the Mouse
expect flying
expect guns idle
expect pointer hidden
expect stick centred
key p
expect pointer arrow
click Menu|Game
click Game|Select Mission...
until window Select Mission
click Select Mission|Quick Dogfight
until window Quick Dogfight
click Quick Dogfight|Team kills
click Quick Dogfight|Fly Dogfight
until mission-time 60
expect drawn R: 0 B: 0
expect drawn DO  T  CA  K
expect pointer hidden
quit
)"));
    PELLAM_SKIP_WITHOUT_X_INPUT(status);
    EXPECT_EQ(status, 0);
}

// Under a window manager (openbox, started before the game as on a desktop) the second view opens
// above the game's window, where it once opened hidden under it, in a frame with a close box; the
// window manager's close and its key close it, the flight going on, also as the aircraft crashes:
// by its close box in the mission's flight, by its key after the mission's restart. The trigger
// held as the keyboard goes to another program, and let go there, is let go in the game as it
// comes back: the guns once fired on after the resume, and the next press was lost.
TEST_F(OverlayProcesses, UnderAWindowManagerTheSecondViewOpensAboveTheGameFramed) {
    const std::string script = R"(until mission-time 120
key Alt+w
until second-open
expect above
expect framed
until mission-time 240
close second
until view-keyboard
expect flying
until mission-time 300
key Alt+w
until second-open
expect above
until mission-time 420
key Alt+w
until view-keyboard
expect flying
click Flying with the Mouse|OK
point middle
mouse down
expect guns firing
keyboard away
until paused
mouse up
keyboard back
until view-keyboard
key p
expect flying
expect guns idle
mouse down
expect guns firing
mouse up
expect guns idle
point 0.5 0
key Alt+w
until crashed
close second
until view-keyboard
expect flying
key Alt+w
until window Game Over
click Game Over|Restart
click Pilot Killed|OK
key p
point 0.5 0
until second-open
until crashed
key Alt+w
until view-keyboard
expect flying
close view
)";
    // The game as openbox's start-up command; its status kept, then openbox told to leave.
    const fs::path flightScript = folder.path() / "flight.sh";
    std::ofstream(flightScript) << flight(script) << "\necho $? > '" << (folder.path() / "status").string()
                                << "'\nexec openbox --exit\n";
    const std::string openbox = "env XDG_CONFIG_HOME='" + (folder.path() / "wm").string() +
                                "' openbox --sm-disable --startup \"sh '" + flightScript.string() + "'\"";
    ASSERT_EQ(std::system(openbox.c_str()), 0) << "openbox (scripts/install-deps.sh installs it)";
    std::ifstream status(folder.path() / "status");
    int code = -1;
    status >> code;
    PELLAM_SKIP_WITHOUT_X_INPUT(code);
    EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace pellam::testing
