// The vitals component: who is named the killer, revives, healing, owners without an ability system, clients.
#include "HCAttributeSet.h"
#include "HCPlayerCharacter.h"
#include "VitalsTestFixture.h"
#include "World/World.h"

#include <limits>
#include <string>

namespace
{
// Counts a vitals component's deaths and respawns and keeps the last killer.
struct FVitalsEvents
{
    // The handlers capture this and are never unbound, so the object must stay where it is and
    // outlive every broadcast of the component. Create it before the damage whose events it should
    // count.
    explicit FVitalsEvents(UHCVitalsComponent* Vitals)
    {
        Vitals->OnDied.AddLambda([this](AActor* Killer) {
            ++Deaths;
            LastKiller = Killer;
        });
        Vitals->OnRespawned.AddLambda([this]() { ++Respawns; });
    }
    int32 Deaths = 0;
    int32 Respawns = 0;
    // Null both before any death and after a death without an instigator, so check Deaths as well
    // to tell the two apart.
    AActor* LastKiller = nullptr;
};

enum class EKillerKind
{
    None,
    PlainActor,
    ActorWithAbilitySystem,
};

// GoogleTest builds the test names from these strings, which must be unique and made of letters,
// digits or underscores. The return after the switch covers values that match no enumerator.
std::string KillerKindName(const ::testing::TestParamInfo<EKillerKind>& Info)
{
    switch (Info.param)
    {
    case EKillerKind::None:
        return "NoInstigator";
    case EKillerKind::PlainActor:
        return "PlainActor";
    case EKillerKind::ActorWithAbilitySystem:
        return "ActorWithAbilitySystem";
    }
    return "Unknown";
}
}

// Adds nothing to the fixture; it gives the plain tests a suite of their own, apart from the
// parameterised killer tests.
class FVitalsTest : public FVitalsTestWorld
{
};

class FVitalsKillerTest : public FVitalsTestWorld, public ::testing::WithParamInterface<EKillerKind>
{
};

TEST_P(FVitalsKillerTest, TheKillingDamageNamesItsInstigatorAndNobodyElse)
{
    UHCVitalsComponent* Vitals = SpawnDummy()->GetVitals();
    AActor* Instigator = nullptr;
    switch (GetParam())
    {
    case EKillerKind::None:
        break;
    case EKillerKind::PlainActor:
        Instigator = TestWorld.World->SpawnActor<AActor>();
        break;
    case EKillerKind::ActorWithAbilitySystem:
        // Placed on the other side of the origin, because the victim already stands at the default
        // place at X 1000.
        Instigator = SpawnDummy(FVector(-1000.0, 0.0, 90.0));
        break;
    }
    FVitalsEvents Events(Vitals);

    // A dummy has 50 shield and 100 health, so 500 kills it in one hit whatever the instigator.
    Vitals->ApplyDamage(500.0f, Instigator);

    EXPECT_TRUE(Vitals->IsDead());
    EXPECT_EQ(Events.Deaths, 1);
    EXPECT_EQ(Events.LastKiller, Instigator);
    EXPECT_NE(Events.LastKiller, Vitals->GetOwner()) << "the victim is never its own killer";
}

INSTANTIATE_TEST_SUITE_P(Instigators, FVitalsKillerTest,
                         ::testing::Values(EKillerKind::None, EKillerKind::PlainActor,
                                           EKillerKind::ActorWithAbilitySystem),
                         KillerKindName);

TEST_F(FVitalsTest, DamageIgnoresTeams)
{
    UHCVitalsComponent* Vitals = SpawnDummy()->GetVitals();
    // Puts the dummy on team 1, the team of a test player, so that the shot below is friendly
    // fire. It still takes 30 of the 50 shield.
    Vitals->TeamId = 1;
    AHCPlayerCharacter* Shooter = TestWorld.SpawnTestPlayer(FVector(0.0, 0.0, 90.0));

    Vitals->ApplyDamage(30.0f, Shooter);

    EXPECT_FLOAT_EQ(Vitals->GetShield(), 20.0f);
}

