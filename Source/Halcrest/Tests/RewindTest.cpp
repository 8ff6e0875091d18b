// Lag-compensation scenarios: the rewind history, and shots traced against where their targets stood.
#include "Automation/AutomationTest.h"
#include "HCPlayerCharacter.h"
#include "HCRewindComponent.h"
#include "HCTestWorld.h"
#include "HCWeaponComponent.h"
#include "HCWeaponScenarioActors.h"
#include "World/World.h"

namespace
{
constexpr uint32 RewindTestFlags = EAutomationTestFlags::ApplicationContextMask | EAutomationTestFlags::ProductFilter;

float WorldTime(const FHCTestWorld& TestWorld)
{
    return static_cast<float>(TestWorld.World->GetTimeSeconds());
}

// Gives the shooter a weapon that fires exactly along its aim and does not kick.
void ApplySteadyDefinition(AHCPlayerCharacter* Shooter, FHCWeaponDefinition Definition)
{
    Definition.SpreadBaseDeg = 0.0f;
    Definition.SpreadMaxDeg = 0.0f;
    Definition.RecoilKicks = {FVector2D(0.0, 0.0)};
    Shooter->GetWeapon()->Definition = Definition;
    Shooter->GetWeapon()->ApplyDefinition();
}
}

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
    for (int32 Frame = 0; Frame < 30; ++Frame)
    {
        Player->SetActorLocation(Player->GetActorLocation() + FVector(0, 10, 0), false, nullptr,
                                 ETeleportType::TeleportPhysics);
        TestWorld.Step(1);
    }
    const float Now = WorldTime(TestWorld);

    FVector HalfWay = FVector::ZeroVector;
    TestTrue(TEXT("a sample exists for 0.25 s ago"), Rewind->GetPositionAt(Now - 0.25f, HalfWay));
    TestEqual(TEXT("it interpolates to about half way"), HalfWay.Y - StartY, 150.0, 15.0);

    FVector Start = FVector::ZeroVector;
    TestTrue(TEXT("a sample exists at the start of the move"), Rewind->GetPositionAt(StartTime, Start));
    TestEqual(TEXT("the start position"), Start.Y, StartY, 15.0);

    FVector Unused = FVector::ZeroVector;
    TestFalse(TEXT("nothing older than the window"), Rewind->GetPositionAt(Now - 5.0f, Unused));
    TestFalse(TEXT("no extrapolation far into the future"), Rewind->GetPositionAt(Now + 2.0f, Unused));
    TestWorld.DestroyTestWorld();
    return !HasAnyErrors();
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCRewindShotTest, "Halcrest.Net.RewoundShotHitsWhereTheTargetWas", RewindTestFlags)

bool FHCRewindShotTest::RunTest(const FString&)
{
    FHCShotResult LastResult;
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Shooter = SpawnPlayerAt(TestWorld, FVector(0, 0, 90));
    AHCPlayerCharacter* Target = SpawnPlayerAt(TestWorld, FVector(1000, 0, 90));
    if (!TestNotNull(TEXT("shooter spawned"), Shooter) || !TestNotNull(TEXT("target spawned"), Target))
    {
        return false;
    }
    ApplySteadyDefinition(Shooter, FHCWeaponDefinition());
    UHCWeaponComponent* Weapon = Shooter->GetWeapon();

    TestWorld.Step(20);
    const float Then = WorldTime(TestWorld);
    TestWorld.Step(6);
    Target->SetActorLocation(FVector(1000, 600, 90), false, nullptr, ETeleportType::TeleportPhysics);
    TestWorld.Step(12);
    Weapon->OnShot.AddLambda([&LastResult](const FHCShotResult& Result) { LastResult = Result; });
    const FVector Origin = Shooter->GetPawnViewLocation();
    const FVector Direction(1, 0, 0);

    TestTrue(TEXT("shot without rewind fires"), Weapon->TryServerShot(Origin, Direction, false, nullptr, -1.0f));
    TestTrue(TEXT("without rewind the shot misses the target, which is no longer there"),
             LastResult.HitActor != Target);

    TestWorld.Step(10);
    TestTrue(TEXT("shot with rewind fires"), Weapon->TryServerShot(Origin, Direction, false, nullptr, Then));
    TestTrue(TEXT("with rewind the shot hits the target where it stood"), LastResult.HitActor == Target);
    TestEqual(TEXT("the target is back where it is now afterwards"),
              Target->GetRootComponent()->GetComponentLocation().Y, 600.0, 1.0);

    TestWorld.Step(10);
    TestTrue(TEXT("a shot rewound beyond the history still fires"),
             Weapon->TryServerShot(Origin, Direction, false, nullptr, WorldTime(TestWorld) - 10.0f));
    TestTrue(TEXT("and hits the present position instead"), LastResult.HitActor != Target);
    TestWorld.DestroyTestWorld();
    return !HasAnyErrors();
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCRewoundHeadshotTest, "Halcrest.Net.RewoundHeadshot", RewindTestFlags)

bool FHCRewoundHeadshotTest::RunTest(const FString&)
{
    FHCShotResult LastResult;
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Shooter = SpawnPlayerAt(TestWorld, FVector(0, 0, 90));
    AHCPlayerCharacter* Target = SpawnPlayerAt(TestWorld, FVector(1000, 0, 90));
    if (!TestNotNull(TEXT("shooter spawned"), Shooter) || !TestNotNull(TEXT("target spawned"), Target))
    {
        return false;
    }
    FHCWeaponDefinition Definition;
    Definition.Damage = 24.0f;
    Definition.FalloffStartCm = 100000.0f;
    Definition.FalloffEndCm = 200000.0f;
    Definition.SpreadPerShotDeg = 0.0f;
    ApplySteadyDefinition(Shooter, Definition);
    UHCWeaponComponent* Weapon = Shooter->GetWeapon();

    TestWorld.Step(20);
    const float Then = WorldTime(TestWorld);
    TestWorld.Step(6);
    Target->SetActorLocation(FVector(1000, 0, -10), false, nullptr, ETeleportType::TeleportPhysics);
    TestWorld.Step(12);
    Weapon->OnShot.AddLambda([&LastResult](const FHCShotResult& Result) { LastResult = Result; });

    TestTrue(TEXT("a shot rewound to before the drop fires"),
             Weapon->TryServerShot(FVector(0, 0, 90), FVector(1000, 0, 80).GetSafeNormal(), false, nullptr, Then));
    TestTrue(TEXT("it hits the target where it stood"), LastResult.HitActor == Target);
    TestEqual(TEXT("in the head zone of the old position"), LastResult.BoneName, FName("head"));
    TestEqual(TEXT("for double damage"), LastResult.Damage, 48.0f, 0.0001);
    TestWorld.DestroyTestWorld();
    return !HasAnyErrors();
}
