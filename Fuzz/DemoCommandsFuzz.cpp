// The arguments of the effect demos (hc.CodeFx, hc.CodeFxSheet, hc.FxDemo, hc.FxLw) as typed at the console: the
// first byte picks the command, the rest is its argument text. Each input plays two seconds in a world of its own
// with a player; no wave may spawn more copies than the cap, and every picture must land directly in Saved/.
#include "FuzzSupport.h"

#include "Console/ConsoleManager.h"
#include "Core/Paths.h"
#include "HCCodeFxDemos.h"
#include "HCDevCommandSupport.h"
#include "HCFxActor.h"
#include "HCPlayerCharacter.h"
#include "Object/GarbageCollection.h"
#include "Render/Screenshot.h"
#include "World/ActorIterator.h"
#include "World/Engine.h"
#include "World/Ticker.h"
#include "World/World.h"

namespace
{
const char* const DemoCommands[] = {"hc.CodeFx", "hc.CodeFxSheet", "hc.FxDemo", "hc.FxLw"};
constexpr int32 Frames = 8;
constexpr float FrameSeconds = 0.25f;
// A frame may run one wave and one sheet.
constexpr int32 MostNewEffectsPerFrame = MaxCodeFxWaveCopies + 3;

int32 CountEffects(UWorld* World)
{
    int32 Count = 0;
    for (TActorIterator<AHCFxActor> It(World); It; ++It)
    {
        ++Count;
    }
    return Count;
}

void RequirePicturesInSaved()
{
    const FString Saved = FPaths::ProjectSavedDir();
    for (const FScreenshotRequest::FPending& Request : FScreenshotRequest::TakePending())
    {
        FUZZ_REQUIRE(Request.Filename.StartsWith(Saved, ESearchCase::CaseSensitive));
        const FString Name = Request.Filename.Mid(Saved.Len());
        FUZZ_REQUIRE(Name.EndsWith(".png"));
        FUZZ_REQUIRE(IsPlainSavedName(Name.LeftChop(4)));
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size == 0)
    {
        return 0;
    }
    // One command per input: a ';' would start another, which is the console's business, not these demos'.
    FString Arguments = FuzzInputText(Data + 1, Size - 1);
    Arguments.ReplaceInline(";", " ");
    const FString Line = FString(DemoCommands[Data[0] % 4]) + " " + Arguments;

    UWorld* World = GEngine->CreateGameWorldWithOwnInstance(FName("DemoFuzz"));
    World->SetGameMode(FURL());
    World->InitializeActorsForPlay(FURL(), true);
    World->BeginPlay();
    World->SpawnActor<AHCPlayerCharacter>(FVector(0.0, 0.0, 100.0), FRotator::ZeroRotator);

    IConsoleManager::Get().Exec(Line, World);
    for (int32 Frame = 0; Frame < Frames; ++Frame)
    {
        const int32 Before = CountEffects(World);
        World->Tick(LEVELTICK_All, FrameSeconds);
        FTSTicker::GetCoreTicker().Tick(FrameSeconds);
        FUZZ_REQUIRE(CountEffects(World) - Before <= MostNewEffectsPerFrame);
        RequirePicturesInSaved();
    }
    GEngine->DestroyGameWorldWithOwnInstance(World);
    CollectGarbage();
    return 0;
}
