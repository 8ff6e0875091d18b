// A world's net driver: the remote-call transport that a driver installs in its world.
#include "Net/WorldNetDriver.h"

#include "Net/NetDriver.h"
#include "World/World.h"

UNetDriver* GetWorldNetDriver(const UWorld* World)
{
    return World != nullptr ? dynamic_cast<UNetDriver*>(World->GetRemoteCallTransport()) : nullptr;
}
