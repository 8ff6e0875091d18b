// The pawn movement component: the pawn's pending movement input.
#include "World/PawnMovementComponent.h"

#include "World/Pawn.h"

// Gives a movement component access to its pawn's input: the vector stays stored in the pawn, so
// reading leaves it there, while consuming clears it for other readers.
APawn* UPawnMovementComponent::GetPawnOwner() const
{
    return Cast<APawn>(GetOwner());
}

FVector UPawnMovementComponent::GetPendingInputVector() const
{
    const APawn* Pawn = GetPawnOwner();
    return Pawn != nullptr ? Pawn->GetPendingMovementInputVector() : FVector::ZeroVector;
}

FVector UPawnMovementComponent::ConsumeInputVector()
{
    APawn* Pawn = GetPawnOwner();
    return Pawn != nullptr ? Pawn->ConsumeMovementInputVector() : FVector::ZeroVector;
}
