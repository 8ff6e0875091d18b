// The player character's team colours: the placeholder cylinder's tint and the mannequin's material.
#include "Core/Color.h"
#include "HCBodyAssets.h"
#include "HCCharacterVisual.h"
#include "HCPlayerCharacter.h"
#include "HCVitalsComponent.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/StaticMeshComponent.h"

namespace
{
constexpr int32 SquadTeam = 1;
constexpr int32 BossTeam = 2;

FLinearColor BodyColorForTeam(const UHCVitalsComponent* Vitals)
{
    const int32 Team = Vitals != nullptr ? Vitals->TeamId : 0;
    if (Team == SquadTeam)
    {
        return FLinearColor(0.1f, 0.35f, 1.0f, 1.0f);
    }
    if (Team == BossTeam)
    {
        return FLinearColor(1.0f, 0.15f, 0.1f, 1.0f);
    }
    return FLinearColor(0.1f, 0.9f, 0.3f, 1.0f);
}

// The body's slot 0 as a dynamic instance: the one already there, or a new one over the debug material (or
// over the slot's material when that cannot be loaded). Null when none could be made.
UMaterialInstanceDynamic* BodyMaterialInstance(UStaticMeshComponent* Body, UObject* Owner)
{
    UMaterialInterface* Current = Body->GetMaterial(0);
    if (UMaterialInstanceDynamic* Existing = Cast<UMaterialInstanceDynamic>(Current))
    {
        return Existing;
    }
    UMaterialInterface* Parent = LoadBodyMaterial();
    if (Parent == nullptr)
    {
        Parent = Current;
    }
    UMaterialInstanceDynamic* Instance = UMaterialInstanceDynamic::Create(Parent, Owner);
    if (Instance != nullptr)
    {
        Body->SetMaterial(0, Instance);
    }
    return Instance;
}
}

void AHCPlayerCharacter::ApplyBodyColor()
{
    // Bots get their team at possession, after the mannequin was dressed at BeginPlay.
    if (UHCCharacterVisual* Looks = Visual.Get())
    {
        Looks->ApplyTeamMaterial();
    }
    UStaticMeshComponent* Body = BodyMesh.Get();
    if (Body == nullptr || Body->GetStaticMesh() == nullptr)
    {
        return;
    }
    if (UMaterialInstanceDynamic* Instance = BodyMaterialInstance(Body, this))
    {
        Instance->SetVectorParameterValue(FName("Color"), BodyColorForTeam(Vitals.Get()));
    }
}
