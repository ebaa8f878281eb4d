#pragma once
// The receive ring: the last 38 datagrams that arrived, each with its arrival tick, sender and
// length, beside the newest packet of each type from each peer in the game. The receiver (another
// thread) stores; the game takes packets once per frame. A datagram that no reader could use
// whole is dropped before it takes a slot.
//
// A peer's packets never enter the ring: whatever strangers send, however fast, they cannot
// overwrite or outdate one. Nor do join requests, kept apart by sender, so that no other traffic
// overwrites a newcomer's. The ring holds the rest, none of which the game acts on.
//
// Join requests: the newest of each of up to 128 senders (an address and port), of which no
// address holds more than 8 unread, beside tables of the senders (131,072) and the addresses
// (16,384) that asked lately, and how hard each asks, measured against the game's own pace: a
// joiner asks from one address and port 301 to 303 ticks after his last request at 20 frames a
// second or more, up to a second later on a machine short of a core. A request weighs as the
// heavier of its sender and its address, so one address cycling its ports asks as hard as all of
// them together. Served first, and pushed out last, are the requests of addresses asking no
// faster than the game (a sender asking again 255 ticks or more apart, or a second time 204 or
// more after the first, then first requests); then those of the others by how hard the address
// asks, the hardest last. Within an address asking harder, a sender asking again at the game's
// pace (295 to 363 ticks after his last) comes before the address's other requests: one doing so
// twice running first, then once, the nearer 301 to 303 the sooner. A newcomer behind a flooder's
// address (a shared router, a carrier's NAT, or anyone forging his address) is served at his
// second request, whatever its other ports send, or at his third when his frames are slow (10 a
// second or fewer) under a flood of thousands a second. The game reads 32 a tick, no more
// than 2 of them of one address, and at most 4 ticks' worth a frame (128): below 15 frames a
// second, fewer than 32 a tick.
//
// A sender heard within 600 ticks (a newcomer asks again within 363 ticks of his last request)
// and asking no faster than the game is never forgotten for a sender of an address that
// asks harder, his own address's flood included: once a newcomer is remembered, no flood makes
// his next request look like a first. A sender of an address asking harder gives way to one of an
// address asking no faster, so a flood cycling ports holds only room nobody else wants; it holds
// at most 65,536 of the 131,072 entries, and the 8 that a newcomer's address and port may take are
// all full at most about once in 2,400 times when it cycles the system's 28,232 ports, once in 20
// when it forges all 65,536: he is then remembered at his second request and served at his third.
// A new address takes the place of the lightest of the eight its own may take, so the hardest
// askers stay remembered.
//
// What cannot be told apart without a change to the wire:
// - Ports of one address asking at the game's pace: some 600 of them, 2 a tick (120 requests a
//   second), tie with a newcomer behind that address, and with the 2 a tick the game reads of it
//   he may wait in vain; addresses of their own rank ahead of it. A flood cycling the system's
//   28,232 ports in turn at 4,700 to 5,700 a second asks at the game's pace from every port. One
//   cycling them at random does so twice running by chance some 0.5 times a tick at most, which
//   the 2 a tick absorb.
// - Senders on very many addresses, each asking no faster than a newcomer: any sender asking again
//   255 ticks or more apart, on an address asking no faster, ranks with a newcomer. 128 requests are
//   kept and 32 read a tick: when such senders ask faster than that between them, a newcomer waits
//   his turn among them, and may wait in vain.
// - More addresses than the table holds: an address forgotten looks new, and its new senders fill
//   the senders' table (past some 6,000 new senders a second, a newcomer's first request may find
//   no room). 65,000 addresses each cycling its ports every 2.2 s (30,000 requests a second, each
//   address asking twice as hard as a newcomer) rank with newcomers' first requests: 1 newcomer of
//   4 got in within 14 s; with 30,000 addresses asking every 1.5 s, 3 of 4.
//
// Memory, made once: 270 slots of 536 bytes (141 KB) with the ring; the tables, 16 bytes an entry
// (2 MB of senders, 256 KB of addresses: 2.25 MB), at the first clear(), when the game first hosts
// or joins.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>

#include "net/Packet.h"
#include "platform/UdpSocket.h"

namespace pellam::net {

struct ReceivedPacket {
    int32_t arrival = 0;                  // TickCount when it was stored
    platform::UdpEndpoint from;           // sender; an address of 0 is kept as 4
    uint16_t length = 0;                  // bytes received, at least the header's length
    uint64_t order = 0;                   // the ring's count of datagrams when it came: the larger, the newer
    std::array<uint8_t, kMaxPacketBytes> bytes{};
    std::span<const uint8_t> packet() const { return {bytes.data(), length}; }
};

class ReceiveRing {
public:
    static constexpr int kSlots = 38;
    static constexpr int kPeers = 8;  // host numbering: the host 0, the joiners 1..7
    static constexpr int kRequests = 128;                          // join requests kept, one a sender
    static constexpr int kAddressShare = 8;                        // of them unread, of one address at most
    static constexpr int kSenderSets = 16384, kSenderWays = 8;     // senders remembered: 131,072
    static constexpr int kAddressSets = 2048;                      // addresses remembered: 16,384
    using Peers = std::array<platform::UdpEndpoint, kPeers>;

