// The view-model animator: the kick spring, the reload pose, and handing their sum to the character visual.
#include "HCViewModelAnimator.h"

#include "HCCharacterVisual.h"
#include "HCPlayerCharacter.h"
#include "HCViewModelData.h"
#include "HCWeaponAudio.h"
#include "HCWeaponComponent.h"
#include "Core/Rotator.h"
#include "World/Controller.h"

// Offsets the first-person weapon by the sum of a recoil spring and a reload pose. BeginPlay
// subscribes OnShotFxKick to the weapon's shot event, and each accepted shot pushes Spring.
// TickComponent steps that same spring, adds the reload pose while the weapon reloads, and hands
// the result to the character visual. Both paths first check that this machine's player controls
// the owner, and both take their tuning from CurrentViewModelData.
UHCViewModelAnimator::UHCViewModelAnimator()
{
    PrimaryComponentTick.bCanEverTick = true;
}

bool UHCViewModelAnimator::MovesViewModelOf(const APawn* Pawn)
{
    const AController* Controller = Pawn != nullptr ? Pawn->GetController() : nullptr;
    return Controller != nullptr && Controller->IsLocalPlayerController();
}

bool UHCViewModelAnimator::IsOwnerLocalPlayerCharacter() const
{
    const AHCPlayerCharacter* Character = Cast<AHCPlayerCharacter>(GetOwner());
    return Character != nullptr && MovesViewModelOf(Character);
}

void UHCViewModelAnimator::BeginPlay()
{
    Super::BeginPlay();
    AHCPlayerCharacter* Character = Cast<AHCPlayerCharacter>(GetOwner());
    // A dedicated server shows no view model, so it neither ticks nor subscribes. Elsewhere the
    // subscription is made whoever controls the pawn, so a pawn taken over later already receives
    // its shots.
    if (Character == nullptr || IsNetMode(NM_DedicatedServer))
    {
        SetComponentTickEnabled(false);
        return;
    }
    if (UHCWeaponComponent* Weapon = Character->GetWeapon())
    {
        Weapon->OnShotFx.AddUObject(this, &UHCViewModelAnimator::OnShotFxKick);
    }
}

FName UHCViewModelAnimator::CurrentViewModelWeaponName() const
{
    static const FName DefaultWeaponId("rifle");
    const AActor* Owner = GetOwner();
    const UHCWeaponAudio* Audio = Owner != nullptr ? Owner->FindComponentByClass<UHCWeaponAudio>() : nullptr;
    return Audio != nullptr && !Audio->WeaponId.IsNone() ? Audio->WeaponId : DefaultWeaponId;
}

FString UHCViewModelAnimator::CurrentViewModelWeaponId() const
{
    return CurrentViewModelWeaponName().ToString();
}

const ViewModelData* UHCViewModelAnimator::CurrentViewModelData()
{
    const FName WeaponId = CurrentViewModelWeaponName();
    if (WeaponId != CachedWeaponId)
    {
        // The id is stored before the look-up and whatever its result, so a weapon without data is
        // remembered as null and not searched for again every frame.
        CachedWeaponId = WeaponId;
        CachedData = LoadViewModelData(WeaponId.ToString());
    }
    return CachedData;
}

void UHCViewModelAnimator::OnShotFxKick(FVector Origin, FVector End)
{
    if (!IsOwnerLocalPlayerCharacter())
    {
        return;
    }
    const UHCWeaponAudio* Audio = GetOwner()->FindComponentByClass<UHCWeaponAudio>();
    // A projectile weapon kicks when it fires, not when its projectile lands.
    if (Audio != nullptr && !Audio->IsFiringEvent(Origin, End))
    {
        return;
    }
    if (const ViewModelData* Data = CurrentViewModelData())
    {
        Spring.Kick(Data->kick, 1.0f);
    }
}

void UHCViewModelAnimator::TickComponent(float DeltaTime, ELevelTick TickType,
                                         FActorComponentTickFunction* ThisTickFunction)
{
    Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
    // Bots and other players' pawns sleep here; the visual wakes this again should this machine's player take
    // the pawn.
    if (!IsOwnerLocalPlayerCharacter())
    {
        SetComponentTickEnabled(false);
        return;
    }
    const AHCPlayerCharacter* Character = CastChecked<AHCPlayerCharacter>(GetOwner());
    UHCCharacterVisual* Visual = Character->FindComponentByClass<UHCCharacterVisual>();
    // Without a visual or data the tick ends below, and the spring keeps its state until both are
    // there.
    const ViewModelData* Data = Visual != nullptr ? CurrentViewModelData() : nullptr;
    if (Data == nullptr)
    {
        return;
    }
    Spring.Step(Data->kick, DeltaTime);
    // A copy of the spring's pose: the reload is added to it alone and so never feeds back into
    // the spring.
    HalcrestCore::ViewPose Offset{Spring.pos_cm, Spring.rot_deg};

    if (const UHCWeaponComponent* Weapon = Character->GetWeapon())
    {
        if (Weapon->IsReloading())
        {
            // The first tick that sees a reload restarts the time, then adds its own DeltaTime. At
            // 0.016 s per frame the curve is first read at 0.016, not at 0.
            if (!bWasReloading)
            {
                bWasReloading = true;
                ReloadElapsed = 0.0f;
            }
            ReloadElapsed += DeltaTime;
            const HalcrestCore::ViewPose Reload =
                HalcrestCore::EvaluatePoseCurve(Data->reload, ReloadElapsed, Weapon->Definition.ReloadSeconds);
            for (int32 Axis = 0; Axis < 3; ++Axis)
            {
                Offset.pos_cm[Axis] += Reload.pos_cm[Axis];
                Offset.rot_deg[Axis] += Reload.rot_deg[Axis];
            }
        }
        else
        {
            // Clearing the flag is what lets the next reload start its curve from the beginning.
            bWasReloading = false;
            ReloadElapsed = 0.0f;
        }
    }
    // Runs without a weapon component too, with the spring's offset alone. The rotation is passed
    // in the order pitch, yaw, roll.
    Visual->ApplyViewModelPose(FVector(Offset.pos_cm[0], Offset.pos_cm[1], Offset.pos_cm[2]),
                               FRotator(Offset.rot_deg[0], Offset.rot_deg[1], Offset.rot_deg[2]));
}
