// The human's keyboard and mouse: the mapping context and actions made in code, and their handlers.
#include "HCPlayerCharacter.h"

#include "HCAbilityComponent.h"
#include "HCWeaponComponent.h"
#include "Input/EnhancedInputComponent.h"
#include "Input/EnhancedInputSubsystem.h"
#include "Input/InputMappingContext.h"
#include "Input/InputModifiers.h"
#include "World/LocalPlayer.h"
#include "World/PlayerController.h"

namespace
{
// Rounds to the nearest whole number, halves up.
int32 RoundHalfUp(double Value)
{
    // Flooring after adding a half gives 1 for 0.5, 0 for -0.5 and -1 for -1.0, so a full key
    // press in either direction stays a whole step.
    return FMath::FloorToInt(Value + 0.5);
}
}

// The character is the outer of each action, so every name must be unique within it. The value
// type has to fit what the handler reads: FVector2D for Axis2D, float for Axis1D.
UInputAction* AHCPlayerCharacter::MakeInputAction(const TCHAR* Name, EInputActionValueType ValueType)
{
    UInputAction* Action = NewObject<UInputAction>(this, FName(Name));
    Action->ValueType = ValueType;
    return Action;
}

// Creates the context and its actions first, then ties keys to them. PawnClientRestart and
// SetupPlayerInputComponent both call it, so either may come first and both end up with the same
// objects.
void AHCPlayerCharacter::BuildInputBindings()
{
    // The context doubles as the "already built" mark. Building again would add duplicate objects
    // and could leave handlers bound to actions that the active context no longer uses.
    if (DefaultMapping != nullptr)
    {
        return;
    }
    DefaultMapping = NewObject<UInputMappingContext>(this, FName("DefaultMapping"));
    MoveAction = MakeInputAction(TEXT("Move"), EInputActionValueType::Axis2D);
    LookAction = MakeInputAction(TEXT("Look"), EInputActionValueType::Axis2D);
    ToggleTalentsAction = MakeInputAction(TEXT("ToggleTalents"), EInputActionValueType::Boolean);
    TalentMoveAction = MakeInputAction(TEXT("TalentMove"), EInputActionValueType::Axis2D);
    ToggleInventoryAction = MakeInputAction(TEXT("ToggleInventory"), EInputActionValueType::Boolean);
    // One axis is enough for a list, so its keys need no Swizzle.
    InventoryMoveAction = MakeInputAction(TEXT("InventoryMove"), EInputActionValueType::Axis1D);
    ConfirmAction = MakeInputAction(TEXT("Confirm"), EInputActionValueType::Boolean);
    TalentRefundAction = MakeInputAction(TEXT("TalentRefund"), EInputActionValueType::Boolean);
    JumpAction = MakeInputAction(TEXT("Jump"), EInputActionValueType::Boolean);
    SprintAction = MakeInputAction(TEXT("Sprint"), EInputActionValueType::Boolean);
    CrouchAction = MakeInputAction(TEXT("Crouch"), EInputActionValueType::Boolean);
    FireAction = MakeInputAction(TEXT("Fire"), EInputActionValueType::Boolean);
    ReloadAction = MakeInputAction(TEXT("Reload"), EInputActionValueType::Boolean);
    AdsAction = MakeInputAction(TEXT("Ads"), EInputActionValueType::Boolean);
    Ability1Action = MakeInputAction(TEXT("Ability1"), EInputActionValueType::Boolean);
    Ability2Action = MakeInputAction(TEXT("Ability2"), EInputActionValueType::Boolean);
    Ability3Action = MakeInputAction(TEXT("Ability3"), EInputActionValueType::Boolean);

    UInputMappingContext* Mapping = DefaultMapping.Get();
    // A key onto an action, its value moved to the second axis (Swizzle) and/or negated (Negate).
    enum EKeyShape
    {
        // Bit flags: Swizzle | Negate is 3 and passes both tests in the lambda, while Plain passes
        // neither.
        Plain = 0,
        Swizzle = 1,
        Negate = 2,
    };
    auto Map = [this, Mapping](const UInputAction* Action, const FKey& Key, int32 Shape) {
        // The reference points into the context's own list of mappings, so it is used only here,
        // before the next MapKey can move the entries.
        FEnhancedActionKeyMapping& Entry = Mapping->MapKey(Action, Key);
        if (Shape & Swizzle)
        {
            // A key reports on X. The default swizzle exchanges X and Y, so W turns (1, 0) into
            // (0, 1).
            Entry.Modifiers.Add(NewObject<UInputModifierSwizzleAxis>(this));
        }
        if (Shape & Negate)
        {
            // Added after the swizzle: S goes from (1, 0) to (0, 1) and then to (0, -1).
            Entry.Modifiers.Add(NewObject<UInputModifierNegate>(this));
        }
    };
    // The four keys fill one 2D value with X to the right and Y forward, the layout ApplyMoveInput
    // expects. W and D held together give (1, 1).
    Map(MoveAction.Get(), EKeys::W, Swizzle);
    Map(MoveAction.Get(), EKeys::S, Swizzle | Negate);
    Map(MoveAction.Get(), EKeys::D, Plain);
    Map(MoveAction.Get(), EKeys::A, Negate);
    Map(TalentMoveAction.Get(), EKeys::Up, Swizzle);
    Map(TalentMoveAction.Get(), EKeys::Down, Swizzle | Negate);
    Map(TalentMoveAction.Get(), EKeys::Right, Plain);
    Map(TalentMoveAction.Get(), EKeys::Left, Negate);
    // Up is +1 and Down is -1 here; OnInventoryMoveInput turns the sign around for the list.
    Map(InventoryMoveAction.Get(), EKeys::Up, Plain);
    Map(InventoryMoveAction.Get(), EKeys::Down, Negate);
    // The mouse already delivers both axes, so no modifier is needed; the vertical flip happens in
    // OnLookInput.
    Map(LookAction.Get(), EKeys::Mouse2D, Plain);
    Map(JumpAction.Get(), EKeys::SpaceBar, Plain);
    Map(SprintAction.Get(), EKeys::LeftShift, Plain);
    Map(CrouchAction.Get(), EKeys::LeftControl, Plain);
    // A second key for the same action: either one crouches, and the release handler runs once
    // neither is held.
    Map(CrouchAction.Get(), EKeys::C, Plain);
    Map(FireAction.Get(), EKeys::LeftMouseButton, Plain);
    Map(ReloadAction.Get(), EKeys::R, Plain);
    Map(AdsAction.Get(), EKeys::RightMouseButton, Plain);
    Map(Ability1Action.Get(), EKeys::Q, Plain);
    Map(Ability2Action.Get(), EKeys::E, Plain);
    Map(Ability3Action.Get(), EKeys::F, Plain);
    Map(ToggleTalentsAction.Get(), EKeys::N, Plain);
    Map(ToggleInventoryAction.Get(), EKeys::I, Plain);
    Map(ConfirmAction.Get(), EKeys::Enter, Plain);
    Map(TalentRefundAction.Get(), EKeys::BackSpace, Plain);
}

