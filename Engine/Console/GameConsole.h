// FGameConsole: the console the player opens in the window (the ~ key): a line to type commands into, run in the
// game world as -ExecCmds runs them, and the last lines they answered.
#pragma once

#include "Core/Array.h"
#include "Core/Log.h"
#include "Core/String.h"

class UWorld;

class FGameConsole : public FOutputDevice
{
public:
    // The longest line one can type, and how many answer lines the console keeps.
    static constexpr int32 MaxLineLength = 256;
    static constexpr int32 MaxShownLines = 8;

    FGameConsole();
    ~FGameConsole() override;
    FGameConsole(const FGameConsole&) = delete;
    FGameConsole& operator=(const FGameConsole&) = delete;

    bool IsOpen() const { return bOpen; }
    void SetOpen(bool bInOpen);

    // Typed text joins the line: printable characters only (the console key's own ` and ~ are not), up to
    // MaxLineLength bytes.
    void Type(const FString& Text);
    void Backspace();
    // Runs the line in World (which may be null) and clears it; an empty line runs nothing.
    void Submit(UWorld* World);

    const FString& GetLine() const { return Line; }
    // The commands run and what they answered, oldest first: the console's own replies, every line logged while a
    // command ran, and warnings and errors at any time.
    const TArray<FString>& GetShownLines() const { return ShownLines; }

    void Serialize(const char* Text, ELogVerbosity::Type Verbosity, const char* Category) override;

private:
    void Show(const FString& Text);

    bool bOpen = false;
    bool bRunning = false;
    FString Line;
    TArray<FString> ShownLines;
};
