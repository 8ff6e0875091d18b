// A test world for character movement: the floor the game's fixture lays (top at z 0), boxes, characters.
#pragma once

#include "WorldTestFixture.h"

#include "Movement/Character.h"
#include "Movement/CharacterMovementComponent.h"
#include "Physics/BoxComponent.h"
#include "Physics/CapsuleComponent.h"
#include "Physics/CollisionProfile.h"

// A blocking box ("BlockAll") as an actor's root.
class AMovementTestBox : public AActor
{
    GENERATED_BODY(AMovementTestBox, AActor)

public:
    AMovementTestBox()
    {
        Box = CreateDefaultSubobject<UBoxComponent>(FName("Box"));
        Box->SetCollisionProfileName(FCollisionProfile::BlockAll_ProfileName());
        SetRootComponent(Box.Get());
    }

    TObjectPtr<UBoxComponent> Box;
};

struct FMovementTestWorld : FWorldTestWorld
{
    FMovementTestWorld() { AddBox(FVector(0, 0, -50), FVector(100000, 100000, 50)); }

    // A box with its centre at Centre and the given half extents.
    AMovementTestBox* AddBox(const FVector& Centre, const FVector& HalfExtent)
    {
        AMovementTestBox* Block = Spawn<AMovementTestBox>(Centre);
        Block->Box->SetBoxExtent(HalfExtent);
        return Block;
    }

    // A block 20 m deep standing on the floor, Height high, whose near face is at X = FaceX.
    AMovementTestBox* AddBlockAhead(double FaceX, double Height)
    {
        return AddBox(FVector(FaceX + 1000, 0, Height * 0.5), FVector(1000, 1000, Height * 0.5));
    }

    // A character of class T at Location, possessed by its default controller (always spawned).
    template <typename T = ACharacter>
    T* SpawnCharacter(const FVector& Location, const FRotator& Rotation = FRotator::ZeroRotator)
    {
        FActorSpawnParameters Parameters;
        Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
        T* Character = Spawn<T>(Location, Rotation, Parameters);
        Character->SpawnDefaultController();
        return Character;
    }

    // Frames with the same movement input before each.
    void StepWithInput(ACharacter* Character, const FVector& Input, int32 Frames)
    {
        for (int32 Frame = 0; Frame < Frames; ++Frame)
        {
            Character->AddMovementInput(Input);
            Step();
        }
    }
};

inline double HorizontalSpeed(const ACharacter* Character)
{
    return Character->GetCharacterMovement()->Velocity.Size2D();
}

// The height of the capsule's bottom above the floor's top (z 0).
inline double HeightAboveFloor(const ACharacter* Character)
{
    return Character->GetActorLocation().Z - Character->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
}
