// UInputComponent: the component through which an actor (the pawn a local player controls) receives input.
#pragma once

#include "World/ActorComponent.h"

// The controller's player input hands its actions to the input components on the controller's input stack; the
// Input module's enhanced input component is the one that binds handlers.
class UInputComponent : public UActorComponent
{
    GENERATED_BODY(UInputComponent, UActorComponent)

public:
    UInputComponent() { PrimaryComponentTick.bCanEverTick = false; }

    // Components of higher priority hear the input first.
    int32 Priority = 0;
    // A blocking component keeps the input from the components below it on the stack.
    bool bBlockInput = false;
};
