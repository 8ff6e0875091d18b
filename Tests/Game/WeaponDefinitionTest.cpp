// Weapon definitions: the presets by short name, the core conversions, and applying a definition to a weapon.
#include "HalcrestCore/Recoil.h"
#include "HalcrestCore/WeaponMath.h"
#include "WeaponTestFixture.h"

// A name that matches no preset falls back to the assault rifle, so the lookup has no failure
// result for a caller to check. The whole name has to match: "smgx" begins with "smg" and still
// gives the rifle, not the submachine gun.
TEST(WeaponPresets, ShortNamesPickPresetsIgnoringCase)
{
    const struct
    {
        const char* Name;
        const char* WeaponId;
        EHCHitModel HitModel;
    } Cases[] = {
        {"smg", "SubmachineGun", EHCHitModel::Hitscan},   {"SMG", "SubmachineGun", EHCHitModel::Hitscan},
        {"cannon", "PlasmaCannon", EHCHitModel::Projectile}, {"Cannon", "PlasmaCannon", EHCHitModel::Projectile},
        {"rifle", "AssaultRifle", EHCHitModel::Hitscan},  {"", "AssaultRifle", EHCHitModel::Hitscan},
        {"smgx", "AssaultRifle", EHCHitModel::Hitscan},
    };
    for (const auto& Case : Cases)
    {
        const FHCWeaponDefinition Weapon = UHCWeaponComponent::MakeWeaponDefinition(FName(Case.Name));
        EXPECT_EQ(Weapon.WeaponId, FName(Case.WeaponId)) << Case.Name;
        EXPECT_EQ(Weapon.HitModel, Case.HitModel) << Case.Name;
    }
}

// The core check works on the converted tuning, so this covers ToWeaponTuning along with the
// presets. A preset edited out of a core range fails here with its id and the core's own reason.
TEST(WeaponPresets, EveryPresetPassesTheCoreCheck)
{
    const FHCWeaponDefinition Presets[] = {
        FHCWeaponDefinition(),
        UHCWeaponComponent::MakeWeaponDefinition(FName("rifle")),
        UHCWeaponComponent::MakeWeaponDefinition(FName("smg")),
        UHCWeaponComponent::MakeWeaponDefinition(FName("cannon")),
    };
    for (const FHCWeaponDefinition& Preset : Presets)
    {
        const HalcrestCore::TuningCheck Check = HalcrestCore::ValidateWeaponTuning(Preset.ToWeaponTuning());
        EXPECT_TRUE(Check.ok) << *Preset.WeaponId.ToString() << ": " << Check.error;
    }
}

TEST(WeaponDefinition, HitModelsConvertToTheCoreCodes)
{
    // The core takes the hit model as a plain integer, so these numbers are a contract between the
    // two sides. The value 7 names none of the listed models and has to come out as 0, the hitscan
    // code, instead of passing through.
    const struct
    {
        EHCHitModel HitModel;
        int32 CoreCode;
    } Cases[] = {
        {EHCHitModel::Hitscan, 0},
        {EHCHitModel::Projectile, 1},
        {EHCHitModel::HitscanWithTracer, 2},
        {static_cast<EHCHitModel>(7), 0},
    };
    for (const auto& Case : Cases)
    {
        FHCWeaponDefinition Weapon;
        Weapon.HitModel = Case.HitModel;
        EXPECT_EQ(Weapon.ToWeaponTuning().hit_model, Case.CoreCode) << static_cast<int>(Case.HitModel);
    }
}

TEST(WeaponDefinition, ATracerHitscanPassesOnlyWithAProjectileSpeed)
{
    FHCWeaponDefinition Weapon;
    Weapon.HitModel = EHCHitModel::HitscanWithTracer;
    // The default definition has no positive projectile speed, which plain hitscan tolerates and
    // the tracer does not. Only the speed changes before the second check, so it alone decides the
    // result.
    const HalcrestCore::TuningCheck WithoutSpeed = HalcrestCore::ValidateWeaponTuning(Weapon.ToWeaponTuning());
    EXPECT_FALSE(WithoutSpeed.ok);
    EXPECT_EQ(WithoutSpeed.error, "projectile speed must be positive");

    Weapon.ProjectileSpeedCmPerSec = 9000.f;
    EXPECT_TRUE(HalcrestCore::ValidateWeaponTuning(Weapon.ToWeaponTuning()).ok);
}

TEST(WeaponDefinition, RecoilKicksTurnYawFromXAndPitchFromY)
{
    FHCWeaponDefinition Weapon;
    // The four numbers differ in size and the signs are mixed, so swapped axes or a flipped sign
    // cannot pass unnoticed.
    Weapon.RecoilKicks = {FVector2D(0.25, -1.5), FVector2D(-0.5, 2.0)};
    HalcrestCore::RecoilState Recoil(Weapon.ToRecoilTuning());
    EXPECT_EQ(Recoil.tuning.reset_after_s, 0.5f);

    // The second shot comes 0.1 s after the first, well inside the 0.5 s reset time, and so takes
    // the second entry of the pattern.
    const HalcrestCore::RecoilKick First = Recoil.OnShot(false, 0.f);
    const HalcrestCore::RecoilKick Second = Recoil.OnShot(false, 0.1f);
    EXPECT_FLOAT_EQ(First.yaw_deg, 0.25f);
    EXPECT_FLOAT_EQ(First.pitch_deg, -1.5f);
    EXPECT_FLOAT_EQ(Second.yaw_deg, -0.5f);
    EXPECT_FLOAT_EQ(Second.pitch_deg, 2.0f);
}

