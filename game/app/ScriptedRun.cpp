/*
 * Reads its settings from PELLAM_ environment variables once, at construction, and turns a normal
 * run of the game into a test run: flying at once, hosting or joining a network game, playing a
 * player script, dumping frames to PNG and recording frame times. attachVirtualJoystick has to
 * come before startPlayerScript, since the script's joystick is looked up from the stick it
 * attached. dumpFrame writes its first-frame and loading dumps only after begin, and the
 * frame-time stamps taken by frameSubmitted and windowsDrawn are read by the next frameEnded. end
 * writes the recorded times out, and exitStatus turns the script's outcome into the process
 * status.
 */
#include "game/app/ScriptedRun.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <time.h>
#include <unistd.h>

#include "game/GameNetwork.h"
#include "game/VADArizodazar2.h"
#include "net/PublicGames.h"
#include "platform/GLWindow.h"
#include "platform/Log.h"
#include "platform/PngImage.h"
#include "platform/TickCount.h"

namespace pellam {
namespace {

// A variable that is set but empty still counts as present, so flags such as PELLAM_AUTOFLY are
// switched on merely by existing.
std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

int64_t cpuNanos(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    // If clock_gettime fails, the zeroed timespec makes the result 0.
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// ms since this process was started: its start in clock ticks since boot, field 22 of its stat.
double msSinceLaunch() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');  // the name may hold spaces
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // k counts the field just read: fields 3 to 21 are skipped, 19 reads in all, so the next read
    // is field 22.
    for (int k = 3; k < 22 && fields >> field;) ++k;
    unsigned long long started = 0;
    if (!(fields >> started)) return 0;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    // Seconds since boot minus the start in seconds. For example, a start of 500 ticks at 100
    // ticks a second is 5 s; at 12.5 s since boot this gives 7500 ms.
    return (double(now.tv_sec) + now.tv_nsec / 1e9 - double(started) / double(sysconf(_SC_CLK_TCK))) * 1000.0;
}

// MB: the most resident memory of this process so far.
double peakResidentMB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

constexpr int32_t kJoinTeam = 2;     // blue
constexpr int32_t kJoinAircraft = 64;  // the D.VII's code

}  // namespace

ScriptedRun::ScriptedRun()
    : virtualJoystick_(variable("PELLAM_VIRTUAL_JOYSTICK").has_value()),
      scriptPath_(variable("PELLAM_PLAYER_SCRIPT")),
      dumpPath_(variable("PELLAM_FRAME_DUMP")),
      firstDumpPath_(variable("PELLAM_FIRST_FRAME_DUMP")),
      loadingDumpPath_(variable("PELLAM_LOADING_DUMP")),
      timesPath_(variable("PELLAM_FRAME_TIMES")),
      host_(variable("PELLAM_NETWORK_HOST")),
      join_(variable("PELLAM_NETWORK_JOIN")),
      userMissions_(variable("PELLAM_USER_MISSIONS")),
      autoFly_(variable("PELLAM_AUTOFLY").has_value()) {
    // The value is kept even when it is 0, and then the quit is due at once.
    if (const auto seconds = variable("PELLAM_AUTOQUIT_SECONDS")) quitAfter_ = std::atof(seconds->c_str());
}

void ScriptedRun::attachVirtualJoystick() {
    if (!virtualJoystick_) return;
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0)
        virtualStick_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 4, 12, 1);
    // The error is logged whenever virtualStick_ is negative, including when the joystick
    // subsystem failed to start.
    if (virtualStick_ < 0) platform::logMessage(std::string("No virtual joystick: ") + SDL_GetError());
}

bool ScriptedRun::startPlayerScript() {
    if (virtualStick_ >= 0)
        scriptStick_ = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(virtualStick_));
    // With no script the run is still good; it simply plays nothing.
    if (!scriptPath_) return true;
    script_ = std::make_unique<PlayerScript>();
    std::string error;
    if (script_->load(*scriptPath_, error)) return true;
    platform::logMessage(error);
    return false;
}

