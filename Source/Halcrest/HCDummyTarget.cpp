// The dummy target's capsule, ability system, vitals and orange cylinder body.
#include "HCDummyTarget.h"

#include "Abilities/AbilitySystemComponent.h"
#include "Core/Color.h"
#include "HCVitalsComponent.h"
#include "Physics/CapsuleComponent.h"
#include "Physics/CollisionProfile.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/ObjectLoading.h"
#include "Render/StaticMesh.h"
#include "Render/StaticMeshComponent.h"

namespace
{
const TCHAR* const CylinderMeshPath = TEXT("/Engine/BasicShapes/Cylinder.Cylinder");
const TCHAR* const BodyMaterialPath = TEXT("/Engine/EngineDebugMaterials/M_SimpleOpaque.M_SimpleOpaque");
const FLinearColor BodyColor(1.0f, 0.6f, 0.05f, 1.0f);

// Looked up by the first dummy and kept for the rest of the process (the engine keeps built-in shapes rooted).
UStaticMesh* FindCylinderMesh()
{
    static const TWeakObjectPtr<UStaticMesh> CylinderMesh = LoadObject<UStaticMesh>(nullptr, CylinderMeshPath);
    return CylinderMesh.Get();
}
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
    AbilitySystem->SetReplicationMode(EGameplayEffectReplicationMode::Minimal);

    Vitals = CreateDefaultSubobject<UHCVitalsComponent>(TEXT("Vitals"));

    BodyMesh = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("BodyMesh"));
    BodyMesh->SetupAttachment(Capsule.Get());
    BodyMesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    BodyMesh->SetRelativeScale3D(FVector(0.8, 0.8, 1.8));
    if (UStaticMesh* Cylinder = FindCylinderMesh())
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
    UMaterialInterface* BodyMaterial = LoadObject<UMaterialInterface>(nullptr, BodyMaterialPath);
    if (BodyMaterial == nullptr)
    {
        return;
    }
    UMaterialInstanceDynamic* Instance = UMaterialInstanceDynamic::Create(BodyMaterial, this);
    Instance->SetVectorParameterValue(FName(TEXT("Color")), BodyColor);
    BodyMesh->SetMaterial(0, Instance);
}