void AHCPlayerCharacter::PawnClientRestart()
{
    // The base class may already call SetupPlayerInputComponent from here, in which case the build
    // below returns at once.
    Super::PawnClientRestart();
    BuildInputBindings();
    const APlayerController* Player = Cast<APlayerController>(GetController());
    ULocalPlayer* LocalPlayer = Player != nullptr ? Player->GetLocalPlayer() : nullptr;
    // Pawns without a local player, such as those run by a bot controller, have their input
    // objects built but get no mapping context.
    if (LocalPlayer == nullptr)
    {
        return;
    }
    if (UEnhancedInputLocalPlayerSubsystem* Subsystem = LocalPlayer->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>())
    {
        FModifyContextOptions Options;
        // A key still held from before the restart does nothing until it is let go, so a held fire
        // button cannot start shooting in the new pawn.
        Options.bIgnoreAllPressedKeysUntilRelease = true;
        // Rebuilds the key mappings now instead of waiting for the next input update.
        Options.bForceImmediately = true;
        Options.bNotifyUserSettings = false;
        Subsystem->AddMappingContext(DefaultMapping.Get(), 0, Options);
    }
}

void AHCPlayerCharacter::SetupPlayerInputComponent(UInputComponent* PlayerInputComponent)
{
    Super::SetupPlayerInputComponent(PlayerInputComponent);
    BuildInputBindings();
    // The constructor asks for this component class. With any other, no handler is bound and
    // bInputBound is not set.
    UEnhancedInputComponent* Input = Cast<UEnhancedInputComponent>(PlayerInputComponent);
    if (Input == nullptr)
    {
        return;
    }
    // Triggered repeats every frame while the input is active, which movement and looking need.
    // The button actions below use Started, once per press, and Completed where a release matters.
    Input->BindAction(MoveAction.Get(), ETriggerEvent::Triggered, this, &AHCPlayerCharacter::OnMoveInput);
    Input->BindAction(LookAction.Get(), ETriggerEvent::Triggered, this, &AHCPlayerCharacter::OnLookInput);
    Input->BindAction(JumpAction.Get(), ETriggerEvent::Started, this, &AHCPlayerCharacter::OnJumpPressed);
    Input->BindAction(JumpAction.Get(), ETriggerEvent::Completed, this, &AHCPlayerCharacter::OnJumpReleased);
    Input->BindAction(SprintAction.Get(), ETriggerEvent::Started, this, &AHCPlayerCharacter::OnSprintPressed);
    Input->BindAction(SprintAction.Get(), ETriggerEvent::Completed, this, &AHCPlayerCharacter::OnSprintReleased);
    Input->BindAction(CrouchAction.Get(), ETriggerEvent::Started, this, &AHCPlayerCharacter::OnCrouchPressed);
    Input->BindAction(CrouchAction.Get(), ETriggerEvent::Completed, this, &AHCPlayerCharacter::OnCrouchReleased);
    Input->BindAction(FireAction.Get(), ETriggerEvent::Started, this, &AHCPlayerCharacter::OnFirePressed);
    Input->BindAction(FireAction.Get(), ETriggerEvent::Completed, this, &AHCPlayerCharacter::OnFireReleased);
    Input->BindAction(ReloadAction.Get(), ETriggerEvent::Started, this, &AHCPlayerCharacter::OnReloadPressed);
    Input->BindAction(AdsAction.Get(), ETriggerEvent::Started, this, &AHCPlayerCharacter::OnAdsPressed);
    Input->BindAction(AdsAction.Get(), ETriggerEvent::Completed, this, &AHCPlayerCharacter::OnAdsReleased);
    Input->BindAction(Ability1Action.Get(), ETriggerEvent::Started, this, &AHCPlayerCharacter::OnAbility1Pressed);
    Input->BindAction(Ability2Action.Get(), ETriggerEvent::Started, this, &AHCPlayerCharacter::OnAbility2Pressed);
    Input->BindAction(Ability3Action.Get(), ETriggerEvent::Started, this, &AHCPlayerCharacter::OnAbility3Pressed);
    Input->BindAction(ToggleTalentsAction.Get(), ETriggerEvent::Started, this, &AHCPlayerCharacter::ToggleTalentScreen);
    // Started makes one press move the cursor one step; Triggered would run it across the tree
    // while the key is held.
    Input->BindAction(TalentMoveAction.Get(), ETriggerEvent::Started, this, &AHCPlayerCharacter::OnTalentMoveInput);
    Input->BindAction(ToggleInventoryAction.Get(), ETriggerEvent::Started, this,
                      &AHCPlayerCharacter::ToggleInventoryScreen);
    Input->BindAction(InventoryMoveAction.Get(), ETriggerEvent::Started, this,
                      &AHCPlayerCharacter::OnInventoryMoveInput);
    bInputBound = true;
    Input->BindAction(ConfirmAction.Get(), ETriggerEvent::Started, this, &AHCPlayerCharacter::ConfirmSelection);
    Input->BindAction(TalentRefundAction.Get(), ETriggerEvent::Started, this, &AHCPlayerCharacter::RefundAtCursor);
}

