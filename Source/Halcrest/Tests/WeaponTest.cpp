// Weapon scenarios: fire rate, the server's rate limit, reloads, hitscan falloff and range, recoil and projectiles.
#include "Automation/AutomationTest.h"
#include "HCPlayerCharacter.h"
#include "HCScenarioWeapons.h"
#include "HCTestWorld.h"
#include "HCWeaponComponent.h"
#include "HCWeaponScenarioActors.h"
#include "World/Controller.h"

namespace
{
// Arms a player with a definition made for one behaviour and fires either by holding the trigger
// over a number of frames or by calling the server's shot function directly. Trigger tests cover
// timing, reloads and recoil; direct shots give exact control over origin, direction and moment.
// Results come back through the OnShot event, which the tests collect in local variables, so those
// variables are declared before the world and outlive it. Frames are read as 60 a second, and most
// expected numbers follow from that.
constexpr uint32 WeaponTestFlags = EAutomationTestFlags::ApplicationContextMask | EAutomationTestFlags::ProductFilter;

// The "TestRifle" without spread; its recoil kicks stay.
FHCWeaponDefinition MakeTestRifle()
{
    FHCWeaponDefinition Definition;
    Definition.SpreadBaseDeg = 0.0f;
    Definition.SpreadPerShotDeg = 0.0f;
    Definition.SpreadMaxDeg = 0.0f;
    return Definition;
}

// A player at (0, 0, 90) holding Definition, after 5 frames; null when the spawn fails.
AHCPlayerCharacter* SpawnPlayerWithWeapon(FHCTestWorld& TestWorld, const FHCWeaponDefinition& Definition)
{
    AHCPlayerCharacter* Player = SpawnPlayerAt(TestWorld, FVector(0, 0, 90));
    if (Player == nullptr)
    {
        return nullptr;
    }
    // Armed before the frames run, so the steps below already happen with the test's weapon.
    ArmWithDefinition(Player, Definition);
    TestWorld.Step(5);
    return Player;
}

// A player with a weapon, the test wall before it, and what the weapon's shots resolved to.
struct FWallRange
{
    AHCPlayerCharacter* Player = nullptr;
    AActor* Wall = nullptr;
    // Holds just the latest shot; a new one overwrites it.
    FHCShotResult LastResult;
    // Tells a shot that has not resolved yet from one that resolved as a miss.
    int32 Results = 0;
};

// Spawns the player holding Definition (see SpawnPlayerWithWeapon) and the test wall at X 1000, and records the
// weapon's shots into Range. False, after a failed check, when the player or the wall could not be spawned.
bool SetUpWallRange(FAutomationTestBase& Test, FHCTestWorld& TestWorld, const FHCWeaponDefinition& Definition,
                    FWallRange& Range)
{
    Range.Player = SpawnPlayerWithWeapon(TestWorld, Definition);
    Range.Wall = SpawnTestWall(TestWorld, 1000);
    if (!Test.TestNotNull(TEXT("player spawned"), Range.Player) || !Test.TestNotNull(TEXT("wall spawned"), Range.Wall))
    {
        return false;
    }
    // The lambda keeps a reference to Range, so Range must live at the same address as long as the
    // weapon can still report a shot. Callers declare it before the world for that reason.
    Range.Player->GetWeapon()->OnShot.AddLambda(
        [&Range](const FHCShotResult& Result)
        {
            Range.LastResult = Result;
            ++Range.Results;
        });
    return true;
}

// Releases the trigger after the last step and runs no frame afterwards, so the caller sees the
// state at the very end of the burst.
void FireFor(FHCTestWorld& TestWorld, AHCPlayerCharacter* Player, int32 Frames)
{
    Player->SetFiring(true);
    TestWorld.Step(Frames);
    Player->SetFiring(false);
}
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCWeaponFireRateTest, "Halcrest.Weapon.FireRate", WeaponTestFlags)

