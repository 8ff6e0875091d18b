// The character visual: building the mannequin and its weapons, team materials, muzzle points and the clip choice.
#include "HCCharacterVisual.h"

#include "HCCharacterClips.h"
#include "HCPlayerCharacter.h"
#include "HCViewModelAnimator.h"
#include "HCVitalsComponent.h"
#include "HCWeaponComponent.h"
#include "Movement/CharacterMovementComponent.h"
#include "Physics/CollisionProfile.h"
#include "Render/AnimSequence.h"
#include "Render/MaterialInterface.h"
#include "Render/ObjectLoading.h"
#include "Render/SkeletalMesh.h"
#include "Render/SkeletalMeshComponent.h"
#include "Render/StaticMesh.h"
#include "Render/StaticMeshComponent.h"
#include "World/CameraComponent.h"
#include "World/World.h"

namespace
{
// Builds a pawn's body and weapons once at BeginPlay, then picks the body's clip on every tick.
// Body is the switch for the rest: while it is null, ticking, clip playing and team materials do
// nothing. ChooseClip compares the pawn's state with what the last tick left behind, and PlayClip
// starts a clip only when its name differs from CurrentClip. Clearing CurrentClip is therefore how
// a clip is made to start over.
constexpr const char* MannequinRoot = "/Game/Characters/Mannequins/";
constexpr int32 RedTeam = 2;
constexpr float HitReactSeconds = 0.6f;
// A drop of health plus shield beyond this since the last tick is a hit.
constexpr float HitThresholdPoints = 0.5f;
const FVector BodyOffset(0.0, 0.0, -88.0);
const FRotator BodyRotation(0.0, -90.0, 0.0);

// Package and object share one name, so "smg" gives "/Game/Weapons/WPN_SMG.WPN_SMG"; an unknown id
// gets the rifle.
FString WeaponMeshPath(FName WeaponId)
{
    const char* Mesh = WeaponId == FName("smg") ? "WPN_SMG" : WeaponId == FName("cannon") ? "WPN_Cannon" : "WPN_Rifle";
    return FString::Printf("/Game/Weapons/%s.%s", Mesh, Mesh);
}

// A mesh part of the pawn that draws but never collides.
template <typename ComponentType>
ComponentType* NewVisualPart(AActor& Owner, const char* Name)
{
    ComponentType* Part = NewObject<ComponentType>(&Owner, FName(Name));
    Part->SetCollisionProfileName(FCollisionProfile::NoCollision_ProfileName());
    Part->SetGenerateOverlapEvents(false);
    return Part;
}
}

UHCCharacterVisual::UHCCharacterVisual()
{
    PrimaryComponentTick.bCanEverTick = true;
}

void UHCCharacterVisual::BeginPlay()
{
    Super::BeginPlay();
    if (Cast<AHCPlayerCharacter>(GetOwner()) != nullptr && !IsNetMode(NM_DedicatedServer))
    {
        BuildBody();
    }
}

// The order matters: the body must exist before its material is set and the weapon is attached to
// its hand, and both weapon components must exist before SetWeaponMesh fills them.
void UHCCharacterVisual::BuildBody()
{
    AActor* Owner = GetOwner();
    USkeletalMesh* Mannequin = LoadObject<USkeletalMesh>(
        nullptr, *FString::Printf("%sMeshes/SKM_Manny_Simple.SKM_Manny_Simple", MannequinRoot));
    if (Mannequin == nullptr)
    {
        // Leaves Body null and the placeholder visible, so the pawn can still be seen.
        return;
    }
    Body = NewVisualPart<USkeletalMeshComponent>(*Owner, "MannequinBody");
    Body->SetSkeletalMesh(Mannequin, true);
    Body->AttachToComponent(Owner->GetRootComponent(), FAttachmentTransformRules::KeepRelativeTransform);
    Body->SetRelativeLocationAndRotation(BodyOffset, BodyRotation);
    // The owner sees ViewWeapon instead; the body and the weapon in its hand are for everybody
    // else.
    Body->SetOwnerNoSee(true);
    Body->SetCastShadow(true);
    // Bones are refreshed even while the body is not drawn, so the weapon on "hand_r", and the
    // muzzle point read from it, keep following the animation.
    Body->VisibilityBasedAnimTickOption = EVisibilityBasedAnimTickOption::AlwaysTickPoseAndRefreshBones;
    Body->SetAnimationMode(EAnimationMode::AnimationSingleNode);
    Body->RegisterComponent();

    ApplyTeamMaterial();
    // The placeholder cylinder gives way to the mannequin.
    if (UStaticMeshComponent* Placeholder = Owner->FindComponentByClass<UStaticMeshComponent>())
    {
        // The search for it runs before the weapon components are made. They are static mesh
        // components too, so a later search could find and hide one of them.
        Placeholder->SetVisibility(false);
    }

    WorldWeapon = NewVisualPart<UStaticMeshComponent>(*Owner, "WeaponInHand");
    // Keeping the relative transform makes HandOffset, set next, count from the socket.
    WorldWeapon->AttachToComponent(Body.Get(), FAttachmentTransformRules::KeepRelativeTransform, FName("hand_r"));
    WorldWeapon->SetRelativeTransform(HandOffset);
    WorldWeapon->SetOwnerNoSee(true);
    WorldWeapon->RegisterComponent();

    // A pawn without a camera gets no ViewWeapon, which is why its users test it for null.
    if (UCameraComponent* Camera = Owner->FindComponentByClass<UCameraComponent>())
    {
        ViewWeapon = NewVisualPart<UStaticMeshComponent>(*Owner, "WeaponViewModel");
        ViewWeapon->AttachToComponent(Camera, FAttachmentTransformRules::KeepRelativeTransform);
        ViewWeapon->SetRelativeTransform(ViewOffset);
        ViewWeapon->SetOnlyOwnerSee(true);
        ViewWeapon->SetCastShadow(false);
        ViewWeapon->RegisterComponent();
    }

    UHCViewModelAnimator* NewAnimator = NewObject<UHCViewModelAnimator>(Owner, FName("ViewModelAnimator"));
    NewAnimator->RegisterComponent();
    Animator = NewAnimator;

    // Every pawn starts with the rifle's looks; changing weapon changes them.
    SetWeaponMesh(FName("rifle"));
}

