// The player's console: typing, running a line, and the answers it shows.
#include "Console/GameConsole.h"

#include "Console/ConsoleManager.h"

#include <cstring>

FGameConsole::FGameConsole()
{
    GLog->AddOutputDevice(this);
}

FGameConsole::~FGameConsole()
{
    GLog->RemoveOutputDevice(this);
}

void FGameConsole::SetOpen(bool bInOpen)
{
    bOpen = bInOpen;
}

void FGameConsole::Type(const FString& Text)
{
    for (const char Character : Text.ToStdString())
    {
        const unsigned char Byte = static_cast<unsigned char>(Character);
        // UTF-8 bytes of other scripts pass; control characters and the console key's characters do not.
        const bool bPrintable = Byte >= 0x80 || (Byte >= 0x20 && Byte != 0x7f);
        if (bPrintable && Character != '`' && Character != '~' && Line.Len() < MaxLineLength)
        {
            Line += Character;
        }
    }
}

void FGameConsole::Backspace()
{
    std::string Text = Line.ToStdString();
    // A whole UTF-8 character goes: its continuation bytes, then its first byte.
    while (!Text.empty() && (static_cast<unsigned char>(Text.back()) & 0xC0) == 0x80)
    {
        Text.pop_back();
    }
    if (!Text.empty())
    {
        Text.pop_back();
    }
    Line = FString(Text.c_str());
}

void FGameConsole::Submit(UWorld* World)
{
    const FString Command = Line.TrimStartAndEnd();
    Line.Empty();
    if (Command.IsEmpty())
    {
        return;
    }
    Show(TEXT("> ") + Command);
    bRunning = true;
    IConsoleManager::Get().Exec(Command, World);
    bRunning = false;
}

void FGameConsole::Serialize(const char* Text, ELogVerbosity::Type Verbosity, const char* Category)
{
    if (bRunning || Verbosity <= ELogVerbosity::Warning || std::strcmp(Category, "Cmd") == 0)
    {
        Show(FString(Text));
    }
}

void FGameConsole::Show(const FString& Text)
{
    ShownLines.Add(Text);
    if (ShownLines.Num() > MaxShownLines)
    {
        ShownLines.RemoveAt(0);
    }
}
