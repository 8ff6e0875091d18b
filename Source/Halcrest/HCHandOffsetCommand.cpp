// The console command hc.HandOffset: how every character in the world holds its weapon, for tuning the placement
// in the hand by eye. It changes this machine's copies only, remote ones included.
#include "Console/AutoConsole.h"
#include "HCCharacterVisual.h"
#include "HCDevCommandArgs.h"
#include "HCPlayerCharacter.h"
#include "World/ActorIterator.h"
#include "World/World.h"

namespace
{
void RunHandOffsetCommand(const TArray<FString>& Args, UWorld* World)
{
    FTransform Offset;
    if (World == nullptr || !ParseHandOffsetArgs(Args, Offset))
    {
        return;
    }
    for (TActorIterator<AHCPlayerCharacter> It(World); It; ++It)
    {
        if (UHCCharacterVisual* Visual = It->FindComponentByClass<UHCCharacterVisual>())
        {
            Visual->SetHandOffset(Offset);
        }
    }
}

FAutoConsoleCommandWithWorldAndArgs HandOffsetCommand(
    TEXT("hc.HandOffset"), TEXT("hc.HandOffset pitch yaw roll x y z: weapon placement in the hand"),
    FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&RunHandOffsetCommand));
}
