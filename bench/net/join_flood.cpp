// Newcomers asking into a network game through a flood of join requests, on the real clock over
// loopback: a host (accepting as the automatic host does) and a joiner in play, each with its
// frames on a thread of its own, the host's 60 a second or, as the game's while paused, 20. A flood
// from 127.0.0.2 (another machine, as the host sees it) sends join requests of another version,
// each one declined: `senders` sockets each asking every `every` ticks; given `new`, `rate`
// requests a second each from a socket of its own, on 127.0.0.2 to 127.0.0.251 in turn, so that no
// address and port asks twice within minutes (the system picks a port at random among its 28,232:
// one address's come round every 2.8 s on average at 10,000 a second); given `one`, `rate` a second
// each from a socket of its own on 127.0.0.2 alone, an address cycling its ports; given `own`, the
// same on 127.0.0.1, the newcomers' own address (a shared router, a carrier's NAT, or a forger of
// it). Once every sender has asked, newcomers (from 127.0.0.1) ask one after another as the game
// does (every 301 ticks), each given up to 14 s, their ticks out of step with the host's by a
// random phase as between two machines: the time from its start to its acceptance, or "none". Also
// the flood's rate as sent, the datagrams the host received a second, the host data the joiner in
// play applies a second (about 2.9 in a quiet game) and the host's network step per frame.
//   net_join_flood [senders=64] [every=60] [newcomers=4] [frame ticks=1]
//   net_join_flood new|one|own [rate=10000] [newcomers=4] [frame ticks=1]
// Senders 0-40,000 (held by child processes, each under the descriptor limit), every 1-3,600
// ticks, rate at most 100,000 a second, frame ticks 1 (60 frames a second), 3 (paused: 20) up to 15
// (4 frames a second, a host's slowest machine).
//   net_join_flood flood new|one|own RATE PORT [most seconds=300]
// The flood alone, as above, at the game hosting on 127.0.0.1:PORT (game_join_flood.sh's real
// host), until a SIGTERM or SIGINT or the seconds pass; then what it sent.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/net/net_bench_world.h"
#include "net/SetupPackets.h"
#include "platform/UdpSocket.h"

