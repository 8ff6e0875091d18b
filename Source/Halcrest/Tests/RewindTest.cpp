// Lag-compensation scenarios: the rewind history, and shots traced against where their targets stood.
#include "Automation/AutomationTest.h"
#include "HCPlayerCharacter.h"
#include "HCRewindComponent.h"
#include "HCScenarioWeapons.h"
#include "HCTestWorld.h"
#include "HCWeaponComponent.h"
#include "HCWeaponScenarioActors.h"
#include "World/World.h"

namespace
{
// Checks that past positions of a player can be looked up, and that a weapon can trace a shot
// against them. The history scenario moves one player steadily and asks its rewind component for
// positions at chosen times. The shot scenarios use SetUpMovedTarget to leave a target somewhere
// other than where it stood at Then, fire through TryServerShot with or without that time, and
// read the outcome from LastResult, which the weapon's shot event fills in.
constexpr uint32 RewindTestFlags = EAutomationTestFlags::ApplicationContextMask | EAutomationTestFlags::ProductFilter;

// Converts the world's clock to float, the type in which the scenarios keep their times and pass
// them on for rewinding.
float WorldTime(const FHCTestWorld& TestWorld)
{
    return static_cast<float>(TestWorld.World->GetTimeSeconds());
}

// A shooter and a target that has moved since Then, and the last shot the shooter's weapon resolved.
struct FMovedTarget
{
    AHCPlayerCharacter* Shooter = nullptr;
    AHCPlayerCharacter* Target = nullptr;
    // A world time at which the target still stood at its start.
    float Then = 0.0f;
    // Overwritten by each new shot. The scenarios hold a reference to it, so they see the latest
    // result without fetching it again.
    FHCShotResult LastResult;
};

// Spawns the shooter at (0, 0, 90) holding Definition and the target at (1000, 0, 90); after 20 frames notes Then,
// after 6 more teleports the target to MovedTo, and lets 12 more pass before recording the shooter's shots into
// Setup.LastResult. False, after a failed check, when either player could not be spawned.
bool SetUpMovedTarget(FAutomationTestBase& Test, FHCTestWorld& TestWorld, const FHCWeaponDefinition& Definition,
                      const FVector& MovedTo, FMovedTarget& Setup)
{
    Setup.Shooter = SpawnPlayerAt(TestWorld, FVector(0, 0, 90));
    Setup.Target = SpawnPlayerAt(TestWorld, FVector(1000, 0, 90));
    if (!Test.TestNotNull(TEXT("shooter spawned"), Setup.Shooter) ||
        !Test.TestNotNull(TEXT("target spawned"), Setup.Target))
    {
        return false;
    }
    ArmWithDefinition(Setup.Shooter, Definition);

    TestWorld.Step(20);
    Setup.Then = WorldTime(TestWorld);
    // These frames put some history at the old place after Then as well, so a lookup at Then falls
    // between two samples of the same position and not on the edge of the teleport.
    TestWorld.Step(6);
    // Moves without a sweep, so nothing on the way can stop the target short of MovedTo.
    Setup.Target->SetActorLocation(MovedTo, false, nullptr, ETeleportType::TeleportPhysics);
    // The target has now been at its new place for 0.2 s, and Then lies 18 frames or 0.3 s in the
    // past.
    TestWorld.Step(12);
    // The handler keeps a reference to Setup, so Setup must outlive every shot the weapon fires.
    // The callers declare it before their test world for that reason to hold up to the end of the
    // scope.
    Setup.Shooter->GetWeapon()->OnShot.AddLambda([&Setup](const FHCShotResult& Result) { Setup.LastResult = Result; });
    return true;
}
}

// Moves a player at constant speed, so the right position for any past time can be worked out by
// hand.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCRewindHistoryTest, "Halcrest.Net.RewindHistory", RewindTestFlags)

bool FHCRewindHistoryTest::RunTest(const FString&)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Player = SpawnPlayerAt(TestWorld, FVector(0, 0, 90));
    if (!TestNotNull(TEXT("player spawned"), Player))
    {
        return false;
    }
    const UHCRewindComponent* Rewind = Player->FindComponentByClass<UHCRewindComponent>();
    if (!TestNotNull(TEXT("player has a rewind component"), Rewind))
    {
        return false;
    }
    TestWorld.Step(10);

    const float StartTime = WorldTime(TestWorld);
    const double StartY = Player->GetRootComponent()->GetComponentLocation().Y;
    // 30 steps of 10 cm make 300 cm in half a second. Moving by teleport keeps the speed exact,
    // with no acceleration to allow for.
    for (int32 Frame = 0; Frame < 30; ++Frame)
    {
        Player->SetActorLocation(Player->GetActorLocation() + FVector(0, 10, 0), false, nullptr,
                                 ETeleportType::TeleportPhysics);
        TestWorld.Step(1);
    }
    const float Now = WorldTime(TestWorld);

    FVector HalfWay = FVector::ZeroVector;
    // 0.25 s are 15 of the 30 frames, so the player should be found 150 cm along. The tolerance of
    // 15 cm equals one and a half frames of movement.
    TestTrue(TEXT("a sample exists for 0.25 s ago"), Rewind->GetPositionAt(Now - 0.25f, HalfWay));
    TestEqual(TEXT("it interpolates to about half way"), HalfWay.Y - StartY, 150.0, 15.0);

    FVector Start = FVector::ZeroVector;
    TestTrue(TEXT("a sample exists at the start of the move"), Rewind->GetPositionAt(StartTime, Start));
    TestEqual(TEXT("the start position"), Start.Y, StartY, 15.0);

    FVector Unused = FVector::ZeroVector;
    // Times outside the recorded range, on either side, have to be reported as failure and not
    // answered with the nearest sample.
    TestFalse(TEXT("nothing older than the window"), Rewind->GetPositionAt(Now - 5.0f, Unused));
    TestFalse(TEXT("no extrapolation far into the future"), Rewind->GetPositionAt(Now + 2.0f, Unused));
    TestWorld.DestroyTestWorld();
    return !HasAnyErrors();
}

