// The ability component: class files good and bad, uses that cannot act, the effect kinds' team rules, timed
// effects that always end, the blink's stop before a wall, and a client that knows its class without a kit.
#include "AbilityTestFixture.h"
#include "HCAttributeSet.h"
#include "HCTestWorld.h"
#include "HCWeaponComponent.h"
#include "Physics/BoxComponent.h"
#include "World/ActorSpawnParameters.h"
#include "World/Replication.h"
#include "World/World.h"

namespace
{
// Writes small class files into a test project, spawns players whose ability component loads them,
// and checks what each use does to charges, resource, health, shield, resist and weapon damage.
// The files must be written before the player is spawned, since the default class is loaded during
// the spawn. Uses go through TryUseAbility by slot, which counts from 0 in file order and is not
// the ability's id. Effects that last or act later need TestWorld.Step to run their timers.
const std::string HealAbility =
    R"({"id": 1, "name": "Heal", "cooldown_s": 1, "cost": 10, "max_charges": 2,
        "effect": {"kind": "heal_area", "radius_cm": 600, "heal": 50}})";

float ResistOf(const AHCPlayerCharacter* Player)
{
    return Player->GetVitals()->GetAttributes()->GetDamageResist();
}
}

class FAbilityComponentTest : public FAbilityTestWorld
{
};

TEST_F(FAbilityComponentTest, LoadsGoodClassFilesAndRefusesTheRestKeepingTheLoadedClass)
{
    // Builds a second ability by swapping the character at index 7 of HealAbility, the digit of
    // its id, for a 2. A change to the start of that string would break this, and a repeated id
    // would make the class invalid.
    WriteDefaultClass(HealAbility + "," + HealAbility.substr(0, 7) + "2" + HealAbility.substr(8));
    Project.Write("classes/plain.json", R"({"abilities": [{"id": 4, "effect": {"kind": "dash"}}]})");
    Project.Write("classes/mixed.json", R"({"abilities": [5, "x", null, {"id": 7, "name": "Kept"}]})");
    Project.Write("classes/broken.json", R"({"abilities": [)");
    Project.Write("classes/list.json", R"([1, 2])");
    Project.Write("classes/twins.json", R"({"abilities": [{"id": 1}, {"id": 1}]})");
    Project.Write("classes/costly.json", R"({"resource": {"max": 20}, "abilities": [{"id": 1, "cost": 30}]})");
    Project.Write("classes/huge.json", R"({"abilities": [{"id": 1e30, "max_charges": -4}]})");
    UHCAbilityComponent* Kit = SpawnPlayer()->GetAbilities();
    ASSERT_EQ(Kit->GetAbilityCount(), 2);

    const struct
    {
        const char* ClassName;
        bool bLoads;
        int32 AbilityCount; // after the call
        const char* Line;   // the warning or error it logs, or null
    } Cases[] = {
        {"plain", true, 1, nullptr},
        {"mixed", true, 1, nullptr},
        {"missing", false, 1, "HC_ABILITY cannot load class missing"},
        {"broken", false, 1, "HC_ABILITY cannot load class broken"},
        {"list", false, 1, "HC_ABILITY cannot load class list"},
        {"twins", false, 1, "HC_ABILITY invalid class twins: duplicate ability id 1"},
        {"costly", false, 1, "HC_ABILITY invalid class costly: cost above resource max: ability 1"},
        {"huge", false, 1, "HC_ABILITY invalid class huge: zero charges: ability 2147483647"},
        {"../classes/plain", false, 1,
         "HC_ABILITY refused class name ../classes/plain: only letters, digits and _ may name a class"},
        {"bulwark", true, 2, nullptr},
    };
    // The cases share one component and depend on their order. Each refused file must leave the
    // one ability of "mixed" in place, so the count stays at 1 until "bulwark" loads two again.
    for (const auto& Case : Cases)
    {
        FWarningAndErrorCapture Log;
        EXPECT_EQ(Kit->LoadClassData(FName(Case.ClassName)), Case.bLoads) << Case.ClassName;
        EXPECT_EQ(Kit->GetAbilityCount(), Case.AbilityCount) << Case.ClassName;
        EXPECT_EQ(Log.Lines.size(), Case.Line != nullptr ? 1u : 0u) << Case.ClassName;
        if (Case.Line != nullptr && !Log.Lines.empty())
        {
            EXPECT_EQ(Log.Lines.front().Text, Case.Line);
        }
    }
    // The failed loads in between must not leave their own names here.
    EXPECT_EQ(Kit->ClassId, FName("bulwark"));
}