void UHCCharacterVisual::ApplyTeamMaterial()
{
    USkeletalMeshComponent* Mesh = Body.Get();
    if (Mesh == nullptr)
    {
        return;
    }
    const AActor* Owner = GetOwner();
    const UHCVitalsComponent* Vitals = Owner != nullptr ? Owner->FindComponentByClass<UHCVitalsComponent>() : nullptr;
    // Only team 2 gets the second material; any other team, or an owner without vitals, gets the
    // first.
    const char* Name = Vitals != nullptr && Vitals->TeamId == RedTeam ? "MI_Manny_02_New" : "MI_Manny_01_New";
    UMaterialInterface* Material = LoadObject<UMaterialInterface>(
        nullptr, *FString::Printf("%sMaterials/Manny/%s.%s", MannequinRoot, Name, Name));
    if (Material == nullptr)
    {
        return;
    }
    for (int32 Slot = 0; Slot < Mesh->GetNumMaterials(); ++Slot)
    {
        Mesh->SetMaterial(Slot, Material);
    }
}

void UHCCharacterVisual::SetWeaponMesh(FName WeaponId)
{
    if (WorldWeapon.Get() == nullptr)
    {
        return;
    }
    UStaticMesh* Mesh = LoadObject<UStaticMesh>(nullptr, *WeaponMeshPath(WeaponId));
    WorldWeapon->SetStaticMesh(Mesh);
    if (ViewWeapon.Get() != nullptr)
    {
        ViewWeapon->SetStaticMesh(Mesh);
    }
}

// A request for the view model falls back to the weapon in the hand when ViewWeapon was never
// made, but not when ViewWeapon merely has no mesh.
bool UHCCharacterVisual::GetMuzzleLocation(bool bViewModel, FVector& OutLocation) const
{
    const UStaticMeshComponent* Weapon =
        bViewModel && ViewWeapon.Get() != nullptr ? ViewWeapon.Get() : WorldWeapon.Get();
    const UStaticMesh* Mesh = Weapon != nullptr ? Weapon->GetStaticMesh() : nullptr;
    if (Mesh == nullptr)
    {
        return false;
    }
    const FBoxSphereBounds Bounds = Mesh->GetBounds();
    // Takes the centre of the bounds' front face along the mesh's X axis, then applies the
    // component's placement and scale. With origin (10, 0, 2) and X extent 30 the local point is
    // (40, 0, 2); under the default ViewOffset and no pose that is (36, 15, -17.4) from the
    // camera.
    OutLocation = Weapon->GetComponentTransform().TransformPosition(Bounds.Origin + FVector(Bounds.BoxExtent.X, 0, 0));
    return true;
}

void UHCCharacterVisual::SetHandOffset(const FTransform& Offset)
{
    // Stored even when there is no weapon yet, because BuildBody reads it when it attaches one.
    HandOffset = Offset;
    if (WorldWeapon.Get() != nullptr)
    {
        WorldWeapon->SetRelativeTransform(Offset);
    }
}

void UHCCharacterVisual::ApplyViewModelPose(const FVector& PositionOffset, const FRotator& RotationOffset)
{
    ViewModelPose = FTransform(RotationOffset, PositionOffset);
    if (ViewWeapon.Get() != nullptr)
    {
        // The left transform applies first, so ViewOffset also scales the pose: with its default
        // 0.3, a pose of 10 along X moves the weapon 3 ahead, from 24 to 27.
        ViewWeapon->SetRelativeTransform(ViewModelPose * ViewOffset);
    }
}