TEST(WeaponDefinition, AnEmptyRecoilPatternKicksByNothing)
{
    FHCWeaponDefinition Weapon;
    Weapon.RecoilKicks.Empty();
    HalcrestCore::RecoilState Recoil(Weapon.ToRecoilTuning());
    // Three shots rather than one, because stepping on through a pattern of no entries must also
    // give zero.
    for (int32 Shot = 0; Shot < 3; ++Shot)
    {
        const HalcrestCore::RecoilKick Kick = Recoil.OnShot(false, 0.1f * static_cast<float>(Shot));
        EXPECT_EQ(Kick.yaw_deg, 0.f);
        EXPECT_EQ(Kick.pitch_deg, 0.f);
    }
}

// Adds nothing to the base fixture. TEST_F names the suite after the fixture class, so the
// subclass gives these tests a suite of their own.
class FApplyDefinitionTest : public FWeaponTestWorld
{
};

TEST_F(FApplyDefinitionTest, AnInvalidDefinitionIsLoggedOnceAndAppliedAllTheSame)
{
    UHCWeaponComponent* Weapon = SpawnShooter()->GetWeapon();
    // This shot takes the magazine to 29, so the 12 rounds at the end show a refill to the new
    // size.
    ASSERT_TRUE(Weapon->TryServerShot(Weapon->GetShotOrigin(), FVector(1.0, 0.0, 0.0), false));
    ASSERT_EQ(Weapon->GetAmmo(), 29);

    Weapon->Definition.WeaponId = FName("Jammed");
    Weapon->Definition.RoundsPerMinute = 0.f;
    Weapon->Definition.MagazineSize = 12;
    FErrorLogCapture Log;
    Weapon->ApplyDefinition();

    // Validation reports but does not block: the zero rate of fire is logged, and the new magazine
    // size takes effect anyway. Comparing the whole list also catches a second error line.
    EXPECT_EQ(Log.Errors, std::vector<std::string>{"Weapon Jammed is invalid: rate of fire out of range"});
    EXPECT_EQ(Weapon->GetAmmo(), 12);
}

TEST_F(FApplyDefinitionTest, AValidDefinitionLogsNothing)
{
    UHCWeaponComponent* Weapon = SpawnShooter()->GetWeapon();
    Weapon->Definition = UHCWeaponComponent::MakeWeaponDefinition(FName("smg"));
    FErrorLogCapture Log;
    Weapon->ApplyDefinition();
    EXPECT_TRUE(Log.Errors.empty());
    EXPECT_EQ(Weapon->GetAmmo(), 40);
}

TEST_F(FApplyDefinitionTest, ApplyingCancelsAReloadAndLetsTheWeaponFireAtOnce)
{
    UHCWeaponComponent* Weapon = SpawnShooter()->GetWeapon();
    const FVector Origin = Weapon->GetShotOrigin();
    // A full magazine refuses to reload, so one round has to go first.
    ASSERT_TRUE(Weapon->TryServerShot(Origin, FVector(1.0, 0.0, 0.0), false));
    Weapon->Reload();
    ASSERT_TRUE(Weapon->IsReloading());

    Weapon->ApplyDefinition();
    EXPECT_FALSE(Weapon->IsReloading());
    EXPECT_EQ(Weapon->GetAmmo(), 30);
    EXPECT_EQ(Weapon->ShotIndex, 0);
    // The same instant as the shot before: only a fresh schedule accepts it.
    EXPECT_TRUE(Weapon->TryServerShot(Origin, FVector(1.0, 0.0, 0.0), false));
    EXPECT_EQ(Weapon->RejectedReload + Weapon->RejectedRate, 0);
}

TEST_F(FApplyDefinitionTest, ApplyingKeepsTheShotStatistics)
{
    UHCWeaponComponent* Weapon = SpawnShooter()->GetWeapon();
    const FVector Origin = Weapon->GetShotOrigin();
    ASSERT_TRUE(Weapon->TryServerShot(Origin, FVector(1.0, 0.0, 0.0), false));
    // Refused because no time has passed since the first shot. Both counters now stand at 1, so a
    // reset by ApplyDefinition would show.
    ASSERT_FALSE(Weapon->TryServerShot(Origin, FVector(1.0, 0.0, 0.0), false));

    Weapon->ApplyDefinition();
    EXPECT_EQ(Weapon->ServerShots, 1);
    EXPECT_EQ(Weapon->RejectedRate, 1);
}
