#pragma once
// What the player has heard of the faults the game meets on its own, which it would meet again at
// each mission start, scan or announcement: each is told the first time this run. The player's own
// actions are told each time and never come here. The controller owns the one record; the view
// asks it through ControllerServices::firstTelling, the controller's parts through tellPlayerOnce
// or a scope of their own.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace pellam {

class ToldOnce {
public:
    // How long a telling holds: the run, or while the state it tells of lasts.
    enum class Scope {
        run,
        joinerStart,       // a joiner's start: until a start that is not a joiner's
        gamesListRefusal,  // the games list refuses the game, or does not answer: until it lists it
    };

    // True the first time `key` is asked in `scope` (since the scope was last forgotten): the
    // player is to be told, and it counts as told from now on.
    bool first(const std::string& key, Scope scope = Scope::run) {
        const std::pair<Scope, std::string> telling{scope, key};
        if (std::find(told_.begin(), told_.end(), telling) != told_.end()) return false;
        told_.push_back(telling);
        return true;
    }
    // The state the scope tells of has ended: met again, it is told again.
    void forget(Scope scope) {
        std::erase_if(told_, [scope](const auto& telling) { return telling.first == scope; });
    }

private:
    std::vector<std::pair<Scope, std::string>> told_;  // a few dozen at most
};

}  // namespace pellam