namespace {
using namespace pellam;
using namespace pellam::bench;

constexpr auto kGiven = std::chrono::seconds(14);
constexpr uint32_t kFloodAddress = 0x7F000002;
constexpr uint32_t kFreshAddresses = 250;  // the fresh senders' addresses, from kFloodAddress
constexpr int kSocketsAChild = 9000;   // under a descriptor limit of 10,000, with room to spare
constexpr double kFreshAChild = 20000;  // requests a second from fresh sockets one child sends
constexpr int kPorts = 28232;  // the system's own for sockets opened on port 0

// A child process of the flood: `perSecond` declined join requests, spread over each millisecond,
// from `senders` sockets in turn, or each from a fresh socket when `senders` is 0 (on one address
// `oneAddress` when not 0, else on the next of 250 in turn; the system picks the port). It opens its
// sockets, says so on `result`, floods the port written on `control` until that closes, then
// writes on `result` what it sent.
[[noreturn]] void floodChild(int control, int result, int senders, double perSecond, uint32_t oneAddress) {
    std::vector<platform::UdpSocket> sockets(static_cast<size_t>(std::max(senders, 1)));
    std::string error;
    for (platform::UdpSocket& s : sockets) {
        if (!s.open(0, &error, kFloodAddress)) {
            std::fprintf(stderr, "no sender's socket: %s\n", error.c_str());
            _exit(1);
        }
    }
    long sent = 0;
    uint16_t hostPort = 0;
    if (write(result, &sent, sizeof sent) != sizeof sent || read(control, &hostPort, sizeof hostPort) != sizeof hostPort)
        _exit(1);
    std::array<uint8_t, net::kSendSlotBytes> made{};
    const net::JoinRequest request{2, "Flood", 0, 12, 2, 55};  // version 12: declined
    const size_t length = net::buildJoinRequest(request, net::makePlayerString(request.name), net::SendSlot(made));
    const Clock::time_point start = Clock::now();
    pollfd stop{control, POLLIN, 0};
    while (poll(&stop, 1, 1) == 0) {
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        for (; sent < static_cast<long>(seconds * perSecond); ++sent) {
            platform::UdpSocket& s = sockets[size_t(sent % long(sockets.size()))];
            if (senders == 0)
                s.open(0, &error, oneAddress ? oneAddress : kFloodAddress + uint32_t(sent) % kFreshAddresses);
            s.sendTo({kLoopback, hostPort}, {made.data(), length});
        }
    }
    const bool told = write(result, &sent, sizeof sent) == sizeof sent;
    _exit(told ? 0 : 1);
}

// The flood's child processes, made before any thread starts.
class Flood {
public:
    Flood(int senders, double perSecond, uint32_t oneAddress) {
        const int children = senders > 0 ? (senders + kSocketsAChild - 1) / kSocketsAChild
                                         : std::max(1, int(perSecond / kFreshAChild + 0.999));
        for (int c = 0; c < children && perSecond > 0; ++c) {
            const int share = senders > 0 ? senders / children + (c < senders % children) : 0;
            const double rate = perSecond * (senders > 0 ? double(share) / senders : 1.0 / children);
            int control[2], result[2];
            if (pipe(control) != 0 || pipe(result) != 0) return;
            const pid_t pid = fork();
            if (pid == 0) {
                close(control[1]);
                close(result[0]);
                for (const Child& other : children_) close(other.control), close(other.result);
                floodChild(control[0], result[1], share, rate, oneAddress);
            }
            close(control[0]);
            close(result[1]);
            if (pid > 0) children_.push_back({pid, control[1], result[0]});
        }
        for (const Child& c : children_) {
            long ready = 0;
            ok_ = read(c.result, &ready, sizeof ready) == sizeof ready && ok_;
        }
        ok_ = ok_ && (perSecond <= 0 || !children_.empty());
    }
    bool ok() const { return ok_; }
    void start(uint16_t hostPort) {
        for (const Child& c : children_) ok_ = write(c.control, &hostPort, sizeof hostPort) == sizeof hostPort && ok_;
    }
    // Stops every child; what they sent between them.
    long stop() {
        long total = 0;
        for (Child& c : children_) {
            close(c.control);
            long sent = 0;
            if (read(c.result, &sent, sizeof sent) == sizeof sent) total += sent;
            close(c.result);
            waitpid(c.pid, nullptr, 0);
        }
        children_.clear();
        return total;
    }
    ~Flood() { stop(); }

private:
    struct Child {
        pid_t pid;
        int control, result;
    };
    std::vector<Child> children_;
    bool ok_ = true;
};

// Starts a joiner of the host at `hostPort` with its frames running; false when it cannot start.
bool startJoiner(Machine& m, const char* name, uint16_t hostPort, const std::atomic<bool>& stop, std::thread* frameThread) {
    m.link.setJoinerParticularsName(net::makePlayerString(name), kLoopback, 1, 0);
    if (m.link.startNetworkRoutines(0, net::BSDNetworkSockets::kJoiner, 1) != 0) return false;
    m.link.setCurrentPort(hostPort);
    *frameThread = std::thread(frames, std::ref(m), std::cref(stop));
    return true;
}

// Seconds from its start to its acceptance, or a negative number when none came in kGiven. It
// starts a random while into the host's frame of `hostFrameTicks` ticks, its own ticks as far
// out of step with the host's as that falls within a tick.
double timeToAccept(uint16_t hostPort, int k, int32_t hostFrameTicks, std::mt19937& random) {
    Machine newcomer;
    const auto phase = std::uniform_int_distribution<int64_t>(0, hostFrameTicks * 16667 - 1)(random);
    newcomer.phaseMicros = phase % 16667;
    std::this_thread::sleep_until(Clock::time_point(std::chrono::microseconds(
        platform::tickStartMicros(platform::TickCount() + 1) + phase)));
    std::atomic<bool> stop{false};
    std::thread frameThread;
    const std::string name = "Newcomer" + std::to_string(k);
    const Clock::time_point start = Clock::now();
    if (!startJoiner(newcomer, name.c_str(), hostPort, stop, &frameThread)) return -1.0;
    while (Clock::now() - start < kGiven && !newcomer.accepted)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    stop = true;
    frameThread.join();
    const bool in = newcomer.link.accepted();
    newcomer.link.closeNetworkRoutines();  // its slot freed by its quit
    return in ? took : -1.0;
}

// The address a flood named `mode` cycles its ports on: 127.0.0.2 for "one", the newcomers'
// 127.0.0.1 for "own"; 0 for any other.
uint32_t cyclingAddress(const char* mode) {
    return std::strcmp(mode, "one") == 0 ? kFloodAddress : std::strcmp(mode, "own") == 0 ? kLoopback : 0;
}

const char* floodName(uint32_t oneAddress) {
    return oneAddress == kLoopback ? "the newcomers' own address cycling its ports"
           : oneAddress            ? "one address cycling its ports"
                                   : "new senders";
}

// The flood alone, at a game on 127.0.0.1 (argv: "flood", new|one|own, rate, port, most seconds).
int floodOnly(int argc, char** argv) {
    const uint32_t oneAddress = argc > 2 ? cyclingAddress(argv[2]) : 0;
    const long port = argc > 4 ? std::atol(argv[4]) : 0;
    if ((!oneAddress && (argc < 3 || std::strcmp(argv[2], "new") != 0)) || port < 1 || port > 65535) {
        std::fprintf(stderr, "usage: net_join_flood flood new|one|own RATE PORT [most seconds=300]\n");
        return 2;
    }
    const double perSecond = std::clamp(std::atof(argv[3]), 0.0, 100000.0);
    const int most = std::clamp(argc > 5 ? std::atoi(argv[5]) : 300, 1, 3600);
    // Awaited below, not handled: the children inherit the mask, and their pipes stop them.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    Flood flood(0, perSecond, oneAddress);
    if (!flood.ok()) return 1;
    const Clock::time_point start = Clock::now();
    flood.start(static_cast<uint16_t>(port));
    const timespec limit{most, 0};
    sigtimedwait(&stop, nullptr, &limit);
    const long sent = flood.stop();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("flood from %s: %ld requests in %.1f s, %.0f a second\n", floodName(oneAddress), sent, seconds,
                double(sent) / seconds);
    return 0;
}

int percentile(const std::vector<int>& sorted, double p) {
    return sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, size_t(p * double(sorted.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "flood") == 0) return floodOnly(argc, argv);
    const uint32_t oneAddress = argc > 1 ? cyclingAddress(argv[1]) : 0;
    const bool fresh = oneAddress || (argc > 1 && std::strcmp(argv[1], "new") == 0);
    const int senders = fresh ? 0 : std::clamp(argc > 1 ? std::atoi(argv[1]) : 64, 0, 40000);
    const int every = std::clamp(!fresh && argc > 2 ? std::atoi(argv[2]) : 60, 1, 3600);
    const double perSecond = fresh ? std::clamp(argc > 2 ? std::atof(argv[2]) : 10000.0, 0.0, 100000.0)
                                   : 60.0 * senders / every;
    const int newcomers = std::clamp(argc > 3 ? std::atoi(argv[3]) : 4, 1, 6);
    const int frameTicks = std::clamp(argc > 4 ? std::atoi(argv[4]) : 1, 1, 15);
    Flood flood(senders, perSecond, oneAddress);  // before any thread
    if (!flood.ok()) return 1;
    Machine host;
    host.frameTicks = frameTicks;
    if (!hostDogfight(host)) return 1;
    std::atomic<bool> stop{false};
    std::thread hostFrames(frames, std::ref(host), std::cref(stop));
    Machine player;
    std::thread playerFrames;
    if (!startJoiner(player, "Roy", host.link.localPort(), stop, &playerFrames)) return 1;
    const Clock::time_point waitEnd = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < waitEnd && player.hostData() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (player.hostData() == 0) std::fprintf(stderr, "the joiner in play heard no host data in 10 s\n");

    // The flood under way: each sender has asked, and asked again, before the newcomers start.
    const Clock::time_point floodStart = Clock::now();
    const long receivedBefore = host.link.ring().stored() + host.link.ring().dropped();
    flood.start(host.link.localPort());
    // One address's ports have come round once and half again: each asks again as the flood goes on.
    const int warmUp = oneAddress && perSecond > 0 ? 1000 + int(1500.0 * kPorts / perSecond)
                       : fresh || perSecond == 0  ? 1000
                                                  : 1000 + every * 1000 / 60;
    std::this_thread::sleep_for(std::chrono::milliseconds(warmUp));
    const long heardBefore = player.hostData();
    host.counting = true;
    const Clock::time_point start = Clock::now();
    std::string times;
    int in = 0;
    std::mt19937 random(std::random_device{}());
    for (int k = 1; k <= newcomers; ++k) {
        const double took = timeToAccept(host.link.localPort(), k, frameTicks, random);
        char text[32];
        std::snprintf(text, sizeof text, took < 0 ? " none" : " %.2f s", took);
        times += text;
        in += took >= 0;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double hostData = double(player.hostData() - heardBefore) / seconds;
    const long sent = flood.stop();
    const double floodSeconds = std::chrono::duration<double>(Clock::now() - floodStart).count();
    const long received = host.link.ring().stored() + host.link.ring().dropped() - receivedBefore;
    stop = true;
    for (std::thread* t : {&hostFrames, &playerFrames})
        if (t->joinable()) t->join();
    std::vector<int> steps = host.stepMicros;
    std::sort(steps.begin(), steps.end());
    const std::string who = perSecond == 0 ? "no flood"
                            : fresh       ? floodName(oneAddress)
                                          : std::to_string(senders) + " senders every " + std::to_string(every) + " ticks";
    std::printf("%s, host at %d frames/s: flood %.0f requests/s sent, host received %.0f datagrams/s; %d of %d"
                " newcomers in, times to the accept:%s; the joiner in play applied %.2f host data a second; host's network step"
                " median %d us, 99th percentile %d us, longest %d us\n",
                who.c_str(), 60 / frameTicks, double(sent) / floodSeconds, double(received) / floodSeconds, in,
                newcomers, times.c_str(), hostData, percentile(steps, 0.5), percentile(steps, 0.99),
                steps.empty() ? 0 : steps.back());
    return 0;
}
