// The boss's components, looks, ring spin, health set-up and the boss-bar latch.
#include "HCBoss.h"

#include "Abilities/AbilitySystemComponent.h"
#include "Core/Color.h"
#include "HCAttributeSet.h"
#include "HCBodyAssets.h"
#include "HCVitalsComponent.h"
#include "Physics/CapsuleComponent.h"
#include "Physics/CollisionProfile.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/MaterialInterface.h"
#include "Render/ObjectLoading.h"
#include "Render/StaticMeshComponent.h"
#include "World/World.h"

namespace
{
// Ring heights above the boss's base point, not its root. The constructor subtracts HalfHeightCm,
// so 250, 560 and 850 become -200, 110 and 400 relative to the capsule's centre. An index means
// the same ring here, in RingScales and in RingSpinRates.
constexpr float RingHeights[3] = {250.0f, 560.0f, 850.0f};
constexpr float RingScales[3] = {8.0f, 6.5f, 5.0f};
const FLinearColor GlowColour(0.75f, 0.13f, 0.025f, 1.0f);
constexpr float GlowIntensity = 3.5f;

// Creates a default subobject, so it may run only while Boss is being constructed. The part has no
// collision, which leaves blocking to the capsule.
UStaticMeshComponent* MakeMeshPart(AHCBoss& Boss, const FName& Name, USceneComponent* Parent)
{
    UStaticMeshComponent* Mesh = Boss.CreateDefaultSubobject<UStaticMeshComponent>(Name);
    Mesh->SetupAttachment(Parent);
    Mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    // Without the cylinder the component still exists, just with no mesh, so the other methods can
    // use the body, rings and rims without null checks.
    if (UStaticMesh* Cylinder = FindBodyCylinderMesh())
    {
        Mesh->SetStaticMesh(Cylinder);
    }
    return Mesh;
}
}

AHCBoss::AHCBoss()
{
    bReplicates = true;
    PrimaryActorTick.bCanEverTick = true;

    Capsule = CreateDefaultSubobject<UCapsuleComponent>(TEXT("Capsule"));
    Capsule->InitCapsuleSize(250.0f, HalfHeightCm);
    Capsule->SetCollisionProfileName(FCollisionProfile::BlockAll_ProfileName());
    SetRootComponent(Capsule.Get());

    AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>(TEXT("AbilitySystem"));
    AbilitySystem->SetIsReplicated(true);
    AbilitySystem->SetReplicationMode(EGameplayEffectReplicationMode::Minimal);

    Vitals = CreateDefaultSubobject<UHCVitalsComponent>(TEXT("Vitals"));
    Vitals->TeamId = 2;
    Vitals->HeadMultiplier = 1.0f;
    // Nearly 28 hours, far longer than a fight. StayDead also clears the timers of the vitals at
    // death.
    Vitals->RespawnDelaySeconds = 100000.0f;

    BodyMesh = MakeMeshPart(*this, TEXT("BodyMesh"), Capsule.Get());
    BodyMesh->SetRelativeScale3D(FVector(5.0, 5.0, 9.0));

    for (int32 Index = 0; Index < 3; ++Index)
    {
        UStaticMeshComponent* Ring = MakeMeshPart(*this, FName(*FString::Printf("Ring%d", Index)), Capsule.Get());
        Ring->SetRelativeLocation(FVector(0.0, 0.0, RingHeights[Index] - HalfHeightCm));
        Ring->SetRelativeScale3D(FVector(RingScales[Index], RingScales[Index], 0.12));
        Rings.Add(Ring);

        // Hung on its ring, the rim turns with it and multiplies its scale: ring 0 gives 8.0 *
        // 1.02 = 8.16 across and 0.12 * 0.35 = 0.042 high, a thin band standing 2% proud of the
        // ring.
        UStaticMeshComponent* Rim = MakeMeshPart(*this, FName(*FString::Printf("Rim%d", Index)), Ring);
        Rim->SetCastShadow(false);
        Rim->SetRelativeScale3D(FVector(1.02, 1.02, 0.35));
        Rims.Add(Rim);
    }
}

UAbilitySystemComponent* AHCBoss::GetAbilitySystemComponent() const
{
    return AbilitySystem.Get();
}

UHCVitalsComponent* AHCBoss::GetVitals() const
{
    return Vitals.Get();
}

