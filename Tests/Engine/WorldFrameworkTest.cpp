// The game framework in a standalone world: possession, local control, the default controller, player
// controllers with their camera and view, AI focus, the pawn's view point and its movement input.
#include "WorldTestFixture.h"

#include "World/AIController.h"
#include "World/CameraActor.h"
#include "World/CameraComponent.h"
#include "World/Controller.h"
#include "World/GameplayStatics.h"
#include "World/Pawn.h"
#include "World/PlayerCameraManager.h"
#include "World/PlayerController.h"

#include <gtest/gtest.h>

using FEvents = std::vector<std::string>;

// Logs the possession callbacks, each after its base call, so that tests can compare their order
// with the controller's entries. Its camera sits 74 cm above the root and takes the control
// rotation.
class AFrameworkPawn : public APawn
{
    GENERATED_BODY(AFrameworkPawn, APawn)

public:
    AFrameworkPawn()
    {
        // The root has to exist before the camera can be attached to it.
        SetRootComponent(CreateDefaultSubobject<USceneComponent>(FName("Root")));
        Camera = CreateDefaultSubobject<UCameraComponent>(FName("Camera"));
        Camera->SetupAttachment(GetRootComponent());
        Camera->SetRelativeLocation(FVector(0, 0, 74));
        Camera->bUsePawnControlRotation = true;
    }
    void PossessedBy(AController* NewController) override
    {
        Super::PossessedBy(NewController);
        FWorldEventLog::Add("PossessedBy");
    }
    void UnPossessed() override
    {
        Super::UnPossessed();
        FWorldEventLog::Add("UnPossessed");
    }
    void PawnClientRestart() override
    {
        Super::PawnClientRestart();
        FWorldEventLog::Add("PawnClientRestart");
    }

    TObjectPtr<UCameraComponent> Camera;
};

// Records what it sees of its pawn before and after the base step, as a game's controller does.
class AFrameworkController : public AController
{
    GENERATED_BODY(AFrameworkController, AController)

protected:
    void OnPossess(APawn* InPawn) override
    {
        // Looks at the pawn before the base call, to show that the link is made by that call and
        // not before it.
        FWorldEventLog::Add(GetPawn() == InPawn ? "OnPossess:already" : "OnPossess:before");
        Super::OnPossess(InPawn);
        // Both directions have to agree: the controller's pawn and the pawn's controller.
        FWorldEventLog::Add(GetPawn() == InPawn && InPawn->GetController() == this ? "OnPossess:after"
                                                                                   : "OnPossess:not possessed");
    }
};

TEST(WorldFramework, PossessionRunsThroughOnPossessSetsTheControlRotationAndOwner)
{
    FWorldTestWorld Test;
    AFrameworkPawn* Pawn = Test.Spawn<AFrameworkPawn>(FVector(100, 0, 90), FRotator(0, 45, 0));
    AFrameworkController* Controller = Test.Spawn<AFrameworkController>();
    EXPECT_EQ(Pawn->GetController(), nullptr) << "spawned pawns are not possessed on their own";

    FWorldEventLog::Clear();
    Controller->Possess(Pawn);
    // PossessedBy falls between the two controller entries, so the pawn is told from within the
    // base OnPossess. No PawnClientRestart appears, as this is not a player controller.
    EXPECT_EQ(FWorldEventLog::Get(), (FEvents{"OnPossess:before", "PossessedBy", "OnPossess:after"}));
    // The control rotation starts from the pawn's own, so taking a pawn over doesn't swing its
    // view.
    EXPECT_TRUE(Controller->GetControlRotation().Equals(FRotator(0, 45, 0), 1e-9));
    EXPECT_EQ(Pawn->GetOwner(), Controller);
    EXPECT_TRUE(Pawn->GetViewRotation().Equals(FRotator(0, 45, 0), 1e-9));

    // A plain controller keeps the rotation as it is set, and does not turn the pawn.
    Controller->SetControlRotation(FRotator(-10, 370, 0));
    Test.Step();
    // Compared exactly, because Equals accepts angles a full turn apart and would not notice a yaw
    // of 370 brought back to 10.
    EXPECT_EQ(Controller->GetControlRotation(), FRotator(-10, 370, 0));
    EXPECT_TRUE(Pawn->GetActorRotation().Equals(FRotator(0, 45, 0), 1e-9));
}

