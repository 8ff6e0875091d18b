// How attaching and detaching treat each part of a component's transform.
#pragma once

#include "Core/CoreTypes.h"

enum class EAttachmentRule : uint8
{
    // The relative transform stays as it is, so the world transform follows the new parent.
    KeepRelative,
    // The world transform stays as it is, so the relative transform changes.
    KeepWorld,
    // The relative transform becomes identity: the component sits on the parent or its socket.
    SnapToTarget,
};

enum class EDetachmentRule : uint8
{
    KeepRelative,
    KeepWorld,
};

struct FAttachmentTransformRules
{
    static const FAttachmentTransformRules KeepRelativeTransform;
    static const FAttachmentTransformRules KeepWorldTransform;
    static const FAttachmentTransformRules SnapToTargetNotIncludingScale;
    static const FAttachmentTransformRules SnapToTargetIncludingScale;

    explicit constexpr FAttachmentTransformRules(EAttachmentRule InRule)
        : LocationRule(InRule), RotationRule(InRule), ScaleRule(InRule)
    {
    }
    constexpr FAttachmentTransformRules(EAttachmentRule InLocationRule, EAttachmentRule InRotationRule,
                                        EAttachmentRule InScaleRule)
        : LocationRule(InLocationRule), RotationRule(InRotationRule), ScaleRule(InScaleRule)
    {
    }

    EAttachmentRule LocationRule;
    EAttachmentRule RotationRule;
    EAttachmentRule ScaleRule;
};

inline constexpr FAttachmentTransformRules FAttachmentTransformRules::KeepRelativeTransform{
    EAttachmentRule::KeepRelative};
inline constexpr FAttachmentTransformRules FAttachmentTransformRules::KeepWorldTransform{EAttachmentRule::KeepWorld};
inline constexpr FAttachmentTransformRules FAttachmentTransformRules::SnapToTargetNotIncludingScale{
    EAttachmentRule::SnapToTarget, EAttachmentRule::SnapToTarget, EAttachmentRule::KeepWorld};
inline constexpr FAttachmentTransformRules FAttachmentTransformRules::SnapToTargetIncludingScale{
    EAttachmentRule::SnapToTarget};

struct FDetachmentTransformRules
{
    static const FDetachmentTransformRules KeepRelativeTransform;
    static const FDetachmentTransformRules KeepWorldTransform;

    explicit constexpr FDetachmentTransformRules(EDetachmentRule InRule) : Rule(InRule) {}

    EDetachmentRule Rule;
};

inline constexpr FDetachmentTransformRules FDetachmentTransformRules::KeepRelativeTransform{
    EDetachmentRule::KeepRelative};
inline constexpr FDetachmentTransformRules FDetachmentTransformRules::KeepWorldTransform{EDetachmentRule::KeepWorld};
