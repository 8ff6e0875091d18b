// Input modes: whether the game, the user interface or both hear the player's input, and what the mouse does.
#pragma once

#include "Core/CoreTypes.h"

enum class EInputModeKind : uint8
{
    // The game hears every key; the window captures the mouse (relative motion, no cursor).
    GameOnly,
    // Only the user interface hears keys; the cursor is free.
    UIOnly,
    // Both hear keys; the mouse is free and the controller's bShowMouseCursor decides the cursor.
    GameAndUI,
};

// The engine's input mode values: PlayerController->SetInputMode(FInputModeGameOnly()).
struct FInputModeDataBase
{
    EInputModeKind Kind = EInputModeKind::GameAndUI;
};

struct FInputModeGameOnly : FInputModeDataBase
{
    FInputModeGameOnly() { Kind = EInputModeKind::GameOnly; }
};

struct FInputModeUIOnly : FInputModeDataBase
{
    FInputModeUIOnly() { Kind = EInputModeKind::UIOnly; }
};

struct FInputModeGameAndUI : FInputModeDataBase
{
    FInputModeGameAndUI() { Kind = EInputModeKind::GameAndUI; }
};