TEST(WorldFramework, PossessingATakenPawnMakesTheOldControllerLetGo)
{
    FWorldTestWorld Test;
    AFrameworkPawn* Pawn = Test.Spawn<AFrameworkPawn>();
    AFrameworkPawn* Other = Test.Spawn<AFrameworkPawn>();
    AController* First = Test.Spawn<AController>();
    AController* Second = Test.Spawn<AController>();
    First->Possess(Pawn);

    FWorldEventLog::Clear();
    // The old controller lets go before the new one takes hold, so the pawn never has two; the log
    // order below checks this.
    Second->Possess(Pawn);
    EXPECT_EQ(FWorldEventLog::Get(), (FEvents{"UnPossessed", "PossessedBy"}));
    EXPECT_EQ(First->GetPawn(), nullptr);
    EXPECT_EQ(Pawn->GetController(), Second);

    // A controller has one pawn at a time: taking Other frees the first pawn and clears its owner
    // as well.
    Second->Possess(Other);
    EXPECT_EQ(Pawn->GetController(), nullptr);
    EXPECT_EQ(Pawn->GetOwner(), nullptr);
}

TEST(WorldFramework, DestroyingEitherSideEndsThePossession)
{
    FWorldTestWorld Test;
    AFrameworkPawn* Pawn = Test.Spawn<AFrameworkPawn>();
    AController* Controller = Test.Spawn<AController>();
    Controller->Possess(Pawn);
    Pawn->Destroy();
    // Checked without a step between, so the link must be cut by Destroy itself and not by a later
    // tick or collection.
    EXPECT_EQ(Controller->GetPawn(), nullptr);

    AFrameworkPawn* Next = Test.Spawn<AFrameworkPawn>();
    Controller->Possess(Next);
    Controller->Destroy();
    EXPECT_EQ(Next->GetController(), nullptr);
    EXPECT_FALSE(Next->IsLocallyControlled());
}

TEST(WorldFramework, LocalControlInAStandaloneWorld)
{
    FWorldTestWorld Test;
    // One pawn for each kind of control, all in the same world, so that only the controller can
    // explain the different answers.
    AFrameworkPawn* ByPlain = Test.Spawn<AFrameworkPawn>();
    AFrameworkPawn* ByAI = Test.Spawn<AFrameworkPawn>();
    AFrameworkPawn* ByPlayerless = Test.Spawn<AFrameworkPawn>();
    AFrameworkPawn* ByPlayer = Test.Spawn<AFrameworkPawn>();
    AFrameworkPawn* Uncontrolled = Test.Spawn<AFrameworkPawn>();
    Test.Spawn<AController>()->Possess(ByPlain);
    Test.Spawn<AAIController>()->Possess(ByAI);
    APlayerController* Playerless = Test.Spawn<APlayerController>();
    Playerless->Possess(ByPlayerless);
    APlayerController* Player = Test.Spawn<APlayerController>();
    // The player is set before possession, which makes this controller local; Playerless skips the
    // step and is otherwise the same.
    Player->SetPlayer(Test.AddLocalPlayer());
    Player->Possess(ByPlayer);

    EXPECT_TRUE(ByPlain->HasAuthority());
    EXPECT_TRUE(ByPlain->IsLocallyControlled());
    EXPECT_TRUE(ByAI->IsLocallyControlled());
    EXPECT_FALSE(ByPlayerless->IsLocallyControlled()) << "a player controller is local through its local player";
    EXPECT_TRUE(ByPlayer->IsLocallyControlled());
    EXPECT_FALSE(Uncontrolled->IsLocallyControlled());
    EXPECT_TRUE(Player->IsLocalPlayerController());
    // The link is made in both directions by the single SetPlayer call.
    EXPECT_EQ(Test.LocalPlayer->PlayerController.Get(), Player);
    EXPECT_EQ(Player->GetLocalPlayer(), Test.LocalPlayer);
    EXPECT_TRUE(ByPlayer->HasLocalNetOwner());
    EXPECT_FALSE(Uncontrolled->HasLocalNetOwner());
}