TEST_F(FVitalsTest, DamageThatIsNotAboveZeroChangesNothing)
{
    UHCVitalsComponent* Vitals = SpawnDummy()->GetVitals();
    // The time since the last damage is watched too: a hit that does nothing must not restart the
    // wait for shield regeneration.
    const float ClockBefore = Vitals->GetAttributes()->SinceDamageSeconds;
    // Every comparison with NaN is false, so a test for "above zero" rejects it while a test for
    // "zero or below" would let it through.
    for (const float Amount : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        Vitals->ApplyDamage(Amount, nullptr);
        EXPECT_FLOAT_EQ(Vitals->GetShield(), 50.0f) << Amount;
        EXPECT_FLOAT_EQ(Vitals->GetAttributes()->SinceDamageSeconds, ClockBefore) << Amount;
    }
}

TEST_F(FVitalsTest, AClientLeavesDamageHealingRegenerationAndRevivesToTheServer)
{
    AHCDummyTarget* Dummy = SpawnDummy();
    UHCVitalsComponent* Vitals = Dummy->GetVitals();
    // This hit lands while the dummy still has authority: 50 comes off the shield and 10 off
    // health, leaving 0 and 90. The role changes only afterwards, so there is something to heal
    // and to regenerate.
    Vitals->ApplyDamage(60.0f, nullptr);
    Dummy->SetRole(ROLE_SimulatedProxy);

    Vitals->ApplyDamage(30.0f, nullptr);
    EXPECT_FLOAT_EQ(Vitals->GetHealth(), 90.0f);
    EXPECT_FLOAT_EQ(Vitals->Heal(5.0f), 0.0f);
    EXPECT_FLOAT_EQ(Vitals->GetHealth(), 90.0f);
    // Ten seconds is well beyond the time in which a shield starts to return on the server, so a
    // shield still at 0 means that the client does not regenerate it.
    TestWorld.Step(600);
    EXPECT_FLOAT_EQ(Vitals->GetShield(), 0.0f);

    // Authority is taken back just for the kill, since a client's damage is ignored and there
    // would be no dead dummy to revive.
    Dummy->SetRole(ROLE_Authority);
    Vitals->ApplyDamage(500.0f, nullptr);
    Dummy->SetRole(ROLE_SimulatedProxy);
    Vitals->ReviveInPlace();
    EXPECT_TRUE(Vitals->IsDead());
}

TEST_F(FVitalsTest, HealRaisesTheLivingUpToTheirMaximum)
{
    struct FHealCase
    {
        float DamageFirst;
        float Heal;
        // What Heal returns: the health really added, not the amount asked for. With 80 of 100
        // health, a heal of 30 returns 20.
        float ExpectedHealed;
        float ExpectedHealth;
    };
    const FHealCase Cases[] = {
        {0.0f, 30.0f, 0.0f, 100.0f},   // already full
        {70.0f, 30.0f, 20.0f, 100.0f}, // 80 of 100: only 20 fits
        {60.0f, 5.0f, 5.0f, 95.0f},
        {60.0f, -5.0f, 0.0f, 90.0f},
        {500.0f, 30.0f, 0.0f, 0.0f}, // the dead are not healed
    };
    for (const FHealCase& Case : Cases)
    {
        // A new dummy for each case, so that damage and death do not carry over to the next.
        UHCVitalsComponent* Vitals = SpawnDummy()->GetVitals();
        Vitals->ApplyDamage(Case.DamageFirst, nullptr);
        const float ShieldBefore = Vitals->GetShield();

        EXPECT_FLOAT_EQ(Vitals->Heal(Case.Heal), Case.ExpectedHealed) << Case.DamageFirst << " " << Case.Heal;
        EXPECT_FLOAT_EQ(Vitals->GetHealth(), Case.ExpectedHealth) << Case.DamageFirst << " " << Case.Heal;
        // Healing goes to health only, even when the shield is empty.
        EXPECT_FLOAT_EQ(Vitals->GetShield(), ShieldBefore);
    }
}

