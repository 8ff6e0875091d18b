// The dummy target's capsule, ability system, vitals and orange cylinder body.
#include "HCDummyTarget.h"

#include "Abilities/AbilitySystemComponent.h"
#include "Core/Color.h"
#include "HCBodyAssets.h"
#include "HCVitalsComponent.h"
#include "Physics/CapsuleComponent.h"
#include "Physics/CollisionProfile.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/StaticMeshComponent.h"

namespace
{
// Builds a target that stands where it is spawned. The constructor makes the capsule the root and
// gives it the collision, then adds the ability system, the vitals and a cylinder that is there
// for looks. The colour waits for BeginPlay, where the actor gets a material instance of its own.
const FLinearColor BodyColor(1.0f, 0.6f, 0.05f, 1.0f);
}

AHCDummyTarget::AHCDummyTarget()
{
    bReplicates = true;

    Capsule = CreateDefaultSubobject<UCapsuleComponent>(TEXT("Capsule"));
    Capsule->InitCapsuleSize(40.0f, 90.0f);
    Capsule->SetCollisionProfileName(FCollisionProfile::BlockAll_ProfileName());
    SetRootComponent(Capsule.Get());

    AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>(TEXT("AbilitySystem"));
    AbilitySystem->SetIsReplicated(true);
    // Minimal mode sends gameplay tags and cues to clients but not the gameplay effects
    // themselves.
    AbilitySystem->SetReplicationMode(EGameplayEffectReplicationMode::Minimal);

    Vitals = CreateDefaultSubobject<UHCVitalsComponent>(TEXT("Vitals"));

    BodyMesh = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("BodyMesh"));
    BodyMesh->SetupAttachment(Capsule.Get());
    // The capsule alone takes hits and blocks movement; a colliding body would add a second shape
    // in the same place.
    BodyMesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    // On a mesh 100 cm wide and high this gives 80 by 80 by 180 cm, matching the capsule's radius
    // of 40 and half height of 90.
    BodyMesh->SetRelativeScale3D(FVector(0.8, 0.8, 1.8));
    if (UStaticMesh* Cylinder = FindBodyCylinderMesh())
    {
        BodyMesh->SetStaticMesh(Cylinder);
    }
}

UAbilitySystemComponent* AHCDummyTarget::GetAbilitySystemComponent() const
{
    return AbilitySystem.Get();
}

UHCVitalsComponent* AHCDummyTarget::GetVitals() const
{
    return Vitals.Get();
}

void AHCDummyTarget::BeginPlay()
{
    Super::BeginPlay();
    UMaterialInterface* BodyMaterial = LoadBodyMaterial();
    if (BodyMaterial == nullptr)
    {
        // Without the material the dummy still works and keeps the mesh's own look.
        return;
    }
    UMaterialInstanceDynamic* Instance = UMaterialInstanceDynamic::Create(BodyMaterial, this);
    Instance->SetVectorParameterValue(FName(TEXT("Color")), BodyColor);
    BodyMesh->SetMaterial(0, Instance);
}
