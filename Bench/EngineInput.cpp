// Input frames per second: the game's mapping context (17 actions, 25 key mappings, 22 bound handlers) read by a
// local player's enhanced player input, with W held and the mouse moving every frame.
#include "Core/CoreGlobals.h"
#include "Input/EnhancedInputComponent.h"
#include "Input/EnhancedInputSubsystem.h"
#include "Input/EnhancedPlayerInput.h"
#include "Input/InputMappingContext.h"
#include "Object/GarbageCollection.h"
#include "World/Engine.h"
#include "World/GameInstance.h"
#include "World/Level.h"
#include "World/LocalPlayer.h"
#include "World/Pawn.h"
#include "World/PlayerController.h"
#include "World/World.h"

#include <benchmark/benchmark.h>

// Measures the cost of one input frame by feeding key and axis events to a player controller and
// processing its input stack. The fixture builds a world with its own game instance, joins a local
// player, a controller and this pawn, then maps the keys and binds every handler to the pawn's one
// counting method. The order matters: the override classes must be in place before the input
// objects are made, and the pawn must be possessed before its input component is bound. The
// benchmark loop then sends events and processes the stack without ticking the world.
class AInputBenchPawn : public APawn
{
    GENERATED_BODY(AInputBenchPawn, APawn)

public:
    AInputBenchPawn() { OverrideInputComponentClass = UEnhancedInputComponent::StaticClass(); }

    int32 Calls = 0;
    void Handle(const FInputActionValue&) { ++Calls; }
};

namespace
{
struct FInputBenchWorld
{
    UWorld* World = nullptr;
    UGameInstance* GameInstance = nullptr;
    ULocalPlayer* Player = nullptr;
    APlayerController* Controller = nullptr;
    AInputBenchPawn* Pawn = nullptr;

    FInputBenchWorld()
    {
        World = GEngine->CreateGameWorldWithOwnInstance(FName("InputBench"));
        GameInstance = World->GetGameInstance();
        World->InitializeActorsForPlay(FURL(), true);
        World->BeginPlay();
        Pawn = World->SpawnActor<AInputBenchPawn>(FVector(0, 0, 90), FRotator::ZeroRotator);
        Controller = World->SpawnActor<APlayerController>(FVector::ZeroVector, FRotator::ZeroRotator);
        // Set before SetPlayer, so that the player input is created as the enhanced class, which
        // is the one that reads mapping contexts.
        Controller->OverridePlayerInputClass = UEnhancedPlayerInput::StaticClass();
        Player = NewObject<ULocalPlayer>(GEngine);
        GameInstance->AddLocalPlayer(Player, INDEX_NONE);
        Controller->SetPlayer(Player);
        Controller->Possess(Pawn);
        // Comes last because it needs the pawn's input component and the local player's subsystem.
        MapTheGameKeys();
    }

    ~FInputBenchWorld()
    {
        // The player leaves while the game instance still exists; the collection afterwards keeps
        // this world's objects out of later measurements.
        GameInstance->RemoveLocalPlayer(Player);
        GEngine->DestroyGameWorldWithOwnInstance(World);
        CollectGarbage();
    }

