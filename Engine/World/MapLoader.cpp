// The map-loader seam: one function, set at start-up.
#include "World/MapLoader.h"

namespace
{
FMapLoadFunction& MapLoadFunction()
{
    static FMapLoadFunction Function;
    return Function;
}
}

void SetMapLoadFunction(FMapLoadFunction Function)
{
    MapLoadFunction() = std::move(Function);
}

void LoadMapActors(UWorld& World, const FString& MapName)
{
    if (MapLoadFunction())
    {
        MapLoadFunction()(World, MapName);
    }
}