bool FHCWeaponFireRateTest::RunTest(const FString&)
{
    // Declared before the world because the OnShot lambda refers to it.
    int32 Shots = 0;
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Player = SpawnPlayerWithWeapon(TestWorld, MakeTestRifle());
    if (!TestNotNull(TEXT("player spawned"), Player))
    {
        return false;
    }
    UHCWeaponComponent* Weapon = Player->GetWeapon();
    TestEqual(TEXT("full magazine"), Weapon->GetAmmo(), 30);

    Weapon->OnShot.AddLambda([&Shots](const FHCShotResult&) { ++Shots; });
    FireFor(TestWorld, Player, 60);

    // Sixty frames are one second. One shot more or less is allowed, since the interval need not
    // fall evenly on the frames.
    TestTrue(TEXT("about 10 shots in one second"), Shots >= 9 && Shots <= 11);
    // Holds because at most 11 of the 30 rounds are gone, so no reload comes in between.
    TestEqual(TEXT("ammo matches shots"), Weapon->GetAmmo(), 30 - Shots);
    TestWorld.DestroyTestWorld();
    return !HasAnyErrors();
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCWeaponServerRateLimitTest, "Halcrest.Weapon.ServerRateLimit", WeaponTestFlags)

bool FHCWeaponServerRateLimitTest::RunTest(const FString&)
{
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Player = SpawnPlayerWithWeapon(TestWorld, MakeTestRifle());
    if (!TestNotNull(TEXT("player spawned"), Player))
    {
        return false;
    }
    UHCWeaponComponent* Weapon = Player->GetWeapon();
    const FVector Origin = Player->GetPawnViewLocation();
    const FVector Direction(1, 0, 0);

    // Calls the server's check directly, without the trigger, so both requests arrive with no time
    // between them.
    TestTrue(TEXT("first shot accepted"), Weapon->TryServerShot(Origin, Direction, false, nullptr, -1.0f));
    TestFalse(TEXT("same-instant second shot refused"), Weapon->TryServerShot(Origin, Direction, false, nullptr, -1.0f));
    // 30 - 1 = 29: the refused request costs no round.
    TestEqual(TEXT("only one round spent"), Weapon->GetAmmo(), 29);

    // Seven frames are about 0.117 s, just past the 0.1 s that ten shots a second leave between
    // rounds. Six frames would land right on the limit.
    TestWorld.Step(7);
    TestTrue(TEXT("shot after the interval accepted"), Weapon->TryServerShot(Origin, Direction, false, nullptr, -1.0f));
    TestWorld.DestroyTestWorld();
    return !HasAnyErrors();
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCWeaponReloadTest, "Halcrest.Weapon.Reload", WeaponTestFlags)

bool FHCWeaponReloadTest::RunTest(const FString&)
{
    FHCWeaponDefinition Definition = MakeTestRifle();
    // At about ten shots a second, five rounds are gone in roughly half a second, well within the
    // 60 frames below.
    Definition.MagazineSize = 5;
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Player = SpawnPlayerWithWeapon(TestWorld, Definition);
    if (!TestNotNull(TEXT("player spawned"), Player))
    {
        return false;
    }
    UHCWeaponComponent* Weapon = Player->GetWeapon();

    Player->SetFiring(true);
    TestWorld.Step(60);
    TestEqual(TEXT("magazine empty after one second"), Weapon->GetAmmo(), 0);

    // The trigger is let go and pulled again on an empty magazine, and within two frames this must
    // have started a reload.
    Player->SetFiring(false);
    Player->SetFiring(true);
    TestWorld.Step(2);
    TestTrue(TEXT("auto reload started"), Weapon->IsReloading());

    // With the two frames before, this comes to 62 frames, a little over half of the 2 s reload.
    TestWorld.Step(60);
    TestTrue(TEXT("still reloading after 1 s of 2 s"), Weapon->IsReloading());
    // The rounds arrive together at the end of the reload and not bit by bit.
    TestEqual(TEXT("no ammo while reloading"), Weapon->GetAmmo(), 0);

    // Released before the reload ends, since a held trigger could fire from the new magazine and
    // leave fewer than 5 rounds. The 70 frames bring the total to 132, or 2.2 s.
    Player->SetFiring(false);
    TestWorld.Step(70);
    TestFalse(TEXT("reload finished"), Weapon->IsReloading());
    TestEqual(TEXT("magazine refilled"), Weapon->GetAmmo(), 5);
    TestWorld.DestroyTestWorld();
    return !HasAnyErrors();
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCWeaponHitscanTest, "Halcrest.Weapon.Hitscan", WeaponTestFlags)

