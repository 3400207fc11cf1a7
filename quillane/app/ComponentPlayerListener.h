#pragma once

namespace olv
{
// What the player strip tells its owner besides its command texts: the play mode
// the user picked and the speed slider's position.
class myComponentPlayerListener
{
public:
    virtual ~myComponentPlayerListener() = default;
    // 0 normal, 1 variable speed.
    virtual void newMode (int mode) = 0;
    // The speed slider's position, 0..1.
    virtual void newVariableSpeed (float value) = 0;
};

// The player's side: one listener, not owned.
class myComponentPlayerBroadcaster
{
public:
    virtual ~myComponentPlayerBroadcaster() = default;
    void setPlayerListener (myComponentPlayerListener* l) { playerListener = l; }
    myComponentPlayerListener* getPlayerListener() const { return playerListener; }

protected:
    myComponentPlayerListener* playerListener = nullptr;
};
} // namespace olv
