// "-connect=host[:port]" and "-port=N": a refused text leaves the outputs as they were and says why; an
// accepted one gives a host of allowed characters and a port in range.
#include "FuzzSupport.h"

#include "Net/NetAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const FString Text = FuzzInputText(Data, Size);
    FString Host = "untouched";
    int32 Port = -1;
    FString Error;
    if (!ParseNetAddress(Text, DefaultNetPort, Host, Port, Error))
    {
        FUZZ_REQUIRE(Host.ToStdString() == "untouched" && Port == -1);
        FUZZ_REQUIRE(!Error.IsEmpty());
    }
    else
    {
        FUZZ_REQUIRE(Port >= 1 && Port <= 65535);
        FUZZ_REQUIRE(Host.Len() >= 1 && Host.Len() <= 253);
        FUZZ_REQUIRE(Host.ToStdString().find_first_not_of(
                         "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-") == std::string::npos);
        FUZZ_REQUIRE(Text.ToStdString().rfind(Host.ToStdString(), 0) == 0);
    }
    int32 OnlyPort = -1;
    FString PortError;
    if (ParseNetPort(Text, OnlyPort, PortError))
    {
        FUZZ_REQUIRE(OnlyPort >= 1 && OnlyPort <= 65535);
    }
    else
    {
        FUZZ_REQUIRE(OnlyPort == -1 && !PortError.IsEmpty());
    }
    return 0;
}