TEST_F(FVitalsTest, ReviveInPlaceGivesHalfHealthNoShieldAndCancelsTheRespawn)
{
    AHCDummyTarget* Dummy = SpawnDummy();
    UHCVitalsComponent* Vitals = Dummy->GetVitals();
    // One second is short enough for a respawn that was not cancelled to happen within the 240
    // frames stepped below.
    Vitals->RespawnDelaySeconds = 1.0f;
    FVitalsEvents Events(Vitals);
    Vitals->ApplyDamage(500.0f, nullptr);
    const FVector WhereItLies(1400.0, 200.0, 90.0);
    // The body is moved away from where it was spawned, so a respawn back at the start would show
    // in its location.
    Dummy->SetActorLocation(WhereItLies);

    Vitals->ReviveInPlace();

    EXPECT_FALSE(Vitals->IsDead());
    EXPECT_EQ(Events.Respawns, 1);
    EXPECT_FLOAT_EQ(Vitals->GetHealth(), 50.0f);
    EXPECT_FLOAT_EQ(Vitals->GetShield(), 0.0f);
    // Death must not leave its marks on the revived: it can be hit and seen again.
    EXPECT_TRUE(Dummy->GetActorEnableCollision());
    EXPECT_FALSE(Dummy->IsHidden());

    // 240 frames are four seconds, with the shield still at 0. Thirty more make 4.5 s, by which
    // time it has begun to return, so the delay ends between the two.
    TestWorld.Step(240);
    EXPECT_FLOAT_EQ(Vitals->GetShield(), 0.0f) << "the shield waits the whole regeneration delay";
    EXPECT_EQ(Events.Respawns, 1) << "no respawn follows";
    EXPECT_TRUE(Dummy->GetActorLocation().Equals(WhereItLies, 0.01));
    TestWorld.Step(30);
    EXPECT_GT(Vitals->GetShield(), 0.0f);
}

TEST_F(FVitalsTest, RevivesOfTheLivingDoNothing)
{
    AHCDummyTarget* Dummy = SpawnDummy();
    UHCVitalsComponent* Vitals = Dummy->GetVitals();
    FVitalsEvents Events(Vitals);
    // Leaves 90 health and no shield. A revive that wrongly ran would change the health, for
    // example to the 50 of ReviveInPlace, and the move below makes a return to the start visible.
    Vitals->ApplyDamage(60.0f, nullptr);
    Dummy->SetActorLocation(FVector(1500.0, 0.0, 90.0));

    Vitals->Revive();
    Vitals->ReviveInPlace();

    EXPECT_EQ(Events.Respawns, 0);
    EXPECT_FLOAT_EQ(Vitals->GetHealth(), 90.0f);
    EXPECT_DOUBLE_EQ(Dummy->GetActorLocation().X, 1500.0);
}

TEST_F(FVitalsTest, AnOwnerWithoutAnAbilitySystemHasNoVitals)
{
    AActor* Owner = TestWorld.World->SpawnActor<AActor>();
    // A plain actor brings no ability system along. The component is made by hand, so it has to be
    // registered before it can take part in the world.
    UHCVitalsComponent* Vitals = NewObject<UHCVitalsComponent>(Owner);
    Vitals->RegisterComponent();
    FVitalsEvents Events(Vitals);

    Vitals->ApplyDamage(500.0f, nullptr);
    // Two frames let the component tick without attributes, which must not crash.
    TestWorld.Step(2);

    EXPECT_EQ(Vitals->GetAttributes(), nullptr);
    EXPECT_FLOAT_EQ(Vitals->GetHealth(), 0.0f);
    EXPECT_FLOAT_EQ(Vitals->GetShield(), 0.0f);
    EXPECT_FLOAT_EQ(Vitals->Heal(10.0f), 0.0f);
    // Health reads 0 here, yet the owner is not dead: without attributes there is nothing that
    // could die, and no death is announced.
    EXPECT_FALSE(Vitals->IsDead());
    EXPECT_EQ(Events.Deaths, 0);
}

TEST_F(FVitalsTest, TheDamageEffectOutlivesTheWorlds)
{
    // One effect object is shared by all damage and belongs to no single world. It has to survive
    // the teardown below, or damage in later worlds would use a freed object.
    UGameplayEffect* Effect = UHCVitalsComponent::GetDamageEffect();
    ASSERT_NE(Effect, nullptr);
    EXPECT_EQ(Effect->GetName(), FString("GE_HCDamage"));

    TestWorld.DestroyTestWorld();
    FHCTestWorld NextWorld = MakeTestWorld();

    // The same pointer shows that the effect was kept and not made again; the damage that follows
    // shows that it still works, taking 30 from a shield of 50.
    EXPECT_EQ(UHCVitalsComponent::GetDamageEffect(), Effect);
    UHCVitalsComponent* Vitals = SpawnTestDummy(NextWorld, FVector(1000.0, 0.0, 90.0))->GetVitals();
    Vitals->ApplyDamage(30.0f, nullptr);
    EXPECT_FLOAT_EQ(Vitals->GetShield(), 20.0f);
}
