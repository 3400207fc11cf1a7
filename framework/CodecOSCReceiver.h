#pragma once

#include "framework/CodecOSC.h"

class MyEffect;

// The remote-control side of the OSC endpoint; its owner is the effect it serves.
class CodecOSCReceiver : public CodecOSC
{
public:
    CodecOSCReceiver() = default;
    ~CodecOSCReceiver() override = default;

    void setOwner (MyEffect* effect) { owner = effect; }
    MyEffect* getOwner() const { return owner; }

protected:
    MyEffect* owner = nullptr;
};