// Fires the same line three times, changing only the rewind time, so any difference in what is hit
// comes from the rewind alone.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCRewindShotTest, "Halcrest.Net.RewoundShotHitsWhereTheTargetWas", RewindTestFlags)

bool FHCRewindShotTest::RunTest(const FString&)
{
    FMovedTarget Setup;
    FHCTestWorld TestWorld = MakeTestWorld();
    if (!SetUpMovedTarget(*this, TestWorld, WithoutSpreadOrKick(FHCWeaponDefinition()), FVector(1000, 600, 90), Setup))
    {
        return false;
    }
    AHCPlayerCharacter* Target = Setup.Target;
    const FHCShotResult& LastResult = Setup.LastResult;
    const float Then = Setup.Then;
    UHCWeaponComponent* Weapon = Setup.Shooter->GetWeapon();
    // The line runs along +X from the shooter's view. It crosses the old place at (1000, 0) and
    // passes the new one, at Y 600, by about 6 m.
    const FVector Origin = Setup.Shooter->GetPawnViewLocation();
    const FVector Direction(1, 0, 0);

    // The negative time asks for no rewind, so the shot is traced against where the target stands
    // now.
    TestTrue(TEXT("shot without rewind fires"), Weapon->TryServerShot(Origin, Direction, false, nullptr, -1.0f));
    TestTrue(TEXT("without rewind the shot misses the target, which is no longer there"),
             LastResult.HitActor != Target);

    // Leaves about 0.17 s between shots, as each of them has to be accepted by the weapon.
    TestWorld.Step(10);
    TestTrue(TEXT("shot with rewind fires"), Weapon->TryServerShot(Origin, Direction, false, nullptr, Then));
    TestTrue(TEXT("with rewind the shot hits the target where it stood"), LastResult.HitActor == Target);
    // Rewinding moves the target only for the trace. If it were not put back, the shot would leave
    // it at Y 0 instead of 600.
    TestEqual(TEXT("the target is back where it is now afterwards"),
              Target->GetRootComponent()->GetComponentLocation().Y, 600.0, 1.0);

    TestWorld.Step(10);
    // Ten seconds back lies outside the history. The shot must still count as fired but fall back
    // to present positions, so it misses just like the first one.
    TestTrue(TEXT("a shot rewound beyond the history still fires"),
             Weapon->TryServerShot(Origin, Direction, false, nullptr, WorldTime(TestWorld) - 10.0f));
    TestTrue(TEXT("and hits the present position instead"), LastResult.HitActor != Target);
    TestWorld.DestroyTestWorld();
    return !HasAnyErrors();
}

// Checks that the hit zone and the damage, not just the hit, come from the target's old position.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCRewoundHeadshotTest, "Halcrest.Net.RewoundHeadshot", RewindTestFlags)

bool FHCRewoundHeadshotTest::RunTest(const FString&)
{
    FMovedTarget Setup;
    // With falloff out of reach, the distance of about 10 m takes nothing off the damage. The
    // expected value is then simply 24 times 2, or 48.
    FHCWeaponDefinition Definition = WithFalloffOutOfReach(MakeSteadyRifle());
    Definition.Damage = 24.0f;
    FHCTestWorld TestWorld = MakeTestWorld();
    // The target is moved 100 cm straight down, so the old and the new position differ only in
    // height.
    if (!SetUpMovedTarget(*this, TestWorld, Definition, FVector(1000, 0, -10), Setup))
    {
        return false;
    }
    AHCPlayerCharacter* Target = Setup.Target;
    const FHCShotResult& LastResult = Setup.LastResult;
    const float Then = Setup.Then;
    UHCWeaponComponent* Weapon = Setup.Shooter->GetWeapon();

    // The second vector is a direction, not a point: it climbs 80 cm over 1000 cm, so the shot
    // reaches the target at about Z 170. That is 80 cm above the old centre at 90, near the top of
    // the body, but 180 cm above the present centre at -10.
    TestTrue(TEXT("a shot rewound to before the drop fires"),
             Weapon->TryServerShot(FVector(0, 0, 90), FVector(1000, 0, 80).GetSafeNormal(), false, nullptr, Then));
    TestTrue(TEXT("it hits the target where it stood"), LastResult.HitActor == Target);
    TestEqual(TEXT("in the head zone of the old position"), LastResult.BoneName, FName("head"));
    TestEqual(TEXT("for double damage"), LastResult.Damage, 48.0f, 0.0001);
    TestWorld.DestroyTestWorld();
    return !HasAnyErrors();
}
