// APlayerStart and ATargetPoint: places a map marks, where players begin and where game code looks (by tag).
#pragma once

#include "World/Actor.h"

// A game mode's default pawn begins at the first player start of its world (see AGameModeBase::FindPlayerStart).
class APlayerStart : public AActor
{
    GENERATED_BODY(APlayerStart, AActor)

public:
    APlayerStart();
};

// A marked place and nothing more; game code finds it by its tags ("BotSpawn1").
class ATargetPoint : public AActor
{
    GENERATED_BODY(ATargetPoint, AActor)

public:
    ATargetPoint();
};
