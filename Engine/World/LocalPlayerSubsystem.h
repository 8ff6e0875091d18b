// ULocalPlayerSubsystem: a service that lives once per local player (ULocalPlayer::GetSubsystem).
#pragma once

#include "Object/Object.h"

class ULocalPlayer;

// Made on first request with its local player as outer, and kept as long as that player.
class ULocalPlayerSubsystem : public UObject
{
    GENERATED_BODY(ULocalPlayerSubsystem, UObject)

public:
    ULocalPlayer* GetLocalPlayer() const;
};