void ScriptedRun::begin(VADArizodazar2& controller, GameNetwork& network) {
    if (autoFly_) {
        // Each call in turn passes sign-in, skips mission selection and presses fly, in that
        // order.
        controller.fromPlayerSignInOkay();
        controller.skipMissionSelection();
        controller.fromFlyMissionButton();
    }
    if (host_) host(controller, network);
    if (join_) join(controller, network);
    // Ticks are 60ths of a second, so 2.5 seconds gives a quit 150 ticks from now.
    if (quitAfter_) quitTick_ = platform::TickCount() + static_cast<int32_t>(*quitAfter_ * 60);
    // frameEnded stops recording once capacity is reached, so this reserve is the cap: 131072
    // frames, about 36 minutes at 60 frames a second.
    if (timesPath_) frameTimes_.reserve(1 << 17);
    // The wall and CPU clocks start here, after loading, so the totals written by end leave
    // loading out.
    runStart_ = lastFrameEnd_ = Clock::now();
    runCpuStart_ = std::clock();  // loading left out
    begun_ = true;
    lastCpu_ = cpuNanos(CLOCK_PROCESS_CPUTIME_ID);
    lastMainCpu_ = cpuNanos(CLOCK_THREAD_CPUTIME_ID);
}

void ScriptedRun::host(VADArizodazar2& controller, GameNetwork& network) {
    acceptJoiners_ = true;
    // Port 0 takes any free port; the log names the one taken, for whoever is to join.
    const std::optional<uint16_t> port = *host_ == "0" ? std::optional<uint16_t>(0) : parsePort(*host_);
    if (!port)
        platform::logMessage("Cannot host: \"" + *host_ + "\" is not a port");
    else if (controller.hostNetworkGame(*port, controller.missionState().CurrentMissionNumber))
        platform::logMessage("Hosting on port " + std::to_string(network.localPort()));
    else
        platform::logMessage("Cannot host: " + network.startError());
}

void ScriptedRun::join(VADArizodazar2& controller, GameNetwork& network) {
    const std::string_view text(*join_);
    const size_t colon = text.rfind(':');
    const auto address = colon == std::string::npos ? std::nullopt : parseIPv4(text.substr(0, colon));
    const auto port = colon == std::string::npos ? std::nullopt : parsePort(text.substr(colon + 1));
    if (!address || !port)
        platform::logMessage("Cannot join " + *join_ + ": not an address A.B.C.D:PORT");
    else if (!controller.joinNetworkGame(*address, *port, kJoinTeam, kJoinAircraft))
        platform::logMessage("Cannot join " + *join_ + ": " + network.startError());
}

bool ScriptedRun::playerStep(SDL_Window* window, uint32_t windowID, SDL_Window* second,
                             const VADArizodazar2& controller, const input::DoJoystick& input, const Overlay& drawn) {
    // With no script it returns true, so the game keeps running.
    return !script_ || script_->step({window, windowID, second}, controller, input, scriptStick_, drawn);
}

// quitTick_ is set only by begin; a negative value means no quit was asked for.
bool ScriptedRun::quitDue() const { return quitTick_ >= 0 && platform::TickCount() >= quitTick_; }

void ScriptedRun::takeJoiners(GameNetwork& network) {
    // At most one pending joiner is accepted per call, and only when hosting.
    if (acceptJoiners_ && network.getJoinerPending()) network.acceptJoinerPublic();
}

void ScriptedRun::dumpFrame(const platform::GLWindow& window, bool loading) {
    // This dump is rewritten on each call while lastFrame_ holds, even before begin.
    if (lastFrame_ && dumpPath_) writeFrame(window, *dumpPath_);
    if (!begun_) return;
    if (!loading && firstDumpPath_ && !firstDumped_) {
        firstDumped_ = true;
        writeFrame(window, *firstDumpPath_);
    }
    // Loading frames are numbered from 1, as path + "1.png", up to kLoadingDumps.
    if (loading && loadingDumpPath_ && loadingDumped_ < kLoadingDumps)
        writeFrame(window, *loadingDumpPath_ + std::to_string(++loadingDumped_) + ".png");
}

void ScriptedRun::writeFrame(const platform::GLWindow& window, const std::string& path) {
    int width = 0, height = 0;
    window.drawableSize(width, height);
    platform::RGBAImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // It reads the back buffer, so it must run before the buffers are swapped.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    const size_t row = static_cast<size_t>(width) * 4;  // GL rows run bottom to top
    // Rows are swapped in pairs from the outside in. With a height of 5, rows 0 and 4 swap, then 1
    // and 3, and row 2 stays put.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(image.pixels.begin() + y * row, image.pixels.begin() + (y + 1) * row,
                         image.pixels.begin() + (height - 1 - y) * row);
    if (!platform::writePng(path, image)) platform::logMessage("Could not write the frame to " + path);
}

int64_t ScriptedRun::micros(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
}

void ScriptedRun::frameSubmitted() {
    if (timesPath_) submitted_ = micros(Clock::now());
}

