// FKey and EKeys: the named keys of the keyboard and the mouse that input mappings and key events use.
#pragma once

#include "Core/Name.h"
#include "Core/String.h"

enum class EKeyKind : uint8
{
    // Up or down: keyboard keys, mouse buttons, the wheel's steps.
    Button,
    // One axis that moves by deltas: MouseX, MouseY, MouseWheelAxis.
    Axis1D,
    // Two axes read together: Mouse2D is the frame's MouseX and MouseY.
    Axis2D,
};

// A key by name ("W", "SpaceBar", "LeftMouseButton", "Mouse2D"); names compare ignoring case. A key whose name
// is not one of EKeys' is not valid, and no event or mapping takes it.
struct FKey
{
    FKey() = default;
    FKey(FName InName) : KeyName(InName) {}
    FKey(const char* InName) : KeyName(InName) {}

    FName GetFName() const { return KeyName; }
    FString ToString() const { return KeyName.ToString(); }
    bool IsValid() const;
    EKeyKind GetKind() const;

    friend bool operator==(const FKey& A, const FKey& B) { return A.KeyName == B.KeyName; }

private:
    FName KeyName;
};

inline uint32 GetTypeHash(const FKey& Key)
{
    return GetTypeHash(Key.GetFName());
}

template <>
struct std::hash<FKey>
{
    size_t operator()(const FKey& Key) const { return GetTypeHash(Key); }
};

struct EKeys
{
    static const FKey MouseX;
    static const FKey MouseY;
    static const FKey Mouse2D;
    static const FKey MouseWheelAxis;
    static const FKey MouseScrollUp;
    static const FKey MouseScrollDown;
    static const FKey LeftMouseButton;
    static const FKey RightMouseButton;
    static const FKey MiddleMouseButton;
    static const FKey ThumbMouseButton;
    static const FKey ThumbMouseButton2;

    static const FKey BackSpace;
    static const FKey Tab;
    static const FKey Enter;
    static const FKey Pause;
    static const FKey CapsLock;
    static const FKey Escape;
    static const FKey SpaceBar;
    static const FKey PageUp;
    static const FKey PageDown;
    static const FKey End;
    static const FKey Home;
    static const FKey Left;
    static const FKey Up;
    static const FKey Right;
    static const FKey Down;
    static const FKey Insert;
    static const FKey Delete;

    static const FKey Zero;
    static const FKey One;
    static const FKey Two;
    static const FKey Three;
    static const FKey Four;
    static const FKey Five;
    static const FKey Six;
    static const FKey Seven;
    static const FKey Eight;
    static const FKey Nine;

    static const FKey A;
    static const FKey B;
    static const FKey C;
    static const FKey D;
    static const FKey E;
    static const FKey F;
    static const FKey G;
    static const FKey H;
    static const FKey I;
    static const FKey J;
    static const FKey K;
    static const FKey L;
    static const FKey M;
    static const FKey N;
    static const FKey O;
    static const FKey P;
    static const FKey Q;
    static const FKey R;
    static const FKey S;
    static const FKey T;
    static const FKey U;
    static const FKey V;
    static const FKey W;
    static const FKey X;
    static const FKey Y;
    static const FKey Z;

    static const FKey F1;
    static const FKey F2;
    static const FKey F3;
    static const FKey F4;
    static const FKey F5;
    static const FKey F6;
    static const FKey F7;
    static const FKey F8;
    static const FKey F9;
    static const FKey F10;
    static const FKey F11;
    static const FKey F12;

    static const FKey LeftShift;
    static const FKey RightShift;
    static const FKey LeftControl;
    static const FKey RightControl;
    static const FKey LeftAlt;
    static const FKey RightAlt;
    static const FKey Tilde;

    // The key of that name (ignoring case), or an invalid key.
    static FKey FindKey(const FString& Name);
};