TEST(WorldFramework, SpawnDefaultControllerPossessesWithTheAIControllerClass)
{
    FWorldTestWorld Test;
    AFrameworkPawn* Pawn = Test.Spawn<AFrameworkPawn>(FVector(10, 20, 90), FRotator(0, 90, 0));
    Pawn->SpawnDefaultController();

    AAIController* Controller = Pawn->GetController<AAIController>();
    // Stops the test here if no AI controller was made, since the next line follows the pointer.
    ASSERT_NE(Controller, nullptr);
    EXPECT_EQ(Controller->GetPawn(), Pawn);
    EXPECT_TRUE(Pawn->IsLocallyControlled());
    Pawn->SpawnDefaultController();
    EXPECT_EQ(Pawn->GetController(), Controller) << "a pawn with a controller keeps it";
}

TEST(WorldFramework, ALocalPlayerControllerHasACameraRestartsThePawnAndLooksThroughIt)
{
    FWorldTestWorld Test;
    AFrameworkPawn* Pawn = Test.Spawn<AFrameworkPawn>(FVector(0, 0, 90));
    APlayerController* Controller = Test.Spawn<APlayerController>();
    ASSERT_NE(Controller->PlayerCameraManager.Get(), nullptr) << "the camera manager is spawned with the controller";
    EXPECT_NE(Controller->GetPlayerState(), nullptr);
    // Comes before Possess so that the controller is already local by then, and the restart of the
    // pawn can follow PossessedBy.
    Controller->SetPlayer(Test.AddLocalPlayer());

    FWorldEventLog::Clear();
    Controller->Possess(Pawn);
    EXPECT_EQ(FWorldEventLog::Get(), (FEvents{"PossessedBy", "PawnClientRestart"}));
    EXPECT_EQ(Controller->GetViewTarget(), Pawn);
    // Index 0 finds this controller, the only one spawned here.
    EXPECT_EQ(UGameplayStatics::GetPlayerController(Test.World, 0), Controller);
    EXPECT_EQ(UGameplayStatics::GetPlayerCameraManager(Test.World, 0), Controller->PlayerCameraManager.Get());

    // Look input turns the view (yaw 2.5, pitch -1.75 per unit), the pawn turns its yaw, and the camera follows.
    Pawn->AddControllerYawInput(4.0f);
    // With 4 units each, yaw becomes 4 * 2.5 = 10 and pitch 4 * -1.75 = -7.
    Pawn->AddControllerPitchInput(4.0f);
    Test.Step();
    EXPECT_TRUE(Controller->GetControlRotation().Equals(FRotator(-7, 10, 0), 1e-4));
    // Equals above takes -7 and 353 as the same angle, so the stored value needs its own check.
    EXPECT_NEAR(Controller->GetControlRotation().Pitch, 353.0, 1e-4) << "kept in [0, 360)";
    // The pitch stays with the view; the pawn's body only turns.
    EXPECT_TRUE(Pawn->GetActorRotation().Equals(FRotator(0, 10, 0), 1e-4));
    const APlayerCameraManager* Camera = Controller->PlayerCameraManager.Get();
    // The pawn's 90 plus the camera's 74 gives 164; turning about the vertical axis doesn't move a
    // camera straight above the root.
    EXPECT_TRUE(Camera->GetCameraLocation().Equals(FVector(0, 0, 164), 1e-6));
    EXPECT_TRUE(Camera->GetCameraRotation().Equals(FRotator(-7, 10, 0), 1e-4));

    // The pitch stops at the limit: -7 + 105 degrees stops at 89.9.
    Pawn->AddControllerPitchInput(-60.0f);
    Test.Step();
    // -60 * -1.75 adds 105, and 98 would be past the limit.
    EXPECT_NEAR(Controller->GetControlRotation().Pitch, 89.9, 1e-4);

    // A camera actor becomes the view at once.
    ACameraActor* Spectator = Test.Spawn<ACameraActor>(FVector(0, -4300, 3300), FRotator(-38, 90, 0));
    // No blend time is given, so one step is enough for the camera to arrive.
    Controller->SetViewTargetWithBlend(Spectator);
    Test.Step();
    EXPECT_TRUE(Camera->GetCameraLocation().Equals(FVector(0, -4300, 3300), 1e-6));
}

