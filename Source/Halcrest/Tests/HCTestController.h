// AHCTestController: the plain controller that possesses the scenarios' test pawns.
#pragma once

#include "World/Controller.h"

// A non-player controller with nothing of its own, so a test pawn is controlled without a local player.
UCLASS(config = Engine)
class AHCTestController : public AController
{
    GENERATED_BODY(AHCTestController, AController)
};