TEST_F(FAbilityComponentTest, AClassWithoutAResourceObjectHasTheDefaultPoolAndSlotsOutsideItAreEmpty)
{
    Project.Write("classes/bulwark.json", R"({"abilities": [{"id": 1, "name": "Only", "effect": {"icon": "I"}}]})");
    UHCAbilityComponent* Kit = SpawnPlayer()->GetAbilities();
    EXPECT_FLOAT_EQ(Kit->GetResourceMax(), 100.0f);
    // A second of frames shows that a full pool does not grow past its maximum.
    TestWorld.Step(60);
    EXPECT_FLOAT_EQ(Kit->GetResource(), 100.0f);
    EXPECT_EQ(Kit->GetAbilityIcon(0), FString("I"));
    // One slot below the range, the first one past the single ability, and one far past it.
    for (const int32 Slot : {-1, 1, 5})
    {
        EXPECT_EQ(Kit->GetAbilityName(Slot), FString()) << Slot;
        EXPECT_EQ(Kit->GetAbilityIcon(Slot), FString()) << Slot;
        EXPECT_EQ(Kit->GetCharges(Slot), 0) << Slot;
        EXPECT_FLOAT_EQ(Kit->GetAbilityCost(Slot), 0.0f) << Slot;
        EXPECT_FALSE(Kit->TryUseAbility(Slot)) << Slot;
    }
}

TEST_F(FAbilityComponentTest, AUseWhoseEffectCannotActSpendsNothingAndFails)
{
    // Slots 0 to 2 cannot act: no effect at all, a kind that is not known, and an effect without a
    // kind. Slot 3 is a real kind in mixed case.
    WriteDefaultClass(R"({"id": 1, "cost": 10, "max_charges": 1},
                         {"id": 2, "cost": 10, "max_charges": 1, "effect": {"kind": "teleport"}},
                         {"id": 3, "cost": 10, "max_charges": 1, "effect": {"fx": "none"}},
                         {"id": 4, "cost": 10, "max_charges": 1, "effect": {"kind": "Heal_Area"}})");
    UHCAbilityComponent* Kit = SpawnPlayer()->GetAbilities();
    for (const int32 Slot : {0, 1, 2})
    {
        EXPECT_FALSE(Kit->TryUseAbility(Slot)) << Slot;
        EXPECT_EQ(Kit->GetCharges(Slot), 1) << Slot;
        EXPECT_FLOAT_EQ(Kit->GetResource(), 100.0f) << Slot;
    }
    EXPECT_TRUE(Kit->TryUseAbility(3)) << "kinds ignore letter case";
    // The 100 of the default pool less the cost of 10. No frame runs between the use and this
    // check, so time cannot have changed the sum.
    EXPECT_FLOAT_EQ(Kit->GetResource(), 90.0f);
}

