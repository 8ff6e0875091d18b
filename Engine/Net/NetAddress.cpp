// Checking "host[:port]" and port texts.
#include "Net/NetAddress.h"

#include <string>

namespace
{
// Splits an address text at its first colon and checks both halves, writing the outputs only once
// everything has passed. ParseNetAddress hands what follows the colon to ParseNetPort, so a port
// inside an address meets the same checks as one on its own, and its error text reaches the
// caller.
constexpr int32 MaxHostLength = 253;

bool IsHostCharacter(char Character)
{
    return (Character >= 'a' && Character <= 'z') || (Character >= 'A' && Character <= 'Z') ||
           (Character >= '0' && Character <= '9') || Character == '.' || Character == '-';
}
}

bool ParseNetPort(const FString& Text, int32& OutPort, FString& OutError)
{
    const std::string Digits = Text.ToStdString();
    // At most five digits reach std::stoi, so it cannot overflow and throw. Leading zeros count:
    // "00080" gives 80, "000080" is refused.
    if (Digits.empty() || Digits.size() > 5 || Digits.find_first_not_of("0123456789") != std::string::npos)
    {
        OutError = FString::Printf("\"%s\" is not a port number", *Text);
        return false;
    }
    const int32 Port = std::stoi(Digits);
    if (Port < 1 || Port > 65535)
    {
        OutError = FString::Printf("the port %d is outside 1 to 65535", Port);
        return false;
    }
    OutPort = Port;
    return true;
}

bool ParseNetAddress(const FString& Text, int32 DefaultPort, FString& OutHost, int32& OutPort, FString& OutError)
{
    const std::string Address = Text.ToStdString();
    const size_t Colon = Address.find(':');
    const std::string Host = Address.substr(0, Colon);
    if (Host.empty() || static_cast<int32>(Host.size()) > MaxHostLength)
    {
        OutError = FString::Printf("\"%s\" names no host", *Text);
        return false;
    }
    for (const char Character : Host)
    {
        if (!IsHostCharacter(Character))
        {
            OutError = FString::Printf("the host in \"%s\" holds a character a host name cannot have", *Text);
            return false;
        }
    }
    int32 Port = DefaultPort;
    // A colon with nothing after it fails here instead of taking DefaultPort; a second colon fails
    // as a non-digit.
    if (Colon != std::string::npos && !ParseNetPort(FString(Address.substr(Colon + 1).c_str()), Port, OutError))
    {
        return false;
    }
    OutHost = FString(Host.c_str());
    OutPort = Port;
    return true;
}
