// ACharacter: a pawn with an upright capsule as its body, character movement, a mesh slot, jumping and crouching.
#pragma once

#include "Core/Name.h"
#include "Core/Vector.h"
#include "Object/ObjectPtr.h"
#include "World/Pawn.h"

class UCapsuleComponent;
class UCharacterMovementComponent;
class USceneComponent;
struct FHitResult;

// The capsule (34 by 88 cm, the "Pawn" profile) is the root; the movement moves it. A subclass replaces the
// movement's class (or the capsule's or the mesh's) in its .cpp:
//   OVERRIDE_DEFAULT_SUBOBJECT_CLASS(AHCPlayerCharacter, ACharacter::CharacterMovementComponentName,
//                                    UHCMovementComponent);
// The mesh is a plain scene component attached to the capsule until skeletal meshes exist.
class ACharacter : public APawn
{
    GENERATED_BODY(ACharacter, APawn)

public:
    ACharacter();

    static inline const FName CapsuleComponentName{"CollisionCylinder"};
    static inline const FName CharacterMovementComponentName{"CharMoveComp"};
    static inline const FName MeshComponentName{"CharacterMesh0"};

    UCapsuleComponent* GetCapsuleComponent() const { return CapsuleComponent.Get(); }
    UCharacterMovementComponent* GetCharacterMovement() const { return CharacterMovement.Get(); }
    USceneComponent* GetMesh() const { return Mesh.Get(); }
    UPawnMovementComponent* GetMovementComponent() const override;

    // ---- Jumping

    // Set by Jump; the first movement step that can jump takes it (and clears it).
    bool bPressedJump = false;
    virtual void Jump();
    virtual void StopJumping();
    // On the ground, not crouched, with a positive jump velocity.
    virtual bool CanJump() const;

    // ---- Crouching

    // The eye height while crouched; BaseEyeHeight takes it on crouching and the class's own on standing up.
    float CrouchedEyeHeight = 32.0f;
    // Whether the capsule is crouched now (the movement sets it).
    bool bIsCrouched = false;
    // Asks the movement to crouch (when the character can crouch) or to stand up, at its next step. A crouch
    // asked for again while the capsule still waits for room to stand up keeps it crouched.
    virtual void Crouch();
    virtual void UnCrouch();
    // Whether the character crouches at all: its movement allows crouching and it has a capsule.
    virtual bool CanCrouch() const;
    // Called by the movement when the capsule has shrunk or grown back; HalfHeightAdjust is the change of the
    // unscaled half height, ScaledHalfHeightAdjust of the scaled one. The base switches the eye height.
    virtual void OnStartCrouch(float HalfHeightAdjust, float ScaledHalfHeightAdjust);
    virtual void OnEndCrouch(float HalfHeightAdjust, float ScaledHalfHeightAdjust);

    // ---- Landing and launching

    // Called by the movement when a fall ends on a walkable floor, still with the velocity of the fall.
    virtual void OnLanded(const FHitResult& Hit);
    // Adds LaunchVelocity to the velocity (or replaces the horizontal part, the vertical part or both) and throws
    // the character into the air with it at its next movement step.
    void LaunchCharacter(FVector LaunchVelocity, bool bXYOverride, bool bZOverride);

private:
    TObjectPtr<UCapsuleComponent> CapsuleComponent;
    TObjectPtr<UCharacterMovementComponent> CharacterMovement;
    TObjectPtr<USceneComponent> Mesh;
};