TEST_F(FAbilityComponentTest, PulsesHelpTheUsersTeamAndHitsHurtEveryOtherTeam)
{
    WriteDefaultClass(HealAbility + R"(,
        {"id": 2, "cooldown_s": 1, "effect": {"kind": "shield_area", "radius_cm": 600, "shield": 40}},
        {"id": 3, "cooldown_s": 1, "effect": {"kind": "dash", "damage": 30}},
        {"id": 4, "cooldown_s": 1, "effect": {"kind": "blast_area", "delay_s": 0, "damage": 30}})");
    enum class EChange
    {
        Healed,
        Shielded,
        Hurt,
        Untouched,
    };
    const struct
    {
        int32 Slot;
        int32 UserTeam;
        int32 TargetTeam;
        EChange Expected;
    } Cases[] = {
        {0, 1, 1, EChange::Healed},    {0, 0, 0, EChange::Healed},    {0, 1, 0, EChange::Untouched},
        {0, 2, 1, EChange::Untouched}, {1, 1, 1, EChange::Shielded},  {1, 0, 0, EChange::Shielded},
        {1, 1, 2, EChange::Untouched}, {2, 1, 0, EChange::Hurt},      {2, 1, 2, EChange::Hurt},
        {2, 1, 1, EChange::Untouched}, {2, 0, 0, EChange::Untouched}, {3, 1, 0, EChange::Hurt},
        {3, 2, 1, EChange::Hurt},      {3, 1, 1, EChange::Untouched},
    };
    // Each case on a patch of floor of its own, far from the others' pulses and blasts.
    double PatchY = 0.0;
    for (const auto& Case : Cases)
    {
        PatchY += 5000.0;
        AHCPlayerCharacter* User = SpawnPlayer(Case.UserTeam, FVector(0.0, PatchY, 120.0));
        AHCDummyTarget* Target = SpawnDummy(FVector(260.0, PatchY, 95.0), Case.TargetTeam);
        UHCVitalsComponent* Vitals = Target->GetVitals();
        // Takes off enough for a heal and a shield pulse both to show as a rise. Hits are read
        // from health alone, so the shield must not be left able to soak up the 30 damage.
        Vitals->ApplyDamage(120.0f, nullptr);
        const float Health = Vitals->GetHealth();
        const float Shield = Vitals->GetShield();

        ASSERT_TRUE(User->GetAbilities()->TryUseAbility(Case.Slot)) << Case.Slot;
        TestWorld.Step(10);
        // The first change that matches decides the result, and the values to compare with were
        // taken after the opening damage.
        const EChange Seen = Vitals->GetHealth() > Health   ? EChange::Healed
                             : Vitals->GetShield() > Shield ? EChange::Shielded
                             : Vitals->GetHealth() < Health ? EChange::Hurt
                                                            : EChange::Untouched;
        EXPECT_EQ(Seen, Case.Expected) << "slot " << Case.Slot << ", user team " << Case.UserTeam
                                       << ", target team " << Case.TargetTeam;
    }
}

TEST_F(FAbilityComponentTest, AShieldPulsePassesOverTheDeadAndStopsAtTheMaximum)
{
    WriteDefaultClass(R"({"id": 1, "cooldown_s": 1, "max_charges": 2,
                          "effect": {"kind": "shield_area", "radius_cm": 600, "shield": 400}})");
    UHCAbilityComponent* Kit = SpawnPlayer()->GetAbilities();
    AHCDummyTarget* Living = SpawnDummy(FVector(200.0, 200.0, 95.0), 1);
    AHCDummyTarget* Dead = SpawnDummy(FVector(200.0, -200.0, 95.0), 1);
    Living->GetVitals()->ApplyDamage(30.0f, nullptr);
    // Far more than the dummy can take, so it is dead with no shield left when the pulse comes.
    Dead->GetVitals()->ApplyDamage(1000.0f, nullptr);
    ASSERT_TRUE(Dead->GetVitals()->IsDead());

    ASSERT_TRUE(Kit->TryUseAbility(0));
    // The pulse gives 400, but the shield is cut off at its maximum. Both targets are read
    // straight after the use, as the pulse needs no frame to act.
    EXPECT_FLOAT_EQ(Living->GetVitals()->GetShield(), Living->GetVitals()->GetAttributes()->GetMaxShield());
    EXPECT_FLOAT_EQ(Dead->GetVitals()->GetShield(), 0.0f);
}

TEST_F(FAbilityComponentTest, AResistUsedAsItsRestoreFallsDueKeepsTheFirstSavedResist)
{
    WriteDefaultClass(R"({"id": 1, "cooldown_s": 5, "max_charges": 2,
                          "effect": {"kind": "resist", "resist": 0.6, "duration_s": 0.99}})");
    AHCPlayerCharacter* Player = SpawnPlayer();
    UHCAbilityComponent* Kit = Player->GetAbilities();
    const float Base = ResistOf(Player);

    // Set first, so it fires in the same frame as the restore and before it. The duration ends between two
    // frames, so in that frame the end time has passed while the restore has not run yet.
    FTimerHandle SecondUse;
    // Frame 59 ends at about 0.983 s and frame 60 at 1.0 s, so both this timer and the restore
    // come due in frame 60. Equal due times fire in the order they were set, which is why this
    // must come before the first use.
    TestWorld.World->GetTimerManager().SetTimer(
        SecondUse, Kit, [Kit]() { Kit->TryUseAbility(0); }, 0.99f, false);
    ASSERT_TRUE(Kit->TryUseAbility(0));
    TestWorld.Step(61);
    // The cooldown of 5 s is longer than the whole test, so no charge can come back and 0 means
    // both were spent.
    EXPECT_EQ(Kit->GetCharges(0), 0) << "the second use happened";
    EXPECT_FLOAT_EQ(ResistOf(Player), 0.6f);
    // The second use, at about 1.0 s, ends near 1.99 s, and these frames carry the world to about
    // 2.05 s. Had the second use saved the running 0.6 as the value to restore, the resist would
    // stay at 0.6 here.
    TestWorld.Step(62);
    EXPECT_FLOAT_EQ(ResistOf(Player), Base) << "the resist must end, not become the base";
}