void AHCPlayerCharacter::OnMoveInput(const FInputActionValue& Value)
{
    // Unlike looking, movement is not held back here by an open screen.
    ApplyMoveInput(Value.Get<FVector2D>());
}

void AHCPlayerCharacter::OnLookInput(const FInputActionValue& Value)
{
    // The view stays still while either screen is open.
    if (bTalentScreenOpen || bInventoryScreenOpen)
    {
        return;
    }
    const FVector2D Look = Value.Get<FVector2D>();
    AddControllerYawInput(static_cast<float>(Look.X));
    // The mapping has no Negate, so this minus is the one place in these handlers that sets the
    // vertical look direction.
    AddControllerPitchInput(static_cast<float>(-Look.Y));
}

void AHCPlayerCharacter::OnTalentMoveInput(const FInputActionValue& Value)
{
    const FVector2D Step = Value.Get<FVector2D>();
    // The cursor's Y grows downward while the key value grows upward: Up gives Y = 1 and a step of
    // -1, Down gives Y = -1 and a step of +1.
    MoveTalentCursor(RoundHalfUp(Step.X), RoundHalfUp(-Step.Y));
}

void AHCPlayerCharacter::OnInventoryMoveInput(const FInputActionValue& Value)
{
    // Rows count downward, so Up (+1) becomes -1, toward the start of the list, and Down (-1)
    // becomes +1.
    MoveInventorySelection(-RoundHalfUp(Value.Get<float>()));
}

