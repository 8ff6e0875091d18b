// AHCPlaySessionDirector: the encounter director the play session spawns; it waits to be started by hand.
#pragma once

#include "HCEncounterDirector.h"

UCLASS()
class AHCPlaySessionDirector : public AHCEncounterDirector
{
    GENERATED_BODY(AHCPlaySessionDirector, AHCEncounterDirector)

public:
    AHCPlaySessionDirector();
};
