// Object paths: a path that is not absolute, holds "..", or holds a character outside [A-Za-z0-9_/.-] loads
// nothing; any other path gives null or an asset of the asked class, the same one every time.
#include "FuzzSupport.h"

#include "Render/Material.h"
#include "Render/ObjectLoading.h"
#include "Render/StaticMesh.h"

namespace
{
bool IsPathCharacter(char Character)
{
    return (Character >= 'A' && Character <= 'Z') || (Character >= 'a' && Character <= 'z') ||
           (Character >= '0' && Character <= '9') || Character == '_' || Character == '/' || Character == '.' ||
           Character == '-';
}

bool MayLoad(const FString& Path)
{
    if (!Path.StartsWith("/") || Path.Contains(".."))
    {
        return false;
    }
    for (const char Character : Path)
    {
        if (!IsPathCharacter(Character))
        {
            return false;
        }
    }
    return true;
}

template <typename T>
void Load(const FString& Path)
{
    T* Asset = LoadObject<T>(nullptr, *Path);
    if (!MayLoad(Path))
    {
        FUZZ_REQUIRE(Asset == nullptr);
        return;
    }
    FUZZ_REQUIRE(Asset == nullptr || Asset->IsA(T::StaticClass()));
    FUZZ_REQUIRE(LoadObject<T>(nullptr, *Path) == Asset);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    // The engine receives a path as a C string: the text up to its first NUL.
    const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
    const FString Path(Text.substr(0, Text.find('\0')));
    Load<UObject>(Path);
    Load<UStaticMesh>(Path);
    Load<UMaterial>(Path);
    return 0;
}