void ScriptedRun::windowsDrawn() {
    if (timesPath_) windowsDrawn_ = micros(Clock::now());
}

void ScriptedRun::frameEnded(const VADArizodazar2& controller) {
    // Stopping at capacity means the vector never reallocates in the middle of the run.
    if (!timesPath_ || frameTimes_.size() >= frameTimes_.capacity()) return;
    const Clock::time_point now = Clock::now();
    const FrameClock& clock = controller.clock();
    const FramePacer& pacer = controller.pacer();
    // A frame the view did not draw has no stamps of its own: its phases are empty.
    const int64_t shown = clock.shownMicros;
    // When no stamp was taken this frame, the old submitted_ lies before shown, the max picks
    // shown, and the phase comes out as 0.
    const int64_t submitted = std::max(submitted_, shown);
    const int64_t drawn = std::max(windowsDrawn_, submitted);
    auto ms = [](int64_t from, int64_t to) { return float(to - from) / 1000.0f; };
    const int64_t cpu = cpuNanos(CLOCK_PROCESS_CPUTIME_ID), mainCpu = cpuNanos(CLOCK_THREAD_CPUTIME_ID);
    // The fields are: the whole frame; from the tick's start to the end of the wait; the world's
    // step; up to the show; submit; draw of the windows; and the rest up to now. Then come the
    // ticks, the tick minimum, and process and main-thread CPU time in ms.
    frameTimes_.push_back({std::chrono::duration<float, std::milli>(now - lastFrameEnd_).count(),
                           ms(platform::tickStartMicros(int32_t(pacer.lastTickCount)), clock.waitedMicros),
                           ms(clock.waitedMicros, clock.steppedMicros), ms(clock.steppedMicros, shown),
                           ms(shown, submitted), ms(submitted, drawn), ms(drawn, micros(now)), int16_t(clock.theticks),
                           int16_t(pacer.TickMinimum), float(cpu - lastCpu_) / 1e6f, float(mainCpu - lastMainCpu_) / 1e6f});
    // The first frame is shown in the second, after its wait and the world's steps: what the
    // second draws comes after.
    if (frameTimes_.size() == 1) {
        // Peak memory and total CPU are taken as the first frame is done.
        shownPeak_ = peakResidentMB();
        shownCpu_ = double(cpu) / 1e6;
    } else if (frameTimes_.size() == 2) {
        // The time from launch to the second frame's show stamp: the launch-to-now time minus what
        // followed that stamp.
        shownAfter_ = msSinceLaunch() - ms(shown, micros(now));
    }
    lastFrameEnd_ = now;
    lastCpu_ = cpu;
    lastMainCpu_ = mainCpu;
}

void ScriptedRun::end(long framesRested) {
    if (!timesPath_) return;
    std::ofstream out(*timesPath_);
    out << "# ms late step show draw windows end ticks tickminimum cpu maincpu\n";
    for (const FrameTime& f : frameTimes_)
        out << f.ms << ' ' << f.late << ' ' << f.step << ' ' << f.show << ' ' << f.draw << ' ' << f.windows << ' '
            << f.end << ' ' << f.ticks << ' ' << f.tickMinimum << ' ' << f.cpu << ' ' << f.mainCpu << '\n';
    // std::clock counts from begin, so loading is left out here too.
    out << "# cpu " << double(std::clock() - runCpuStart_) / CLOCKS_PER_SEC << " wall "
        << std::chrono::duration<double>(Clock::now() - runStart_).count() << '\n';
    out << "# rested " << framesRested << '\n';
    out << "# began " << micros(runStart_) << " us on the steady clock\n";
    out << "# shown " << shownAfter_ << " ms after launch, peak " << shownPeak_ << " MB, cpu " << shownCpu_ << " ms\n";
    out << "# peak " << peakResidentMB() << " MB\n";
    // The stream is checked once, after every write, so a single failure is logged once.
    if (!out) platform::logMessage("Cannot write the frame times to " + *timesPath_);
}

int ScriptedRun::exitStatus() const {
    // Through SDL's queue a click is not a person's, and what follows it may fail for that alone.
    if (!script_) return 0;
    // Status 77 comes before any failure, so a failed script that moved the pointer through SDL
    // still ends with 77. Otherwise the status is 1 when an expectation failed or lines were left
    // unplayed.
    if (script_->pointerThroughSdl()) return PlayerScript::kNoXInputStatus;
    return script_->failed() || !script_->finished() ? 1 : 0;
}

}  // namespace pellam
