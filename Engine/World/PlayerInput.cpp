// The base player input: it takes no keys and has nothing to process.
#include "World/PlayerInput.h"

bool UPlayerInput::InputKey(const FKey&, EInputEvent, float, bool)
{
    return false;
}

void UPlayerInput::ProcessInputStack(const TArray<UInputComponent*>&, float)
{
}

void UPlayerInput::FlushPressedKeys()
{
}