bool FHCWeaponHitscanTest::RunTest(const FString&)
{
    FWallRange Range;
    FHCWeaponDefinition Definition = MakeTestRifle();
    Definition.Damage = 30.0f;
    Definition.FalloffStartCm = 500.0f;
    Definition.FalloffEndCm = 1500.0f;
    Definition.MinDamageFraction = 0.5f;
    FHCTestWorld TestWorld = MakeTestWorld();
    if (!SetUpWallRange(*this, TestWorld, Definition, Range))
    {
        return false;
    }
    AActor* Wall = Range.Wall;
    // A reference, so the checks below see each new shot without fetching the result again.
    const FHCShotResult& LastResult = Range.LastResult;
    UHCWeaponComponent* Weapon = Range.Player->GetWeapon();
    const FVector Origin = Range.Player->GetPawnViewLocation();

    TestTrue(TEXT("shot fired"), Weapon->TryServerShot(Origin, FVector(1, 0, 0), false, nullptr, -1.0f));
    // No world step has passed since the call, so a hitscan shot must resolve and report inside
    // it.
    TestTrue(TEXT("hit the wall"), LastResult.bHit);
    TestTrue(TEXT("hit actor is the wall"), LastResult.HitActor == Wall);
    TestEqual(TEXT("distance to the wall face"), LastResult.DistanceCm, 980.0f, 10.0);
    // At 980 cm the shot is (980 - 500) / 1000 = 0.48 of the way through the falloff. With a floor
    // of 0.5 the damage keeps 1 - 0.48 * 0.5 = 0.76 of its value, and 30 * 0.76 = 22.8.
    TestEqual(TEXT("damage after falloff"), LastResult.Damage, 22.8f, 0.6);

    // Ten frames carry the next shot past the rate limit.
    TestWorld.Step(10);
    TestTrue(TEXT("shot at the sky fired"), Weapon->TryServerShot(Origin, FVector(0, 0, 1), false, nullptr, -1.0f));
    // Passes when a miss is reported as well; otherwise the wall hit would still be in LastResult.
    TestFalse(TEXT("sky shot misses"), LastResult.bHit);
    TestTrue(TEXT("no damage on a miss"), LastResult.Damage == 0.0f);

    TestWorld.Step(10);
    // The same shot that hit before now has the wall at X 20000, so distance alone makes it miss.
    Wall->SetActorLocation(FVector(20000, 0, 100));
    TestTrue(TEXT("long shot fired"), Weapon->TryServerShot(Origin, FVector(1, 0, 0), false, nullptr, -1.0f));
    TestFalse(TEXT("out of range misses"), LastResult.bHit);
    TestWorld.DestroyTestWorld();
    return !HasAnyErrors();
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCWeaponRecoilTest, "Halcrest.Weapon.Recoil", WeaponTestFlags)

