#include "net/ReceiveRing.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/TickCount.h"

namespace pellam::net {
namespace {

bool same(platform::UdpEndpoint a, platform::UdpEndpoint b) { return a.address == b.address && a.port == b.port; }

using platform::ticksBetween;

// How hard a sender, or an address, asks, against the game's own pace of one request every 301
// ticks.
constexpr float kHalfLife = 300.0f;  // ticks after which a request weighs half as much
// Earlier requests' weight at most for a sender asking no faster than the game. One asking at the
// game's pace stays near 1; the slack lets its requests come up to 46 ticks early: at or below
// it stays one asking every 255 ticks or more (254.4 at the limit), and one asking a second time
// after 204 or more.
constexpr float kGentle = 1.25f;
constexpr float kMostAsks = 60000.0f;
constexpr int32_t kRemembered = 600;  // ticks: a newcomer's next request comes within 363
// A joiner asks again once more than 300 ticks have passed, in his next frame: 301 to 303 ticks
// after his last request at 20 frames a second or more, up to a second later on a machine short of
// a core; a datagram's delay may bring it a few ticks early. Within an address asking harder than
// the game, a request that many ticks after its sender's last asks again at the game's pace.
constexpr int32_t kPaceFirst = 301, kPaceLast = 303, kPaceEarly = 6, kPaceLate = 60;

// A join request's rank: the lower, the sooner served and the later pushed out. Above, how hard
// its address asks (0: no faster than the game); below, its place among its address's requests.
constexpr uint32_t kPlaceBits = 0xFF;
constexpr uint32_t rankOf(uint32_t address, uint32_t place) { return address << 8 | place; }
// Places within an address asking no faster than the game: a sender asking again, a first.
constexpr uint32_t kAsksAgain = 0, kAsksFirst = 1;
// Within one asking harder: a sender asking at the game's pace twice running (a flood cycling its
// ports at random does so by chance some 0.5 times a tick at most); once, the nearer the pace the
// sooner; then the others.
constexpr uint32_t kPacedTwice = 0, kPacedOnce = 1, kOffPace = kPacedOnce + kPaceLate + 1;

static_assert(1 + static_cast<uint64_t>(kMostAsks * 4.0f) < (uint64_t{1} << 24),
              "an address's rank fits above its place");
static_assert(kOffPace <= kPlaceBits, "a place fits below its address's rank");

// An unread request's rank as its address asks now, its place kept; a place of the other kind (the
// address asked no faster than the game and now asks harder, or the other way) counts as a first's.
uint32_t asItsAddressAsksNow(uint32_t kept, uint32_t rank) {
    const bool wasHard = kept > kPlaceBits, isHard = rank > kPlaceBits;
    return (rank & ~kPlaceBits) | (wasHard == isHard ? kept & kPlaceBits : isHard ? kOffPace : kAsksFirst);
}

// Whether `gap` ticks between a sender's requests are the game's pace, and how far they lie from it.
bool atPace(int32_t gap) { return gap >= kPaceFirst - kPaceEarly && gap <= kPaceLast + kPaceLate; }
uint32_t offPace(int32_t gap) {
    return static_cast<uint32_t>(gap < kPaceFirst ? kPaceFirst - gap : std::max(0, gap - kPaceLast));
}

// Earlier requests' weight as of `arrival`, the request of `last` counted and weighed down.
float weighAgain(float asks, int32_t last, int32_t arrival) {
    const float since = static_cast<float>(std::max(ticksBetween(last, arrival), 0));
    return std::min((asks + 1.0f) * std::exp2(-since / kHalfLife), kMostAsks);
}

}  // namespace

ReceiveRing::ReceiveRing()
    : peerSlots_(std::make_unique<PeerSlots>()),
      requests_(std::make_unique<std::array<Slot, kRequests>>()),
      salt_(std::random_device{}()) {}

int ReceiveRing::peerOf(platform::UdpEndpoint from) const {
    for (int k = 0; k < kPeers; ++k)
        if (peers_[k].address != 0 && same(peers_[k], from)) return k;
    return -1;
}

uint32_t ReceiveRing::place(platform::UdpEndpoint from) const {
    uint32_t h = (from.address * 0x9E3779B1u) ^ (from.port * 0x85EBCA77u) ^ salt_;
    h = (h ^ (h >> 16)) * 0x7FEB352Du;
    h = (h ^ (h >> 15)) * 0x846CA68Bu;
    return h ^ (h >> 16);
}

uint32_t ReceiveRing::rankRequest(platform::UdpEndpoint from, int32_t arrival) {
    if (!tables_) return rankOf(0, kAsksFirst);  // no game started: nothing remembered
    // Weighed by its address and by its address and port alike, the heavier counting: cycling
    // ports, one address asks as hard as all its ports together.
    const float address = addressAsks(from.address, arrival);
    const bool hardAddress = address > kGentle;
    Sender* const set = tables_->senders.data() + static_cast<size_t>(place(from) % kSenderSets) * kSenderWays;
    Sender* entry = std::find_if(set, set + kSenderWays, [&](const Sender& s) {
        return s.address != 0 && s.address == from.address && s.port == from.port;
    });
    float asks = 0;  // a first request's: its address alone weighs
    uint32_t place = kOffPace;  // among its address's requests, when it asks harder
    const bool first = entry == set + kSenderWays;
    if (first) {
        entry = entryToForget(set, arrival, hardAddress);
        if (entry) *entry = {from.address, from.port, hardAddress, false, arrival, 1.0f};
    } else {
        const int32_t gap = ticksBetween(entry->last, arrival);
        const bool paced = atPace(gap);
        if (paced) place = entry->paced ? kPacedTwice : kPacedOnce + offPace(gap);
        asks = entry->asks = weighAgain(entry->asks, entry->last, arrival);
        entry->last = arrival;
        entry->hardAddress = hardAddress;
        entry->paced = paced;
    }
    const float heavier = std::max(asks, address);
    if (heavier <= kGentle) return rankOf(0, first ? kAsksFirst : kAsksAgain);
    // Within an address asking harder, whatever its own ports ask, one asking again at the
    // game's pace comes first: a newcomer behind a flooder's address.
    return rankOf(1 + static_cast<uint32_t>(heavier * 4.0f), place);
}

// An address arriving takes the place of the lightest of its set, by its weight now, so that the
// heaviest askers stay remembered whatever else comes: one forgotten would rank by its ports alone.
float ReceiveRing::addressAsks(uint32_t address, int32_t arrival) {
    Sender* const set =
        tables_->addresses.data() + static_cast<size_t>(place({address, 0}) % kAddressSets) * kSenderWays;
    Sender* lightest = nullptr;
    float lightestNow = 0;
    for (Sender* s = set; s != set + kSenderWays; ++s) {
        if (s->address == address) {
            s->asks = weighAgain(s->asks, s->last, arrival);
            s->last = arrival;
            return s->asks;
        }
        const float now = s->address == 0 ? -1.0f : weighAgain(s->asks, s->last, arrival);
        if (!lightest || now < lightestNow) lightest = s, lightestNow = now;
    }
    *lightest = {address, 0, false, false, arrival, 1.0f};
    return 1.0f;
}

// Worth keeping: a sender heard within 600 ticks that asks no faster than the game (every one
// that has asked once only among them), unless it is of an address asking harder and the one
// arriving is not: a flood cycling its ports holds only room nobody else wants, yet never pushes
// out a newcomer behind its own address. Forgotten first is one long silent, then the hardest
// asker, then one of an address asking harder, the longest unheard; the one arriving is not
// remembered when all are worth more.
ReceiveRing::Sender* ReceiveRing::entryToForget(Sender* set, int32_t arrival, bool hardAddress) {
    Sender* forget = nullptr;
    double forgetFirst = 0;  // the larger, the sooner forgotten
    for (Sender* s = set; s != set + kSenderWays; ++s) {
        if (s->address == 0) return s;
        const int32_t silent = ticksBetween(s->last, arrival);
        double first = 0;
        if (silent > kRemembered) first = 2.0 * kMostAsks + silent;
        else if (s->asks > kGentle) first = kRemembered + s->asks;
        else if (s->hardAddress && !hardAddress) first = silent;
        else continue;
        if (!forget || first > forgetFirst) {
            forget = s;
            forgetFirst = first;
        }
    }
    return forget;
}

ReceiveRing::Slot* ReceiveRing::requestSlotFor(platform::UdpEndpoint from, uint32_t rank) {
    // The sooner pushed out of two unread: the higher rank, else the newer.
    const auto worse = [](const Slot* a, const Slot& b) {
        return !a || b.rank > a->rank || (b.rank == a->rank && b.packet.order > a->packet.order);
    };
    Slot *own = nullptr, *spare = nullptr, *worst = nullptr, *worstOfAddress = nullptr;
    int held = 0;  // unread requests of its address
    for (Slot& slot : *requests_) {
        // Its own, unread if it has one so: one it had read may have been passed over since.
        if (slot.packet.order != 0 && same(slot.packet.from, from) && (!own || slot.unread)) own = &slot;
        if (!slot.unread) {
            if (!spare || slot.packet.order < spare->packet.order) spare = &slot;
            continue;
        }
        if (slot.packet.from.address == from.address) {
            slot.rank = asItsAddressAsksNow(slot.rank, rank);
            ++held;
            if (worse(worstOfAddress, slot)) worstOfAddress = &slot;
        }
        if (worse(worst, slot)) worst = &slot;
    }
    if (own && own->unread) return own;
    if (held >= kAddressShare) return worstOfAddress->rank > rank ? worstOfAddress : nullptr;
    if (own) return own;
    if (spare) return spare;
    return worst->rank > rank ? worst : nullptr;
}

template <class Visit>
void ReceiveRing::forEachSlot(Visit&& visit) {
    for (Slot& slot : slots_) visit(slot);
    for (Slot& slot : *requests_) visit(slot);
    for (std::array<Slot, kTypes>& kept : *peerSlots_)
        for (Slot& slot : kept) visit(slot);
}

bool ReceiveRing::store(std::span<const uint8_t> datagram, int32_t arrival, platform::UdpEndpoint from) {
    const bool whole = packetIsWhole(datagram);
    std::lock_guard lock(mutex_);
    if (!whole) {
        ++dropped_;
        return false;
    }
    if (from.address == 0) from.address = 4;
    const int peer = peerOf(from);
    const uint8_t type = datagram[2];  // 1..12: a whole packet is of a known type
    const bool inRing = peer < 0 && type != kJoinRequestPacket;
    const uint64_t order = static_cast<uint64_t>(++stored_);
    uint32_t rank = 0;
    Slot* kept = &slots_[next_];
    if (peer >= 0) {
        kept = &(*peerSlots_)[peer][type % kTypes];
    } else if (!inRing) {
        rank = rankRequest(from, arrival);
        kept = requestSlotFor(from, rank);
        if (!kept) return true;  // pushed out on arrival, as a ring slot is overwritten
    }
    Slot& slot = *kept;
    slot.packet.arrival = arrival;
    slot.packet.from = from;
    slot.packet.length = static_cast<uint16_t>(datagram.size());
    std::copy(datagram.begin(), datagram.end(), slot.packet.bytes.begin());
    std::fill(slot.packet.bytes.begin() + datagram.size(), slot.packet.bytes.end(), uint8_t{0});
    slot.packet.order = order;
    slot.unread = true;
    slot.rank = rank;
    if (inRing) next_ = (next_ + 1) % kSlots;
    return true;
}

void ReceiveRing::setPeers(const Peers& peers) {
    std::lock_guard lock(mutex_);
    for (int k = 0; k < kPeers; ++k) {
        if (same(peers[k], peers_[k])) continue;
        peers_[k] = peers[k];
        std::array<Slot, kTypes>& kept = (*peerSlots_)[k];
        for (Slot& slot : kept) slot.unread = false;
        if (peers[k].address == 0) continue;
        // What the new peer sent before, the newest of each type kept (its own slots are read now).
        forEachSlot([&](Slot& slot) {
            if (!slot.unread || !same(slot.packet.from, peers[k])) return;
            Slot& into = kept[slot.packet.bytes[2] % kTypes];
            if (&into == &slot) return;  // taken over already
            if (slot.packet.bytes[2] != kQuitPacket && (!into.unread || into.packet.order < slot.packet.order)) into = slot;
            slot.unread = false;
        });
    }
}

bool ReceiveRing::takeNewestFrom(int peer, uint8_t type, ReceivedPacket* out) {
    if (peer < 0 || peer >= kPeers || type == 0 || type >= kTypes) return false;
    std::lock_guard lock(mutex_);
    Slot& slot = (*peerSlots_)[peer][type];
    if (!slot.unread) return false;
    slot.unread = false;
    if (out) *out = slot.packet;
    return true;
}

void ReceiveRing::forgetFrom(int peer, uint8_t type, uint64_t order) {
    if (peer < 0 || peer >= kPeers || type == 0 || type >= kTypes) return;
    std::lock_guard lock(mutex_);
    Slot& slot = (*peerSlots_)[peer][type];
    if (slot.packet.order <= order) slot.unread = false;
}

bool ReceiveRing::takeNewcomersRequest(ReceivedPacket* out, std::span<const uint32_t> passOver) {
    std::lock_guard lock(mutex_);
    Slot* chosen = nullptr;
    for (Slot& slot : *requests_) {
        if (slot.unread && (!chosen || slot.rank < chosen->rank ||
                            (slot.rank == chosen->rank && slot.packet.order < chosen->packet.order)) &&
            std::find(passOver.begin(), passOver.end(), slot.packet.from.address) == passOver.end())
            chosen = &slot;
    }
    if (!chosen) return false;
    chosen->unread = false;
    if (out) *out = chosen->packet;
    return true;
}

void ReceiveRing::clear() {
    std::lock_guard lock(mutex_);
    forEachSlot([](Slot& slot) { slot = Slot{}; });
    peers_ = {};
    if (!tables_) {
        tables_ = std::make_unique<Tables>();  // made zeroed, once: a game that never starts has none
    } else {
        tables_->senders.fill({});
        tables_->addresses.fill({});
    }
    next_ = 0;
    dropped_ = stored_ = 0;
}

long ReceiveRing::stored() const {
    std::lock_guard lock(mutex_);
    return stored_;
}

long ReceiveRing::dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

}  // namespace pellam::net
