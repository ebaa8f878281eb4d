/*
 * Adapts an input::DoJoystick to the ControllerInput interface the controller calls. Every call
 * passes straight through except the action ring's two reads, which copy the ring's entry into a
 * GameAction kept inside this link and hand back a pointer to that copy.
 */
#pragma once
// The input object as the controller sees it: the action ring's entries as game actions and the
// four flight-control values of the frame.
#include "game/Neighbours.h"
#include "input/DoJoystick.h"

namespace pellam {

class InputLink : public ControllerInput {
public:
    explicit InputLink(input::DoJoystick& input) : input_(input) {}

    void fromTimerLooper(bool gamePause) override { input_.fromTimerLooper(gamePause); }
    bool haveJoystick() override { return input_.haveJoystick(); }
    void pointerCentred() override { input_.pointerCentred(); }
    void letGoButtonsUp(uint32_t down) override { input_.letGoButtonsUp(down); }
    bool hasFlightControls() override { return true; }
    void createSurfaceInput(float width, float height) override { input_.createSurfaceInput(width, height); }
    double getFinalAilerons() override { return input_.getFinalAilerons(); }
    double getFinalElevator() override { return input_.getFinalElevator(); }
    double getFinalRudder() override { return input_.getFinalRudder(); }
    double getFinalThrottle() override { return input_.getFinalThrottle(); }
    bool getUseJoyThrottle() override { return input_.getUseJoyThrottle(); }
    bool getUseJoyRudder() override { return input_.getUseJoyRudder(); }
    int32_t getPedalBrakes() override { return input_.getPedalBrakes(); }
    // Peeking fills peeked_, never taken_, so a peek between two takes leaves the last taken
    // action intact; each pointer holds only until the next call of the same method.
    const GameAction* checkForNextActionInBuffer() override { return convert(input_.checkForNextActionInBuffer(), peeked_); }
    const GameAction* getNextActionInBuffer() override { return convert(input_.getNextActionInBuffer(), taken_); }
    bool isWindowOpen() override { return input_.isWindowOpen(); }

private:
    // Null in, null out. The brace list fills GameAction in its member order, so that order must
    // stay time, raw key, action, action type.
    static const GameAction* convert(const input::ActionItem1* item, GameAction& into) {
        if (!item) return nullptr;
        into = {item->theTime, item->RawKeyPress, item->theAction, item->actionType};
        return &into;
    }
    // Held by reference: the DoJoystick must outlive this link.
    input::DoJoystick& input_;
    GameAction peeked_, taken_;
};

}  // namespace pellam