    ReceiveRing();

    // A peer's datagram replaces the one kept of its type from that peer, read or not; so does
    // anybody else's join request the one kept from that sender. When 128 senders' requests wait
    // unread, or 8 of its address's, a new sender's pushes out the one ranking last of them,
    // unless it ranks as low itself (then it is the one that goes). Anything else goes into the
    // next ring slot, overwriting the one stored 38 datagrams ago. False (nothing stored) when
    // the datagram is not a whole packet.
    bool store(std::span<const uint8_t> datagram, int32_t arrival, platform::UdpEndpoint from);

    // Who the peers are: entry k the address and port of peer k, address 0 for none. A peer whose
    // sender changes forgets what was kept from the last one, and takes over the new sender's
    // unread packets waiting apart from the peers', but for its quits: sent before it was in
    // this game, they told of another.
    void setPeers(const Peers& peers);
    // The newest unread packet of `type` from peer `peer`, copied out and marked read.
    bool takeNewestFrom(int peer, uint8_t type, ReceivedPacket* out);
    // Marks read the packet of `type` kept from peer `peer` if it came no later than `order`.
    void forgetFrom(int peer, uint8_t type, uint64_t order);
    // An unread join request from somebody who is no peer and on no address of `passOver`, copied
    // out and marked read: the first in rank (above), then the one that has waited longest.
    bool takeNewcomersRequest(ReceivedPacket* out, std::span<const uint32_t> passOver = {});
    // Forgets everything: every slot empty, no peers, no sender remembered, the next datagram
    // goes into ring slot 0. The first makes the tables of senders; until then every join
    // request ranks as a first.
    void clear();

    long dropped() const;  // datagrams refused by store() since the last clear
    long stored() const;   // datagrams stored since the last clear, a peer's or not

private:
    struct Slot {
        ReceivedPacket packet;  // its order 0 while the slot has never been used
        bool unread = false;
        // A join request's: the lower, the sooner served and the later pushed out. How hard its
        // address asks, above; its place among that address's requests, below.
        uint32_t rank = 0;
    };
    // A sender of join requests, or an address (port 0) with all its ports. `asks` weighs its
    // earlier requests, each counting 1 when sent and half as much after every 300 ticks, and 1
    // before its first (taken to have asked as the game does): about 1 for a sender asking every
    // 301 ticks, 6.7 for one asking every second.
    struct Sender {
        uint32_t address = 0;  // 0: none
        uint16_t port = 0;
        bool hardAddress = false;  // its address asked harder than the game at its last request
        bool paced = false;        // its last request came at the game's pace after the one before
        int32_t last = 0;  // arrival tick of its last request
        float asks = 0;    // as of `last`
    };
    static_assert(sizeof(Sender) == 16, "the tables' size is stated in bytes");
    struct Tables {
        std::array<Sender, kSenderSets * kSenderWays> senders;
        std::array<Sender, kAddressSets * kSenderWays> addresses;
    };
    static constexpr int kTypes = 13;  // packet types 1..12; 0 is never stored
    using PeerSlots = std::array<std::array<Slot, kTypes>, kPeers>;
    // The peer `from` is, or -1; the join request slot for `from`. Under the lock.
    int peerOf(platform::UdpEndpoint from) const;
    // The request's rank, its sender's and its address's table entries brought up to date.
    uint32_t rankRequest(platform::UdpEndpoint from, int32_t arrival);
    uint32_t place(platform::UdpEndpoint from) const;  // a hash, salted
    // The address's earlier requests' weight, its entry brought up to date or made.
    float addressAsks(uint32_t address, int32_t arrival);
    // The table entry for a sender not in it, or null when every entry is worth more kept.
    static Sender* entryToForget(Sender* set, int32_t arrival, bool hardAddress);
    // The slot for a request of that rank, or null when it is itself the one to go; its address's
    // unread requests take its address's rank.
    Slot* requestSlotFor(platform::UdpEndpoint from, uint32_t rank);
    // Every slot kept, peers' and join requests' and the ring's, in no order.
    template <class Visit>
    void forEachSlot(Visit&& visit);

    mutable std::mutex mutex_;
    std::array<Slot, kSlots> slots_{};
    std::unique_ptr<PeerSlots> peerSlots_;  // made once; a peer's newest of each type
    Peers peers_{};
    std::unique_ptr<std::array<Slot, kRequests>> requests_;  // made once; join requests from no peer
    std::unique_ptr<Tables> tables_;  // made at the first clear()
    uint32_t salt_ = 0;  // mixed into a sender's place in the tables, so a flood cannot aim at one
    int next_ = 0;  // ring slot of the next datagram
    long dropped_ = 0, stored_ = 0;
};

}  // namespace pellam::net