TEST(WorldFramework, AnAIControllerTurnsAtOnceTowardItsFocusByPriority)
{
    FWorldTestWorld Test;
    AFrameworkPawn* Bot = Test.Spawn<AFrameworkPawn>(FVector(0, 0, 100));
    // Puts the eyes at Z 100 + 74 = 174, level with Enemy and with the focal point used below, so
    // those cases have a pitch of zero and test the yaw alone.
    Bot->BaseEyeHeight = 74.0f;
    AAIController* Controller = Test.Spawn<AAIController>();
    Controller->Possess(Bot);
    AFrameworkPawn* Enemy = Test.Spawn<AFrameworkPawn>(FVector(1000, 1000, 174));
    AActor* Boss = Test.Spawn<AFrameworkPawn>(FVector(-1000, 0, 900));
    AActor* Marker = Test.World->SpawnActor<AActor>();
    // A plain actor has no root of its own, and without one it has no location to set.
    Marker->SetRootComponent(NewObject<USceneComponent>(Marker, FName("Root")));
    Marker->GetRootComponent()->RegisterComponent();
    Marker->SetActorLocation(FVector(0, -500, 1000));

    struct FCase
    {
        const char* What;
        // Each step changes the controller left by the case before, so the order of the table
        // matters.
        std::function<void()> Arrange;
        FRotator Expected;
    };
    // Enemy at (1000, 1000) gives yaw 45, and a lower-priority point at (0, 500) can't change
    // that. Once Enemy is destroyed that point takes over, giving 90. Marker at (0, -500) gives
    // 270 and is 826 cm above the eyes, yet the pitch stays zero because it isn't a pawn. With
    // both priorities cleared, the bot stays at 270.
    const FCase Cases[] = {
        {"a pawn keeps the pitch", [&] { Controller->SetFocus(Enemy); }, FRotator(0, 45, 0)},
        {"gameplay beats move", [&] { Controller->SetFocalPoint(FVector(0, 500, 174), EAIFocusPriority::Move); },
         FRotator(0, 45, 0)},
        {"a gone focus falls back", [&] { Enemy->Destroy(); }, FRotator(0, 90, 0)},
        {"a non-pawn has no pitch", [&] { Controller->SetFocus(Marker, EAIFocusPriority::Gameplay); },
         FRotator(0, 270, 0)},
        {"no focus takes the pawn's rotation",
         [&] {
             Controller->ClearFocus(EAIFocusPriority::Gameplay);
             Controller->ClearFocus(EAIFocusPriority::Move);
         },
         FRotator(0, 270, 0)},
    };
    for (const FCase& Case : Cases)
    {
        Case.Arrange();
        Test.Step();
        EXPECT_TRUE(Controller->GetControlRotation().Equals(Case.Expected, 1e-6))
            << Case.What << ": " << *Controller->GetControlRotation().ToString();
        // Only the yaw is passed on to the bot.
        EXPECT_TRUE(Bot->GetActorRotation().Equals(FRotator(0, Case.Expected.Yaw, 0), 1e-6)) << Case.What;
    }

    // Focused on a pawn the pitch is kept: the boss is a pawn here, 800 cm above the bot's eyes at 1000 cm.
    Controller->SetFocus(Boss);
    Test.Step();
    // Boss is at Z 900 and the eyes at 174, so the rise is 726 over a distance of 1000, about 36
    // degrees. The variable is a plain AActor pointer, so it is the object's real type that keeps
    // the pitch.
    EXPECT_NEAR(Controller->GetControlRotation().Pitch, FMath::RadiansToDegrees(FMath::Atan2(726.0, 1000.0)), 1e-6);
}

