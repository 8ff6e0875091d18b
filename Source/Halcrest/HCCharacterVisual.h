// UHCCharacterVisual: the mannequin body in its team's material, the weapon in its hand, the first-person weapon,
// and the body's clip chosen each frame from the pawn's state.
#pragma once

#include "Core/Map.h"
#include "Core/Name.h"
#include "Core/Rotator.h"
#include "Core/String.h"
#include "Core/Transform.h"
#include "Core/Vector.h"
#include "Object/ObjectPtr.h"
#include "World/ActorComponent.h"

class UAnimSequence;
class USkeletalMeshComponent;
class UStaticMeshComponent;

// Builds nothing on a dedicated server, nor without the mannequin mesh.
UCLASS(ClassGroup = (Halcrest), meta = (BlueprintSpawnableComponent))
class UHCCharacterVisual : public UActorComponent
{
    GENERATED_BODY(UHCCharacterVisual, UActorComponent)

public:
    UHCCharacterVisual();

    // Placement of the in-hand weapon relative to the socket "hand_r".
    UPROPERTY(EditAnywhere, Category = "Visual")
    FTransform HandOffset;
    // Placement of the view-model weapon relative to the camera: ahead, right and below the eye, at 30 % size.
    UPROPERTY(EditAnywhere, Category = "Visual")
    FTransform ViewOffset = FTransform(FRotator(0.0, 0.0, 0.0), FVector(24.0, 15.0, -18.0), FVector(0.3, 0.3, 0.3));

    // The last pose given to ApplyViewModelPose.
    FTransform ViewModelPose;
    // Asset name of the playing clip ("MF_Rifle_Idle_ADS").
    FString CurrentClipAsset;
    // Name of the playing clip: "death", "hit", "reload", "fall", "idle" or a movement clip's path.
    FString CurrentClip;
    // Health plus shield on the previous tick; -1 before the first.
    float LastVitalsTotal = -1.0f;
    // World time until which the hit reaction plays.
    float HitReactUntil = 0.0f;
    // The death clip has been started for the current death.
    bool bDeathPlayed = false;

    // Gives both weapon components the mesh of a weapon id ("smg", "cannon", anything else the rifle); a mesh
    // that does not load clears both.
    void SetWeaponMesh(FName WeaponId);
    // The world point at the front of the view-model weapon (bViewModel) or of the weapon in the hand; false
    // when that component or its mesh is missing.
    bool GetMuzzleLocation(bool bViewModel, FVector& OutLocation) const;
    void SetHandOffset(const FTransform& Offset);
    // Places the view-model weapon: the pose in the weapon's own axes, then the view offset.
    void ApplyViewModelPose(const FVector& PositionOffset, const FRotator& RotationOffset);
    // Puts the material of the owner's team on every slot of the body (called again when the team changes).
    void ApplyTeamMaterial();

    // A clip by its path under the animation folder, loaded once; a clip that failed to load stays null.
    UAnimSequence* LoadClip(const FString& Path);
    // Starts a clip unless Name is already playing; nothing changes when the clip does not load.
    void PlayClip(const FString& Name, const FString& Path, bool bLoop);

    USkeletalMeshComponent* GetBody() const { return Body.Get(); }
    UStaticMeshComponent* GetWorldWeapon() const { return WorldWeapon.Get(); }
    UStaticMeshComponent* GetViewWeapon() const { return ViewWeapon.Get(); }

    void BeginPlay() override;
    void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;

private:
    // The clip the pawn's state asks for this frame.
    void ChooseClip();
    // Creates the mannequin, its weapons and the view-model animator.
    void BuildBody();

    UPROPERTY(Instanced)
    TObjectPtr<USkeletalMeshComponent> Body;
    UPROPERTY(Instanced)
    TObjectPtr<UStaticMeshComponent> WorldWeapon;
    UPROPERTY(Instanced)
    TObjectPtr<UStaticMeshComponent> ViewWeapon;
    UPROPERTY()
    TMap<FString, TObjectPtr<UAnimSequence>> Clips;
    // The animator this visual made; woken again when the pawn becomes locally controlled after it slept.
    TWeakObjectPtr<UActorComponent> Animator;
};