UAnimSequence* UHCCharacterVisual::LoadClip(const FString& Path)
{
    // An entry holding null counts as known too, so a missing clip is not looked for on disk again
    // at every tick.
    if (const TObjectPtr<UAnimSequence>* Known = Clips.Find(Path))
    {
        return Known->Get();
    }
    const FString Asset = ClipAssetName(Path);
    UAnimSequence* Clip = LoadObject<UAnimSequence>(
        nullptr, *FString::Printf("%sAnims/%s.%s", MannequinRoot, *Path, *Asset), nullptr, LOAD_Quiet | LOAD_NoWarn);
    Clips.Add(Path, Clip);
    return Clip;
}

// CurrentClip changes only after a successful load. When a clip is missing the previous one plays
// on, and the next tick asks again at the cost of a map look-up.
void UHCCharacterVisual::PlayClip(const FString& Name, const FString& Path, bool bLoop)
{
    if (Body.Get() == nullptr || Name.Equals(CurrentClip, ESearchCase::IgnoreCase))
    {
        return;
    }
    if (UAnimSequence* Clip = LoadClip(Path))
    {
        Body->PlayAnimation(Clip, bLoop);
        CurrentClip = Name;
        CurrentClipAsset = ClipAssetName(Path);
    }
}

void UHCCharacterVisual::TickComponent(float DeltaTime, ELevelTick TickType,
                                       FActorComponentTickFunction* ThisTickFunction)
{
    Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
    const AHCPlayerCharacter* Character = Cast<AHCPlayerCharacter>(GetOwner());
    if (Character == nullptr || Body.Get() == nullptr)
    {
        return;
    }
    // Possession can arrive after the animator's first tick (a client's own pawn); wake it then.
    UActorComponent* SleepingAnimator = Animator.Get();
    if (SleepingAnimator != nullptr && !SleepingAnimator->IsComponentTickEnabled() &&
        UHCViewModelAnimator::MovesViewModelOf(Character))
    {
        SleepingAnimator->SetComponentTickEnabled(true);
    }
    ChooseClip();
}

// The order of the tests is the priority: death, hit, reload, fall, movement, idle. The checked
// cast relies on TickComponent having tested the owner's type.
void UHCCharacterVisual::ChooseClip()
{
    const AHCPlayerCharacter* Character = CastChecked<AHCPlayerCharacter>(GetOwner());
    const UHCVitalsComponent* Vitals = Character->GetVitals();
    const float Now = static_cast<float>(GetWorld()->GetTimeSeconds());
    if (Vitals != nullptr && Vitals->IsDead())
    {
        if (!bDeathPlayed)
        {
            // Set whether or not the clip loads, so each death makes one attempt.
            bDeathPlayed = true;
            CurrentClip.Empty();
            PlayClip("death", HCClipPaths::Death, false);
        }
        // Returns before LastVitalsTotal is updated, so after a revival the first comparison is
        // with the last living tick.
        return;
    }
    if (bDeathPlayed)
    {
        bDeathPlayed = false;
        // A revived pawn must be able to start whichever clip its state asks for.
        CurrentClip.Empty();
    }

    const float Total = Vitals != nullptr ? Vitals->GetHealth() + Vitals->GetShield() : 0.0f;
    // A fall from 150 to 149 is a hit, one to 149.6 is not. The -1 start value keeps the first
    // tick from counting, and a hit at 10.0 s blocks further ones until after 10.6 s.
    if (LastVitalsTotal >= 0.0f && Total < LastVitalsTotal - HitThresholdPoints && Now > HitReactUntil)
    {
        HitReactUntil = Now + HitReactSeconds;
        // The name may still be "hit" from the previous reaction, which would keep PlayClip from
        // starting it again.
        CurrentClip.Empty();
    }
    // Updated on each living tick, so small losses are not summed: a drain of 0.3 per tick never
    // becomes a hit.
    LastVitalsTotal = Total;

    const UHCWeaponComponent* Weapon = Character->GetWeapon();
    if (Now < HitReactUntil)
    {
        PlayClip("hit", HCClipPaths::Hit, false);
        return;
    }
    if (Weapon != nullptr && Weapon->IsReloading())
    {
        PlayClip("reload", HCClipPaths::Reload, false);
        return;
    }
    // A finished hit or reload plays from its start next time.
    if (CurrentClip.Equals("reload", ESearchCase::IgnoreCase) || CurrentClip.Equals("hit", ESearchCase::IgnoreCase))
    {
        CurrentClip.Empty();
    }
    const UCharacterMovementComponent* Movement = Character->GetCharacterMovement();
    if (Movement != nullptr && Movement->IsFalling())
    {
        PlayClip("fall", HCClipPaths::Fall, true);
        return;
    }
    // Turns the world velocity into the pawn's frame, X ahead and Y to the right. A pawn at yaw 90
    // moving at 300 along world Y gets (300, 0), which is the forward jog.
    const FString& Moving = MovementClipPath(Character->GetActorRotation().UnrotateVector(Character->GetVelocity()));
    if (!Moving.IsEmpty())
    {
        // The path doubles as the name, so a new gait or direction starts a new clip while an
        // unchanged one keeps looping.
        PlayClip(Moving, Moving, true);
        return;
    }
    PlayClip("idle", HCClipPaths::Idle, true);
}
