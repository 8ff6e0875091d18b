// AI controllers: focus by priority and the control rotation that follows it.
#include "World/AIController.h"

#include "World/Pawn.h"

// Keeps one focus slot per priority, holding either a weakly referenced actor or a fixed point,
// and turns the controller toward the slot that wins. The setters replace a slot whole, so the
// last call for a priority counts, and an actor and a point never share one. The winner is picked
// afresh on each request by GetActiveFocus, which the getters and UpdateControlRotation go
// through, so a slot whose actor is gone gives way to a lower one without being cleared.
void AAIController::SetFocus(AActor* NewFocus, EAIFocusPriority::Type Priority)
{
    if (Priority < EAIFocusPriority::MAX)
    {
        Focus[Priority] = FFocus{TWeakObjectPtr<AActor>(NewFocus), FVector::ZeroVector, false};
    }
}

void AAIController::SetFocalPoint(const FVector& NewFocalPoint, EAIFocusPriority::Type Priority)
{
    // A point with a NaN is dropped, and the slot keeps the focus it had.
    if (Priority < EAIFocusPriority::MAX && !NewFocalPoint.ContainsNaN())
    {
        Focus[Priority] = FFocus{TWeakObjectPtr<AActor>(), NewFocalPoint, true};
    }
}

void AAIController::ClearFocus(EAIFocusPriority::Type Priority)
{
    if (Priority < EAIFocusPriority::MAX)
    {
        Focus[Priority] = FFocus{};
    }
}

const AAIController::FFocus* AAIController::GetActiveFocus() const
{
    // Signed, so that the count can pass 0 and end the loop. With Gameplay empty and Move set,
    // slot 2 fails and slot 1 is returned.
    for (int32 Priority = EAIFocusPriority::MAX - 1; Priority >= 0; --Priority)
    {
        const FFocus& Candidate = Focus[Priority];
        const AActor* Actor = Candidate.Actor.Get();
        if (Candidate.bHasPoint || (Actor != nullptr && !Actor->IsActorBeingDestroyed()))
        {
            return &Candidate;
        }
    }
    return nullptr;
}

AActor* AAIController::GetFocusActor() const
{
    const FFocus* Active = GetActiveFocus();
    return Active != nullptr ? Active->Actor.Get() : nullptr;
}

bool AAIController::GetFocalPoint(FVector& OutFocalPoint) const
{
    const FFocus* Active = GetActiveFocus();
    if (Active == nullptr)
    {
        return false;
    }
    const AActor* Actor = Active->Actor.Get();
    OutFocalPoint = Actor != nullptr ? Actor->GetActorLocation() : Active->Point;
    return true;
}

void AAIController::UpdateControlRotation(float DeltaTime, bool bUpdatePawn)
{
    APawn* Controlled = GetPawn();
    if (Controlled == nullptr)
    {
        return;
    }
    // Looked up once: the focus actor gives both the point and whether the pitch is kept.
    if (const FFocus* Active = GetActiveFocus())
    {
        const AActor* FocusActor = Active->Actor.Get();
        const FVector FocalPoint = FocusActor != nullptr ? FocusActor->GetActorLocation() : Active->Point;
        FRotator NewRotation = (FocalPoint - Controlled->GetPawnViewLocation()).Rotation();
        // A fixed point has no actor, so the cast gives null and the view is levelled.
        if (Cast<APawn>(FocusActor) == nullptr)
        {
            NewRotation.Pitch = 0.0;
        }
        // Brings the yaw into 0 to 360: a focus straight along -Y gives -90, stored as 270.
        NewRotation.Yaw = FRotator::ClampAxis(NewRotation.Yaw);
        SetControlRotation(NewRotation);
    }
    else
    {
        SetControlRotation(Controlled->GetActorRotation());
    }
    if (bUpdatePawn)
    {
        Controlled->FaceRotation(GetControlRotation(), DeltaTime);
    }
}

void AAIController::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    UpdateControlRotation(DeltaSeconds);
}
