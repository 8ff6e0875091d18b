// Map URLs ("Map?Option?Key=Value"): a refused URL leaves the output as it was and says why; an accepted one holds
// only valid parts and reads back from its own text as the same URL.
#include "FuzzSupport.h"

#include "World/URL.h"

namespace
{
bool SameText(const FString& A, const FString& B)
{
    return A.ToStdString() == B.ToStdString();
}

bool SameURL(const FURL& A, const FURL& B)
{
    if (!SameText(A.Map, B.Map) || A.Op.Num() != B.Op.Num())
    {
        return false;
    }
    for (int32 Index = 0; Index < A.Op.Num(); ++Index)
    {
        if (!SameText(A.Op[Index], B.Op[Index]))
        {
            return false;
        }
    }
    return true;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const FString Text = FuzzInputText(Data, Size);
    FURL Untouched;
    Untouched.Map = "Untouched";
    Untouched.Op.Add("Kept=1");
    FURL URL = Untouched;
    FString Error;
    if (!FURL::Parse(Text, URL, Error))
    {
        FUZZ_REQUIRE(SameURL(URL, Untouched));
        FUZZ_REQUIRE(!Error.IsEmpty());
        return 0;
    }
    FUZZ_REQUIRE(FURL::IsValidMapName(URL.Map));
    for (const FString& Option : URL.Op)
    {
        FUZZ_REQUIRE(FURL::IsValidOption(Option));
        // The key is the text before the first '=' (the whole option when it starts with one or has none).
        int32 Equals = INDEX_NONE;
        const FString Key = Option.FindChar('=', Equals) && Equals > 0 ? Option.Left(Equals) : Option;
        FUZZ_REQUIRE(URL.HasOption(Key));
    }
    const FString MapName = URL.GetMapName();
    FUZZ_REQUIRE(!MapName.Contains("/") && !MapName.Contains("."));

    FURL ReadBack;
    FUZZ_REQUIRE(FURL::Parse(URL.ToString(), ReadBack, Error));
    FUZZ_REQUIRE(SameURL(ReadBack, URL));

    // Adding an option that is already there replaces it in place.
    if (!URL.Op.IsEmpty())
    {
        const FString First = URL.Op[0];
        const int32 Count = URL.Op.Num();
        FUZZ_REQUIRE(URL.AddOption(First));
        FUZZ_REQUIRE(URL.Op.Num() == Count);
    }
    return 0;
}