TEST_F(FAbilityComponentTest, TimedEffectsOfNoDurationStillEnd)
{
    // The timer manager schedules nothing for a rate of 0 or less, so a duration handed on
    // unchanged would leave the effect in place for good.
    WriteDefaultClass(R"({"id": 1, "effect": {"kind": "resist", "resist": 0.6, "duration_s": 0}},
                         {"id": 2, "effect": {"kind": "weapon_boost", "multiplier": 2, "duration_s": -3}})");
    AHCPlayerCharacter* Player = SpawnPlayer();
    UHCAbilityComponent* Kit = Player->GetAbilities();
    const float Damage = Player->GetWeapon()->Definition.Damage;
    ASSERT_TRUE(Kit->TryUseAbility(0));
    ASSERT_TRUE(Kit->TryUseAbility(1));
    // Read before any frame runs: even an effect of no duration is applied first and ends only in
    // a later frame.
    EXPECT_FLOAT_EQ(Player->GetWeapon()->Definition.Damage, 2.0f * Damage);
    TestWorld.Step(10);
    EXPECT_FLOAT_EQ(ResistOf(Player), 0.0f);
    EXPECT_FLOAT_EQ(Player->GetWeapon()->Definition.Damage, Damage);
}

TEST_F(FAbilityComponentTest, ABoostNeverCompoundsAndEndsWithTheWeaponItRaised)
{
    WriteDefaultClass(R"({"id": 1, "cooldown_s": 1, "max_charges": 3,
                          "effect": {"kind": "weapon_boost", "multiplier": 1.5, "duration_s": 2}})");
    AHCPlayerCharacter* Player = SpawnPlayer();
    UHCAbilityComponent* Kit = Player->GetAbilities();
    UHCWeaponComponent* Weapon = Player->GetWeapon();
    const float RifleDamage = Weapon->Definition.Damage;

    ASSERT_TRUE(Kit->TryUseAbility(0));
    ASSERT_TRUE(Kit->TryUseAbility(0));
    // The second use starts from the unboosted damage. Compounding would give 1.5 * 1.5, or 2.25
    // times the rifle's damage.
    EXPECT_FLOAT_EQ(Weapon->Definition.Damage, 1.5f * RifleDamage);

    Player->EquipWeaponByName(FName("smg"));
    const float SmgDamage = UHCWeaponComponent::MakeWeaponDefinition(FName("smg")).Damage;
    // If the two weapons did the same damage, the check below could not tell a wrong restore from
    // a right one.
    ASSERT_NE(SmgDamage, RifleDamage);
    // Three seconds, past the 2 s boost that was started on the rifle, so its end falls while the
    // smg is held.
    TestWorld.Step(180);
    EXPECT_FLOAT_EQ(Weapon->Definition.Damage, SmgDamage) << "the rifle's damage must not land on the smg";

    ASSERT_TRUE(Kit->TryUseAbility(0));
    // The boost now takes the smg's damage as its base, so nothing of the rifle's is left in the
    // component, which both weapons share.
    EXPECT_FLOAT_EQ(Weapon->Definition.Damage, 1.5f * SmgDamage);
    TestWorld.Step(180);
    EXPECT_FLOAT_EQ(Weapon->Definition.Damage, SmgDamage);
}