    // The keys as the game maps them: Move (4), TalentMove (4), InventoryMove (2), Look and fourteen single keys.
    void MapTheGameKeys()
    {
        UInputMappingContext* Context = NewObject<UInputMappingContext>(Pawn, FName("DefaultMapping"));
        const auto Action = [this](const char* Name, EInputActionValueType Type)
        {
            UInputAction* Made = NewObject<UInputAction>(Pawn, FName(Name));
            Made->ValueType = Type;
            return Made;
        };
        using enum EInputActionValueType;
        UInputAction* Move = Action("Move", Axis2D);
        UInputAction* Look = Action("Look", Axis2D);
        UInputAction* TalentMove = Action("TalentMove", Axis2D);
        UInputAction* InventoryMove = Action("InventoryMove", Axis1D);
        // A key reports its value on X. Swizzling moves it to Y and negating flips it, so Up gives
        // (0, 1), Down (0, -1), Right (1, 0) and Left (-1, 0).
        const auto MapTwoAxes = [Context](UInputAction* Target, const FKey& Up, const FKey& Down, const FKey& Right,
                                          const FKey& Left)
        {
            Context->MapKey(Target, Up).Modifiers.Add(NewObject<UInputModifierSwizzleAxis>(Context));
            // Both modifiers are added before the next MapKey call, since a growing mapping list
            // could move the entry this reference points to.
            FEnhancedActionKeyMapping& Back = Context->MapKey(Target, Down);
            Back.Modifiers.Add(NewObject<UInputModifierSwizzleAxis>(Context));
            Back.Modifiers.Add(NewObject<UInputModifierNegate>(Context));
            Context->MapKey(Target, Right);
            Context->MapKey(Target, Left).Modifiers.Add(NewObject<UInputModifierNegate>(Context));
        };
        MapTwoAxes(Move, EKeys::W, EKeys::S, EKeys::D, EKeys::A);
        MapTwoAxes(TalentMove, EKeys::Up, EKeys::Down, EKeys::Right, EKeys::Left);
        // Up and Down also drive TalentMove, so one key feeds two actions. Neither action has a
        // handler; they only add mappings to evaluate.
        Context->MapKey(InventoryMove, EKeys::Up);
        Context->MapKey(InventoryMove, EKeys::Down).Modifiers.Add(NewObject<UInputModifierNegate>(Context));
        Context->MapKey(Look, EKeys::Mouse2D);
        UEnhancedInputComponent* Input = Cast<UEnhancedInputComponent>(Pawn->InputComponent.Get());
        Input->BindAction(Move, ETriggerEvent::Triggered, Pawn, &AInputBenchPawn::Handle);
        Input->BindAction(Look, ETriggerEvent::Triggered, Pawn, &AInputBenchPawn::Handle);
        const FKey Singles[] = {EKeys::SpaceBar, EKeys::LeftShift, EKeys::LeftControl, EKeys::C, EKeys::LeftMouseButton,
                                EKeys::R, EKeys::RightMouseButton, EKeys::Q, EKeys::E, EKeys::F, EKeys::N, EKeys::I,
                                EKeys::Enter, EKeys::BackSpace};
        for (const FKey& Key : Singles)
        {
            UInputAction* Single = Action(*Key.ToString(), Boolean);
            Context->MapKey(Single, Key);
            // Two bindings per key make 28 handlers, and Move and Look bring the total to 30.
            Input->BindAction(Single, ETriggerEvent::Started, Pawn, &AInputBenchPawn::Handle);
            Input->BindAction(Single, ETriggerEvent::Completed, Pawn, &AInputBenchPawn::Handle);
        }
        Player->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>()->AddMappingContext(Context, 0);
    }
};

void BM_InputFrameOfTheGameMapping(benchmark::State& State)
{
    FInputBenchWorld Bench;
    // Pressed once and never released, so W stays down for the whole run.
    Bench.Controller->InputKey(EKeys::W, IE_Pressed, 1.0f, false);
    TArray<UInputComponent*> Stack;
    // Built once outside the timed loop and reused, as no component joins or leaves the stack
    // while it runs.
    Bench.Controller->BuildInputStack(Stack);
    UPlayerInput* Input = Bench.Controller->PlayerInput.Get();
    for (auto _ : State)
    {
        // Axis events are movement for a single frame, so unlike W they are sent again each time.
        Bench.Controller->InputKey(EKeys::MouseX, IE_Axis, 1.0f, false);
        Bench.Controller->InputKey(EKeys::MouseY, IE_Axis, -1.0f, false);
        Input->ProcessInputStack(Stack, 1.0f / 60.0f);
    }
    benchmark::DoNotOptimize(Bench.Pawn->Calls);
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_InputFrameOfTheGameMapping);
}