bool FHCWeaponRecoilTest::RunTest(const FString&)
{
    FHCWeaponDefinition Definition = MakeTestRifle();
    Definition.RecoilKicks = {FVector2D(0.0, 1.0)};
    Definition.RecoilRecoveryDegPerSec = 5.0f;
    // MakeTestRifle sets the spread to 0, so growth and limit are given back here while the base
    // stays 0.
    Definition.SpreadPerShotDeg = 0.3f;
    Definition.SpreadMaxDeg = 3.0f;
    Definition.SpreadRecoveryDegPerSec = 1.0f;
    FHCTestWorld TestWorld = MakeTestWorld();
    AHCPlayerCharacter* Player = SpawnPlayerWithWeapon(TestWorld, Definition);
    if (!TestNotNull(TEXT("player spawned"), Player))
    {
        return false;
    }
    UHCWeaponComponent* Weapon = Player->GetWeapon();
    AController* Controller = Player->GetController();
    // Starting from zero lets the pitch read later be taken as the kick itself.
    Controller->SetControlRotation(FRotator::ZeroRotator);

    FireFor(TestWorld, Player, 31);
    const double BurstPitch = Controller->GetControlRotation().Pitch;
    // Half a second gives about six shots. Six kicks of one degree, less up to 2.5 degrees of
    // recovery at 5 a second, would leave about 3.5, in the middle of the range.
    TestTrue(*FString::Printf("view kicked up during the burst (pitch %f)", BurstPitch),
             BurstPitch > 2.0 && BurstPitch < 5.0);
    const float BurstSpread = Weapon->GetSpreadDeg();
    // With 0.3 degrees a shot, one shot is not enough to pass 0.5 above the base.
    TestTrue(*FString::Printf("spread grew while firing (%f)", BurstSpread),
             BurstSpread > Definition.SpreadBaseDeg + 0.5f);

    // The wait is set by the slower recovery: spread can stand at 3 degrees and loses 1 a second,
    // so it needs up to 3 s of these 4 s. The view needs about 1 s.
    TestWorld.Step(240);
    const double RestPitch = Controller->GetControlRotation().Pitch;
    // Pitch can be given in the range 0 to 360, where a value slightly below zero reads as just
    // under 360.
    TestTrue(TEXT("view recovered toward the start"), RestPitch < 0.5 || RestPitch > 359.5);
    TestEqual(TEXT("spread back at base"), Weapon->GetSpreadDeg(), Definition.SpreadBaseDeg, 0.05);
    TestWorld.DestroyTestWorld();
    return !HasAnyErrors();
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FHCWeaponProjectileTest, "Halcrest.Weapon.Projectile", WeaponTestFlags)

bool FHCWeaponProjectileTest::RunTest(const FString&)
{
    FWallRange Range;
    FHCWeaponDefinition Definition = MakeTestRifle();
    Definition.HitModel = EHCHitModel::Projectile;
    // At 2000 cm/s the shell needs about 0.49 s, or 30 frames, for the roughly 980 cm to the wall.
    Definition.ProjectileSpeedCmPerSec = 2000.0f;
    Definition.Damage = 80.0f;
    FHCTestWorld TestWorld = MakeTestWorld();
    if (!SetUpWallRange(*this, TestWorld, Definition, Range))
    {
        return false;
    }
    const FHCShotResult& LastResult = Range.LastResult;
    // Bound to the counter itself, so the later checks read its current value.
    const int32& Results = Range.Results;
    UHCWeaponComponent* Weapon = Range.Player->GetWeapon();

    TestTrue(TEXT("shot fired"),
             Weapon->TryServerShot(Range.Player->GetPawnViewLocation(), FVector(1, 0, 0), false, nullptr, -1.0f));
    TestEqual(TEXT("not resolved at once: the shell is still travelling"), Results, 0);

    // After 15 frames the shell has covered about 500 cm, half of the way.
    TestWorld.Step(15);
    TestEqual(TEXT("still in flight after 0.25 s"), Results, 0);

    // This makes 45 frames in total, enough for 1500 cm, so the shell must have met the wall.
    TestWorld.Step(30);
    TestTrue(TEXT("resolved after the flight"), Results > 0);
    TestTrue(TEXT("shell hit the wall"), LastResult.bHit && LastResult.HitActor == Range.Wall);
    // The damage must arrive as set above, without loss over the distance flown.
    TestEqual(TEXT("full damage"), LastResult.Damage, 80.0f, 0.01);
    TestWorld.DestroyTestWorld();
    return !HasAnyErrors();
}
