// The player character: its capsule, camera and components, network-test weapon, and the helpers input drives.
#include "HCPlayerCharacter.h"

#include "Abilities/AbilitySystemComponent.h"
#include "Core/CommandLine.h"
#include "Core/Parse.h"
#include "HCAbilityComponent.h"
#include "HCAutoPilot.h"
#include "HCBodyAssets.h"
#include "HCCharacterVisual.h"
#include "HCDpsMeter.h"
#include "HCInventoryComponent.h"
#include "HCMovementComponent.h"
#include "HCRewindComponent.h"
#include "HCTalentComponent.h"
#include "HCVitalsComponent.h"
#include "HCWeaponAudio.h"
#include "HCWeaponComponent.h"
#include "HCWeaponFx.h"
#include "Input/EnhancedInputComponent.h"
#include "Physics/CapsuleComponent.h"
#include "Physics/CollisionProfile.h"
#include "Render/StaticMeshComponent.h"
#include "World/CameraComponent.h"
#include "World/DefaultSubobjectClass.h"

// Assembles the pawn from one constructor and gives input code and game code a small set of calls
// that pass wishes on to its components. This line swaps the stock character movement for the
// game's own class, and the cast in GetHCMovement relies on that swap. At BeginPlay the body gets
// its colour and a command-line switch may replace the weapon. Equipping a weapon later updates
// gun, sound and mesh from one id, so these stay in step.
OVERRIDE_DEFAULT_SUBOBJECT_CLASS(AHCPlayerCharacter, ACharacter::CharacterMovementComponentName, UHCMovementComponent);

namespace
{
constexpr float CapsuleRadius = 34.0f;
// Measured from the centre, so the capsule is 176 units tall and 68 wide.
constexpr float CapsuleHalfHeight = 88.0f;
// Also measured from the capsule's centre: 88 + 74 puts the standing eye 162 units above the feet.
constexpr float StandingEyeHeight = 74.0f;
constexpr float CrouchingEyeHeight = 44.0f;
// The capsule's width and height over 100 (68 and 176), so a mesh of 100 units per side fills it.
// Change it together with the capsule constants.
const FVector BodyScale(0.68, 0.68, 1.76);

// The "TestRifle" with a huge magazine, light damage and no recoil or spread, for network tests.
FHCWeaponDefinition MakeNetTestWeaponDefinition()
{
    // Fields not set below keep the defaults of the definition struct.
    FHCWeaponDefinition Definition;
    Definition.WeaponId = FName("NetTestRifle");
    Definition.Damage = 0.5f;
    // A full magazine deals 1000 x 0.5 = 500 damage before a reload.
    Definition.MagazineSize = 1000;
    Definition.RecoilKicks = {FVector2D(0.0, 0.0)};
    Definition.SpreadBaseDeg = 0.0f;
    Definition.SpreadMaxDeg = 0.0f;
    return Definition;
}
}

AHCPlayerCharacter::AHCPlayerCharacter()
{
    // The human's bindings need actions, not plain keys.
    OverrideInputComponentClass = UEnhancedInputComponent::StaticClass();
    UCapsuleComponent* Capsule = GetCapsuleComponent();
    Capsule->InitCapsuleSize(CapsuleRadius, CapsuleHalfHeight);
    // Weapon traces run on Visibility and must hit players.
    Capsule->SetCollisionResponseToChannel(ECC_Visibility, ECR_Block);

    BaseEyeHeight = StandingEyeHeight;
    CrouchedEyeHeight = CrouchingEyeHeight;
    // The actor itself turns with the controller's yaw, which ApplyMoveInput relies on when it
    // walks along the actor's axes.
    bUseControllerRotationYaw = true;

    FirstPersonCamera = CreateDefaultSubobject<UCameraComponent>(FName("FirstPersonCamera"));
    FirstPersonCamera->SetupAttachment(Capsule);
    // Uses the same height as BaseEyeHeight, so the camera and the pawn's eye point agree while
    // standing.
    FirstPersonCamera->SetRelativeLocation(FVector(0.0, 0.0, StandingEyeHeight));
    // Pitch reaches the view through the camera alone; the capsule stays upright.
    FirstPersonCamera->bUsePawnControlRotation = true;

    Weapon = CreateDefaultSubobject<UHCWeaponComponent>(FName("Weapon"));

    AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>(FName("AbilitySystem"));
    AbilitySystem->SetIsReplicated(true);
    // Mixed sends full gameplay effects to the owning client only; other clients get just the tags
    // and cues.
    AbilitySystem->SetReplicationMode(EGameplayEffectReplicationMode::Mixed);

    Vitals = CreateDefaultSubobject<UHCVitalsComponent>(FName("Vitals"));
    DpsMeter = CreateDefaultSubobject<UHCDpsMeter>(FName("DpsMeter"));
    Rewind = CreateDefaultSubobject<UHCRewindComponent>(FName("Rewind"));
    AutoPilot = CreateDefaultSubobject<UHCAutoPilot>(FName("AutoPilot"));
    WeaponAudio = CreateDefaultSubobject<UHCWeaponAudio>(FName("WeaponAudio"));
    Abilities = CreateDefaultSubobject<UHCAbilityComponent>(FName("Abilities"));
    Talents = CreateDefaultSubobject<UHCTalentComponent>(FName("Talents"));
    WeaponFx = CreateDefaultSubobject<UHCWeaponFx>(FName("WeaponFx"));
    Visual = CreateDefaultSubobject<UHCCharacterVisual>(FName("Visual"));
    Inventory = CreateDefaultSubobject<UHCInventoryComponent>(FName("Inventory"));

    BodyMesh = CreateDefaultSubobject<UStaticMeshComponent>(FName("BodyMesh"));
    BodyMesh->SetupAttachment(Capsule);
    // The capsule takes the hits, so the visible body must not block traces or movement as well.
    BodyMesh->SetCollisionProfileName(FCollisionProfile::NoCollision_ProfileName());
    BodyMesh->SetGenerateOverlapEvents(false);
    BodyMesh->SetCastShadow(true);
    // The camera sits inside this mesh, so its owner must not see it.
    BodyMesh->SetOwnerNoSee(true);
    BodyMesh->SetRelativeScale3D(BodyScale);
    // Without the mesh the component stays empty and the character still works.
    if (UStaticMesh* Cylinder = FindBodyCylinderMesh())
    {
        BodyMesh->SetStaticMesh(Cylinder);
    }
}

