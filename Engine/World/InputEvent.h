// EInputEvent: what happened to a key in one key event (the player controller's InputKey).
#pragma once

#include "Core/CoreTypes.h"

enum EInputEvent : uint8
{
    IE_Pressed,
    IE_Released,
    // A held key's auto-repeat: it changes nothing, the key stays down.
    IE_Repeat,
    IE_DoubleClick,
    // An axis key (MouseX, MouseY, the wheel) moved by the event's amount.
    IE_Axis,
};
