// Local player subsystems: the player that holds one.
#include "World/LocalPlayerSubsystem.h"

#include "Object/Casts.h"
#include "World/LocalPlayer.h"

ULocalPlayer* ULocalPlayerSubsystem::GetLocalPlayer() const
{
    return Cast<ULocalPlayer>(GetOuter());
}
