// Map files: a refused text hands back no actors and says why; an accepted one has bounded, finite transforms
// and writes out to a text that reads back as the same actors.
#include "FuzzSupport.h"

#include "Render/MapFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    TArray<FMapActorSpec> Actors;
    FString Error;
    if (!ParseMapFile(FuzzInputText(Data, Size), Actors, Error))
    {
        FUZZ_REQUIRE(!Error.IsEmpty());
        FUZZ_REQUIRE(Actors.IsEmpty());
        return 0;
    }
    FUZZ_REQUIRE(Actors.Num() <= FMapFileLimits::MaxActors);
    for (const FMapActorSpec& Actor : Actors)
    {
        FUZZ_REQUIRE(!Actor.ClassName.IsEmpty());
        FUZZ_REQUIRE(!Actor.Transform.ContainsNaN());
        FUZZ_REQUIRE(Actor.Tags.Num() <= FMapFileLimits::MaxTags);
    }
    TArray<FMapActorSpec> ReadBack;
    FUZZ_REQUIRE(ParseMapFile(WriteMapFile(Actors), ReadBack, Error));
    FUZZ_REQUIRE(ReadBack.Num() == Actors.Num());
    for (int32 Index = 0; Index < Actors.Num(); ++Index)
    {
        FUZZ_REQUIRE(ReadBack[Index].ClassName.ToStdString() == Actors[Index].ClassName.ToStdString());
        FUZZ_REQUIRE(ReadBack[Index].MeshPath.ToStdString() == Actors[Index].MeshPath.ToStdString());
        FUZZ_REQUIRE(ReadBack[Index].Transform.GetLocation().Equals(Actors[Index].Transform.GetLocation(), 1e-6));
    }
    return 0;
}