void AHCBoss::BeginPlay()
{
    Super::BeginPlay();
    if (HasAuthority())
    {
        Vitals->OnDied.AddUObject(this, &AHCBoss::StayDead);
    }
    // A dedicated server draws nothing, so it skips loading the materials; a listen server still
    // needs them.
    if (!IsNetMode(NM_DedicatedServer))
    {
        ApplyLooks();
    }
}

void AHCBoss::ApplyLooks()
{
    UMaterialInterface* Girder =
        LoadObject<UMaterialInterface>(nullptr, TEXT("/Game/Room/Materials/MI_trim_girder_s0.MI_trim_girder_s0"));
    // The two looks are independent: when the girder is missing, the rims still get their glow
    // below.
    if (Girder != nullptr)
    {
        BodyMesh->SetMaterial(0, Girder);
        for (const TObjectPtr<UStaticMeshComponent>& Ring : Rings)
        {
            Ring->SetMaterial(0, Girder);
        }
    }

    UMaterialInterface* Glow = LoadObject<UMaterialInterface>(nullptr, TEXT("/Game/Room/Materials/M_HCGlow.M_HCGlow"));
    if (Glow == nullptr)
    {
        return;
    }
    for (const TObjectPtr<UStaticMeshComponent>& Rim : Rims)
    {
        // The parameters go on an instance of the rim's own, which leaves the shared glow asset
        // unchanged.
        UMaterialInstanceDynamic* Instance = UMaterialInstanceDynamic::Create(Glow, this);
        Instance->SetVectorParameterValue(FName(TEXT("Colour")), GlowColour);
        Instance->SetScalarParameterValue(FName(TEXT("Intensity")), GlowIntensity);
        Rim->SetMaterial(0, Instance);
    }
}

// Clears every timer registered for the vitals component, not just one for a respawn, so a timer
// added there for another purpose ends at death too. A timer set after OnDied has been broadcast
// is not caught.
void AHCBoss::StayDead(AActor*)
{
    GetWorldTimerManager().ClearAllTimersForObject(Vitals.Get());
}

void AHCBoss::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    for (int32 Index = 0; Index < Rings.Num(); ++Index)
    {
        // Scaling by the frame time keeps the speed independent of the frame rate: ring 0 at 18
        // degrees per second turns 9 degrees in half a second.
        Rings[Index]->AddLocalRotation(FRotator(0.0, DeltaSeconds * RingSpinRates[Index], 0.0));
    }
}

// Sets the maxima before the reset, so that the reset works from the new values. With shield and
// maximum shield both 0, the shield comparison in IsBossBarRevealed cannot reveal the bar on a
// fresh boss.
void AHCBoss::SetBossMaxHealth(float Value)
{
    UHCAttributeSet* Attributes = Vitals->GetAttributes();
    if (Attributes == nullptr)
    {
        return;
    }
    Attributes->SetMaxHealth(Value);
    Attributes->SetMaxShield(0.0f);
    Attributes->SetShield(0.0f);
    Attributes->ResetVitalsToMax();
}

float AHCBoss::GetBossHealthFraction() const
{
    const UHCAttributeSet* Attributes = Vitals->GetAttributes();
    // Written as a negated comparison so that a NaN maximum is turned away together with zero and
    // negative ones.
    if (Attributes == nullptr || !(Attributes->GetMaxHealth() > 0.0f))
    {
        return 0.0f;
    }
    const float Fraction = Attributes->GetHealth() / Attributes->GetMaxHealth();
    return Fraction < 0.0f ? 0.0f : (Fraction > 1.0f ? 1.0f : Fraction);
}

// Damage is noticed when this is called, not when it happens, and the result is latched; that is
// why a const getter writes a mutable flag. Healing back to full afterwards does not hide the bar.
bool AHCBoss::IsBossBarRevealed() const
{
    const UHCAttributeSet* Attributes = Vitals->GetAttributes();
    if (!bBarRevealed && Attributes != nullptr &&
        (Attributes->GetHealth() < Attributes->GetMaxHealth() || Attributes->GetShield() < Attributes->GetMaxShield()))
    {
        bBarRevealed = true;
    }
    return bBarRevealed;
}

void AHCBoss::RevealBossBar()
{
    bBarRevealed = true;
}
