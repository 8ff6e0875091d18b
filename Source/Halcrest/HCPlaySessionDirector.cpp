// The play session's director: the encounter director with no start of its own at BeginPlay.
#include "HCPlaySessionDirector.h"

AHCPlaySessionDirector::AHCPlaySessionDirector()
{
    bAutoStart = false;
}