TEST_F(FAbilityComponentTest, ABlinkTowardAWallStopsTenCentimetresShortOfTheFirstTouch)
{
    WriteDefaultClass(R"({"id": 1, "effect": {"kind": "blink", "distance_cm": 900}})");
    AHCPlayerCharacter* Player = SpawnPlayer();
    AActor* WallActor = TestWorld.World->SpawnActor<AActor>(FActorSpawnParameters());
    UBoxComponent* Wall = NewTestBox(WallActor, FName("Wall"));
    // Half sizes: 50 to each side of the centre at x 350 puts the near face at x 300, well inside
    // the blink's 900 cm.
    Wall->SetBoxExtent(FVector(50.0, 500.0, 300.0));
    Wall->SetCollisionProfileName(FName("BlockAll"));
    // The root must be set before the actor is moved, since an actor's location is that of its
    // root component.
    WallActor->SetRootComponent(Wall);
    Wall->RegisterComponent();
    WallActor->SetActorLocation(FVector(350.0, 0.0, 100.0));

    const FVector Start = Player->GetActorLocation();
    ASSERT_TRUE(Player->GetAbilities()->TryUseAbility(0));
    // The wall's face is at x 300 and the capsule's radius 34: the sweep touches with its centre at 266.
    EXPECT_NEAR(Player->GetActorLocation().X, 266.0 - 10.0, 0.5);
    EXPECT_NEAR(Player->GetActorLocation().Y, Start.Y, 0.01);
}

TEST_F(FAbilityComponentTest, AClientLoadsItsClassWithoutAKitAndFollowsTheReplicatedClass)
{
    WriteDefaultClass(HealAbility);
    Project.Write("classes/weaver.json", R"({"abilities": [{"id": 1, "name": "Mend", "cost": 5}, {"id": 2}]})");
    const FTransform At(FRotator::ZeroRotator, FVector(0.0, 0.0, 120.0));
    // The spawn is deferred so the role can be set before it finishes. By the time the component
    // starts up, the character is already a client's proxy and not the server's own.
    AHCPlayerCharacter* Remote = TestWorld.World->SpawnActorDeferred<AHCPlayerCharacter>(
        AHCPlayerCharacter::StaticClass(), At, nullptr, nullptr, ESpawnActorCollisionHandlingMethod::AlwaysSpawn);
    Remote->SetRole(ROLE_AutonomousProxy);
    Remote->FinishSpawning(At);
    UHCAbilityComponent* Kit = Remote->GetAbilities();

    EXPECT_EQ(Kit->GetAbilityCount(), 1);
    EXPECT_EQ(Kit->GetAbilityName(0), FString("Heal"));
    EXPECT_FALSE(Kit->TryUseAbility(0)) << "only the server holds a kit";
    EXPECT_FALSE(Kit->CanUse(0)) << "no snapshot has arrived";

    TArray<FLifetimeProperty> Properties;
    Kit->GetLifetimeReplicatedProps(Properties);
    // Stands in for the network by finding a replicated property by name and handing it a value. A
    // failed ASSERT in here leaves only the lambda, not the test.
    const auto Receive = [&](const char* Name, const auto& Value) {
        const FLifetimeProperty* Property = Properties.FindByPredicate(
            [Name](const FLifetimeProperty& Entry) { return Entry.PropertyName == FName(Name); });
        ASSERT_NE(Property, nullptr) << Name;
        EXPECT_TRUE(Property->ApplyReceivedValue(*Kit, &Value)) << Name;
    };
    // Receiving the class name alone makes the client load that file, replacing the one Heal
    // ability with the two of weaver.
    Receive("ClassId", FName("weaver"));
    EXPECT_EQ(Kit->GetAbilityCount(), 2);
    EXPECT_EQ(Kit->GetAbilityName(0), FString("Mend"));

    Receive("SnapResource", 4.0f);
    // One entry per slot: the first ability has a charge and the second has none.
    Receive("SnapCharges", TArray<uint8>({1, 0}));
    EXPECT_FALSE(Kit->CanUse(0)) << "4 cannot pay 5";
    Receive("SnapResource", 5.0f);
    // Exactly the cost is enough. Slot 1 stays unusable for want of a charge, whatever the
    // resource.
    EXPECT_TRUE(Kit->CanUse(0));
    EXPECT_FALSE(Kit->CanUse(1));
    EXPECT_EQ(Kit->GetCharges(0), 1);
}
