// Saved moves and client prediction data that carry the sprint and slide wishes and the slide state with every
// predicted move.
#pragma once

#include "Movement/CharacterPrediction.h"

// A saved move with the sprint wish (custom flag 0), the slide wish (custom flag 1), and the slide state it started
// from, which a correction's replay starts from.
class FHCSavedMove : public FSavedMove_Character
{
public:
    using Super = FSavedMove_Character;

    void Clear() override;
    void SetMoveFor(ACharacter* Character, float InDeltaTime, const FVector& NewAccel) override;
    void PrepMoveFor(ACharacter* Character) override;
    void RestoreStartStateFor(ACharacter* Character) override;
    bool CanCombineWith(const FSavedMovePtr& NewMove, ACharacter* Character, float MaxDelta) const override;
    uint8 GetCompressedFlags() const override;

    bool bSavedWantsToSprint = false;
    bool bSavedWantsToSlide = false;
    bool bStartSliding = false;
    float StartSinceSlideSeconds = 0.0f;
};

// The client prediction data of UHCMovementComponent: its new moves are FHCSavedMove.
class FHCPredictionData : public FNetworkPredictionData_Client_Character
{
public:
    FSavedMovePtr AllocateNewMove() override;
};
