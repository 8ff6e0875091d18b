// AHCPlayerCharacter: the one pawn class of the game (human, bots, scenarios) with its per-player components.
#pragma once

#include "Abilities/AbilitySystemInterface.h"
#include "Core/Name.h"
#include "Core/Vector2D.h"
#include "Input/InputActionValue.h"
#include "Movement/Character.h"
#include "Object/ObjectPtr.h"

class UAbilitySystemComponent;
class UCameraComponent;
class UHCAbilityComponent;
class UHCAutoPilot;
class UHCCharacterVisual;
class UHCDpsMeter;
class UHCInventoryComponent;
class UHCMovementComponent;
class UHCRewindComponent;
class UHCTalentComponent;
class UHCVitalsComponent;
class UHCWeaponAudio;
class UHCWeaponComponent;
class UHCWeaponFx;
class UInputAction;
class UInputMappingContext;
class UStaticMeshComponent;

// A character with the sprint-and-slide movement, a first-person camera and the mannequin body of its team (a
// team-coloured cylinder where no mannequin is built).
UCLASS(config = Game)
class AHCPlayerCharacter : public ACharacter, public IAbilitySystemInterface
{
    GENERATED_BODY(AHCPlayerCharacter, ACharacter)

public:
    AHCPlayerCharacter();

    UFUNCTION(BlueprintCallable, BlueprintPure, Category = "Halcrest")
    UHCAbilityComponent* GetAbilities() const;
    UFUNCTION(BlueprintCallable, BlueprintPure, Category = "Halcrest")
    UHCDpsMeter* GetDpsMeter() const;
    UFUNCTION(BlueprintCallable, BlueprintPure, Category = "Halcrest")
    UHCInventoryComponent* GetInventory() const;
    // The character movement as the game's movement class; null when it is another class.
    UFUNCTION(BlueprintCallable, BlueprintPure, Category = "Halcrest")
    UHCMovementComponent* GetHCMovement() const;
    UFUNCTION(BlueprintCallable, BlueprintPure, Category = "Halcrest")
    UHCTalentComponent* GetTalents() const;
    UFUNCTION(BlueprintCallable, BlueprintPure, Category = "Halcrest")
    UHCVitalsComponent* GetVitals() const;
    UFUNCTION(BlueprintCallable, BlueprintPure, Category = "Halcrest")
    UHCWeaponComponent* GetWeapon() const;

    UAbilitySystemComponent* GetAbilitySystemComponent() const override;

    // Colours the body by the vitals' team: the cylinder 1 blue, 2 red, anything else (or no vitals) green, and
    // the mannequin in its team's material.
    void ApplyBodyColor();
    // Switches the weapon to the preset named Id ("smg", "cannon", anything else the assault rifle), with its sound
    // and meshes; a running weapon boost ends with the weapon it raised.
    void EquipWeaponByName(FName Id);
    // Starts or stops firing the weapon.
    void SetFiring(bool bFiring);
    // Sets the movement's sprint wish.
    void SetSprinting(bool bSprinting);
    // What the crouch key does: sets the movement's slide wish, then crouches (held) or stands up (released).
    void SetCrouchHeld(bool bHeld);
    // What the move action does: Y along the actor's forward vector, then X along its right vector.
    void ApplyMoveInput(const FVector2D& MoveValue);

    // ---- The talent and inventory screens (at most one open) and the fire button that they hold back
    bool bTalentScreenOpen = false;
    // The id of the talent node under the cursor.
    int32 TalentCursor = 0;
    bool bInventoryScreenOpen = false;
    // The instance id of the selected item.
    int32 InventorySelection = 0;

    void ToggleTalentScreen();
    void ToggleInventoryScreen();
    // Sets the flag; opening closes the other screen and puts the cursor on a node (the selection on a row).
    void SetTalentScreenOpen(bool bOpen);
    void SetInventoryScreenOpen(bool bOpen);
    // Steps the cursor or selection as the screen models say, only while that screen is open.
    void MoveTalentCursor(int32 Dx, int32 Dy);
    void MoveInventorySelection(int32 Delta);
    // Enter: a talent rank on the open talent screen, else the selected item on the open inventory screen.
    void ConfirmSelection();
    void SpendAtCursor();
    void RefundAtCursor();
    // The fire button: pressing fires only while no screen is open; releasing always stops.
    void OnFirePressed();
    void OnFireReleased();

    // ---- The human's keyboard and mouse (HCPlayerCharacterInput.cpp)
    // Set once SetupPlayerInputComponent has bound the handlers to an Enhanced Input component.
    bool bInputBound = false;
    // The character's one mapping context (null until the input objects are built).
    const UInputMappingContext* GetDefaultMapping() const { return DefaultMapping.Get(); }
    // Builds the input objects and adds the mapping context to the local player that controls the pawn.
    void PawnClientRestart() override;
    void SetupPlayerInputComponent(UInputComponent* PlayerInputComponent) override;

protected:
    void BeginPlay() override;

    UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Instanced, Category = "Components")
    TObjectPtr<UCameraComponent> FirstPersonCamera;
    UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Instanced, Category = "Components")
    TObjectPtr<UHCWeaponComponent> Weapon;
    UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Instanced, Category = "Components")
    TObjectPtr<UAbilitySystemComponent> AbilitySystem;
    UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Instanced, Category = "Components")
    TObjectPtr<UHCVitalsComponent> Vitals;
    UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Instanced, Category = "Components")
    TObjectPtr<UHCDpsMeter> DpsMeter;
    UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Instanced, Category = "Components")
    TObjectPtr<UHCRewindComponent> Rewind;
    UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Instanced, Category = "Components")
    TObjectPtr<UHCAutoPilot> AutoPilot;
    UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Instanced, Category = "Components")
    TObjectPtr<UHCWeaponAudio> WeaponAudio;
    UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Instanced, Category = "Components")
    TObjectPtr<UHCAbilityComponent> Abilities;
    UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Instanced, Category = "Components")
    TObjectPtr<UHCWeaponFx> WeaponFx;
    UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Instanced, Category = "Components")
    TObjectPtr<UHCCharacterVisual> Visual;
    UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Instanced, Category = "Components")
    TObjectPtr<UHCInventoryComponent> Inventory;
    UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Instanced, Category = "Components")
    TObjectPtr<UHCTalentComponent> Talents;
    UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Instanced, Category = "Components")
    TObjectPtr<UStaticMeshComponent> BodyMesh;

private:
    // Makes the mapping context and the seventeen actions with their keys, once.
    void BuildInputBindings();
    UInputAction* MakeInputAction(const TCHAR* Name, EInputActionValueType ValueType);
    void OnMoveInput(const FInputActionValue& Value);
    void OnLookInput(const FInputActionValue& Value);
    void OnTalentMoveInput(const FInputActionValue& Value);
    void OnInventoryMoveInput(const FInputActionValue& Value);
    void OnJumpPressed();
    void OnJumpReleased();
    void OnSprintPressed();
    void OnSprintReleased();
    void OnCrouchPressed();
    void OnCrouchReleased();
    void OnReloadPressed();
    void OnAdsPressed();
    void OnAdsReleased();
    void OnAbility1Pressed();
    void OnAbility2Pressed();
    void OnAbility3Pressed();

    UPROPERTY(Transient)
    TObjectPtr<UInputMappingContext> DefaultMapping;
    UPROPERTY(Transient)
    TObjectPtr<UInputAction> MoveAction;
    UPROPERTY(Transient)
    TObjectPtr<UInputAction> LookAction;
    UPROPERTY(Transient)
    TObjectPtr<UInputAction> ToggleTalentsAction;
    UPROPERTY(Transient)
    TObjectPtr<UInputAction> TalentMoveAction;
    UPROPERTY(Transient)
    TObjectPtr<UInputAction> ToggleInventoryAction;
    UPROPERTY(Transient)
    TObjectPtr<UInputAction> InventoryMoveAction;
    UPROPERTY(Transient)
    TObjectPtr<UInputAction> ConfirmAction;
    UPROPERTY(Transient)
    TObjectPtr<UInputAction> TalentRefundAction;
    UPROPERTY(Transient)
    TObjectPtr<UInputAction> JumpAction;
    UPROPERTY(Transient)
    TObjectPtr<UInputAction> SprintAction;
    UPROPERTY(Transient)
    TObjectPtr<UInputAction> CrouchAction;
    UPROPERTY(Transient)
    TObjectPtr<UInputAction> FireAction;
    UPROPERTY(Transient)
    TObjectPtr<UInputAction> ReloadAction;
    UPROPERTY(Transient)
    TObjectPtr<UInputAction> AdsAction;
    UPROPERTY(Transient)
    TObjectPtr<UInputAction> Ability1Action;
    UPROPERTY(Transient)
    TObjectPtr<UInputAction> Ability2Action;
    UPROPERTY(Transient)
    TObjectPtr<UInputAction> Ability3Action;

    // Puts the talent cursor on a node of the tree (the first, or 0 without nodes) unless it is on one.
    void FixTalentCursor();
    // Puts the selection on a row of the inventory (the first, or 0 without rows) unless it is on one.
    void FixInventorySelection();

    // Gives the weapon the network-test rifle (the "HCNetTest" switch).
    void ApplyNetTestWeapon();
};