TEST(WorldFramework, APawnLooksFromItsEyesAndGathersMovementInputUntilConsumed)
{
    FWorldTestWorld Test;
    AFrameworkPawn* Pawn = Test.Spawn<AFrameworkPawn>(FVector(10, 20, 30), FRotator(0, 30, 0));
    EXPECT_EQ(Pawn->BaseEyeHeight, 64.0f);
    // The default eye height of 64 is added to the pawn's Z of 30.
    EXPECT_EQ(Pawn->GetPawnViewLocation(), FVector(10, 20, 94));
    EXPECT_TRUE(Pawn->GetViewRotation().Equals(FRotator(0, 30, 0), 1e-9));

    Pawn->AddMovementInput(FVector(1, 0, 0), 1.0f);
    Pawn->AddMovementInput(FVector(0, 1, 0), 0.5f);
    Pawn->AddMovementInput(FVector(0, 0, 1), 0.0f);
    // Inputs add up, each direction times its scale; a scale of zero adds nothing.
    EXPECT_EQ(Pawn->GetPendingMovementInputVector(), FVector(1, 0.5, 0));
    // Consuming hands over the sum and empties it, so one frame's input can't be used twice; the
    // sum stays readable as the last input.
    EXPECT_EQ(Pawn->ConsumeMovementInputVector(), FVector(1, 0.5, 0));
    EXPECT_EQ(Pawn->GetPendingMovementInputVector(), FVector::ZeroVector);
    EXPECT_EQ(Pawn->GetLastMovementInputVector(), FVector(1, 0.5, 0));
}

TEST(WorldFramework, LocalPlayersJoinOnceAndTheirControllerLeavesWithThem)
{
    FWorldTestWorld Test;
    ULocalPlayer* First = NewObject<ULocalPlayer>(GEngine);
    ULocalPlayer* Second = NewObject<ULocalPlayer>(GEngine);
    // The second argument is the device and the result is the player's index, or INDEX_NONE when
    // refused.
    EXPECT_EQ(Test.GameInstance->AddLocalPlayer(First, 0), 0);
    EXPECT_EQ(Test.GameInstance->AddLocalPlayer(First, 1), INDEX_NONE) << "already added";
    EXPECT_EQ(Test.GameInstance->AddLocalPlayer(Second, 0), INDEX_NONE) << "device 0 has a player";
    EXPECT_EQ(Test.GameInstance->AddLocalPlayer(nullptr, 2), INDEX_NONE);
    // INDEX_NONE as the device doesn't clash with device 0. The index 1 also shows that the
    // refused calls left no entries behind.
    EXPECT_EQ(Test.GameInstance->AddLocalPlayer(Second, INDEX_NONE), 1);
    EXPECT_EQ(First->GetWorld(), Test.World);

    APlayerController* Controller = Test.Spawn<APlayerController>();
    AFrameworkPawn* Pawn = Test.Spawn<AFrameworkPawn>();
    Controller->SetPlayer(First);
    Controller->Possess(Pawn);
    // Removing the player is expected to destroy both, so they are watched through weak pointers.
    const TWeakObjectPtr<APlayerController> WeakController(Controller);
    const TWeakObjectPtr<AFrameworkPawn> WeakPawn(Pawn);

    EXPECT_TRUE(Test.GameInstance->RemoveLocalPlayer(First));
    // A second removal is refused and must not touch Second, as the count below confirms.
    EXPECT_FALSE(Test.GameInstance->RemoveLocalPlayer(First));
    EXPECT_FALSE(WeakController.IsValid());
    // The pawn goes along with its controller, unlike when a controller is destroyed directly, as
    // in DestroyingEitherSideEndsThePossession.
    EXPECT_FALSE(WeakPawn.IsValid());
    EXPECT_EQ(Test.GameInstance->GetNumLocalPlayers(), 1);
    // Second never had a controller, and removal must work without one.
    EXPECT_TRUE(Test.GameInstance->RemoveLocalPlayer(Second));
}
