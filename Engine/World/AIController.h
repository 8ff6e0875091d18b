// AAIController: a controller that the game drives itself, turned toward what it focuses on.
#pragma once

#include "Core/Vector.h"
#include "World/Controller.h"

namespace EAIFocusPriority
{
enum Type : uint8
{
    Default,
    Move,
    Gameplay,
    MAX,
};
}

// Each tick (in the base Tick, which an override runs first), the focus of the highest priority that is set and still
// exists turns the control rotation at once toward the focus point (a focus actor's location); the pitch is kept only
// when the focus is a pawn. Without a focus the control rotation takes the pawn's rotation. Then the pawn faces it.
class AAIController : public AController
{
    GENERATED_BODY(AAIController, AController)

public:
    void SetFocus(AActor* NewFocus, EAIFocusPriority::Type Priority = EAIFocusPriority::Gameplay);
    void SetFocalPoint(const FVector& NewFocalPoint, EAIFocusPriority::Type Priority = EAIFocusPriority::Gameplay);
    void ClearFocus(EAIFocusPriority::Type Priority);

    // The focus actor of the highest priority that has a focus, or null.
    AActor* GetFocusActor() const;
    // The point the controller turns toward; false without a focus.
    bool GetFocalPoint(FVector& OutFocalPoint) const;

    virtual void UpdateControlRotation(float DeltaTime, bool bUpdatePawn = true);
    void Tick(float DeltaSeconds) override;

private:
    struct FFocus
    {
        TWeakObjectPtr<AActor> Actor;
        FVector Point = FVector::ZeroVector;
        bool bHasPoint = false;
    };

    // The focus of the highest priority that is set and still exists, or null.
    const FFocus* GetActiveFocus() const;

    FFocus Focus[EAIFocusPriority::MAX];
};