void AHCPlayerCharacter::BeginPlay()
{
    // Super starts the components, so the weapon has begun play before its definition may be
    // replaced below.
    Super::BeginPlay();
    ApplyBodyColor();
    // Checked by each character as it begins play, so the switch arms bots as well as the human.
    if (FParse::Param(FCommandLine::Get(), TEXT("HCNetTest")))
    {
        ApplyNetTestWeapon();
    }
}

void AHCPlayerCharacter::ApplyNetTestWeapon()
{
    if (UHCWeaponComponent* Gun = GetWeapon())
    {
        Gun->Definition = MakeNetTestWeaponDefinition();
        // Replacing the definition is only half of the change; this call makes the weapon take it
        // up.
        Gun->ApplyDefinition();
    }
}

UHCAbilityComponent* AHCPlayerCharacter::GetAbilities() const
{
    return Abilities.Get();
}

UHCDpsMeter* AHCPlayerCharacter::GetDpsMeter() const
{
    return DpsMeter.Get();
}

UHCInventoryComponent* AHCPlayerCharacter::GetInventory() const
{
    return Inventory.Get();
}

UHCTalentComponent* AHCPlayerCharacter::GetTalents() const
{
    return Talents.Get();
}

UHCMovementComponent* AHCPlayerCharacter::GetHCMovement() const
{
    return Cast<UHCMovementComponent>(GetCharacterMovement());
}

UHCVitalsComponent* AHCPlayerCharacter::GetVitals() const
{
    return Vitals.Get();
}

UHCWeaponComponent* AHCPlayerCharacter::GetWeapon() const
{
    return Weapon.Get();
}

UAbilitySystemComponent* AHCPlayerCharacter::GetAbilitySystemComponent() const
{
    return AbilitySystem.Get();
}

void AHCPlayerCharacter::EquipWeaponByName(FName Id)
{
    if (UHCWeaponComponent* Gun = GetWeapon())
    {
        Gun->Definition = UHCWeaponComponent::MakeWeaponDefinition(Id);
        Gun->ApplyDefinition();
    }
    if (UHCWeaponAudio* Audio = WeaponAudio.Get())
    {
        // Set ahead of LoadWeaponAudioData below, so the load runs with the new id in place.
        Audio->WeaponId = Id;
    }
    if (UHCCharacterVisual* Looks = Visual.Get())
    {
        Looks->SetWeaponMesh(Id);
    }
    if (UHCWeaponAudio* Audio = WeaponAudio.Get())
    {
        Audio->LoadWeaponAudioData();
    }
    // The boost raised the old weapon; its restore must not write that damage into the new one.
    if (UHCAbilityComponent* Kit = GetAbilities())
    {
        Kit->EndWeaponBoost();
    }
}

void AHCPlayerCharacter::SetFiring(bool bFiring)
{
    UHCWeaponComponent* Gun = GetWeapon();
    if (Gun == nullptr)
    {
        return;
    }
    if (bFiring)
    {
        Gun->StartFire();
    }
    else
    {
        Gun->StopFire();
    }
}

void AHCPlayerCharacter::SetSprinting(bool bSprinting)
{
    if (UHCMovementComponent* Movement = GetHCMovement())
    {
        // Records a wish only; whether the character really sprints is up to the movement
        // component.
        Movement->bWantsToSprint = bSprinting;
    }
}

void AHCPlayerCharacter::SetCrouchHeld(bool bHeld)
{
    if (UHCMovementComponent* Movement = GetHCMovement())
    {
        // The slide wish changes before the crouch request, so it is already current when the
        // crouch or stand-up is handled.
        Movement->bWantsToSlide = bHeld;
    }
    if (bHeld)
    {
        Crouch();
    }
    else
    {
        UnCrouch();
    }
}

void AHCPlayerCharacter::ApplyMoveInput(const FVector2D& MoveValue)
{
    // Adds to the input gathered for this frame. A value of (0, 1) walks straight ahead, and (1,
    // 1) asks for forward and right together.
    AddMovementInput(GetActorForwardVector(), static_cast<float>(MoveValue.Y));
    AddMovementInput(GetActorRightVector(), static_cast<float>(MoveValue.X));
}