void AHCPlayerCharacter::OnJumpPressed()
{
    // Starts a jump request that lasts until StopJumping, so press and release must stay paired.
    Jump();
}

void AHCPlayerCharacter::OnJumpReleased()
{
    StopJumping();
}

void AHCPlayerCharacter::OnSprintPressed()
{
    SetSprinting(true);
}

void AHCPlayerCharacter::OnSprintReleased()
{
    SetSprinting(false);
}

void AHCPlayerCharacter::OnCrouchPressed()
{
    SetCrouchHeld(true);
}

void AHCPlayerCharacter::OnCrouchReleased()
{
    // Also clears the slide wish, so letting go of the key ends both requests.
    SetCrouchHeld(false);
}

void AHCPlayerCharacter::OnReloadPressed()
{
    if (Weapon != nullptr)
    {
        Weapon->Reload();
    }
}

void AHCPlayerCharacter::OnAdsPressed()
{
    if (Weapon != nullptr)
    {
        Weapon->SetAds(true);
    }
}

void AHCPlayerCharacter::OnAdsReleased()
{
    if (Weapon != nullptr)
    {
        // Aiming lasts only as long as the button is held; there is no toggle.
        Weapon->SetAds(false);
    }
}

void AHCPlayerCharacter::OnAbility1Pressed()
{
    if (Abilities != nullptr)
    {
        // Ability slots count from zero, so the action named Ability1 uses slot 0 and Ability3
        // uses slot 2.
        Abilities->UseAbility(0);
    }
}

void AHCPlayerCharacter::OnAbility2Pressed()
{
    if (Abilities != nullptr)
    {
        Abilities->UseAbility(1);
    }
}

void AHCPlayerCharacter::OnAbility3Pressed()
{
    if (Abilities != nullptr)
    {
        Abilities->UseAbility(2);
    }
}
