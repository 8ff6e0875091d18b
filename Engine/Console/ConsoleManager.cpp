// Console variables and commands, and line execution.
#include "Console/ConsoleManager.h"

#include "Console/ConsoleArgs.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Keeps named variables and commands in one map and runs console text against them. Registration
// wraps each value or handler in an object that the map owns, and callers get a plain pointer that
// lasts until the entry is unregistered. Exec splits a line at semicolons, and ExecOne looks up
// the first word of each piece, then prints or sets a variable or executes a command with the
// remaining words as arguments. The shorter handler forms are adapted to the one taking arguments
// and world, so execution has a single path.
template <typename T>
class TConsoleVariable final : public IConsoleVariable
{
public:
    TConsoleVariable(const FString& Name, T DefaultValue, const FString& Help)
        : IConsoleVariable(Name, Help), Value(DefaultValue)
    {
    }

    void Set(const FString& Text) override
    {
        if constexpr (std::is_same_v<T, int32>)
        {
            Value = ConsoleArgToWhole(Text);
        }
        else
        {
            Value = static_cast<float>(ConsoleArgToReal(Text));
            // "1e39" is a finite double and passes ConsoleArgToReal, but it exceeds the largest
            // float, about 3.4e38, and becomes infinite in the cast.
            if (!std::isfinite(Value))
            {
                Value = 0.0f; // a double too large for a float
            }
        }
    }
    // A real value is truncated toward zero and clamped to the int32 range (it is always finite).
    int32 GetInt() const override
    {
        if constexpr (std::is_same_v<T, int32>)
        {
            return Value;
        }
        else
        {
            // Clamped as a double because the highest int32, 2147483647, has no exact float: it
            // would round up to 2147483648 and overflow the cast. So 3e9 gives 2147483647, and
            // -2.7 gives -2.
            return static_cast<int32>(std::clamp<double>(Value, std::numeric_limits<int32>::min(),
                                                         std::numeric_limits<int32>::max()));
        }
    }
    // An int32 beyond 24 bits can lose its low digits here: 16777217 reads as 16777216.
    float GetFloat() const override { return static_cast<float>(Value); }
    FString GetString() const override
    {
        if constexpr (std::is_same_v<T, int32>)
        {
            return FString::FromInt(Value);
        }
        else
        {
            return FString::SanitizeFloat(Value);
        }
    }

private:
    T Value;
};

// A command bound to whichever handler form it was registered with.
class FConsoleCommand final : public IConsoleCommand
{
public:
    FConsoleCommand(const FString& Name, const FString& Help, FConsoleCommandWithWorldAndArgsDelegate InHandler)
        : IConsoleCommand(Name, Help), Handler(std::move(InHandler))
    {
    }

    // An unbound handler does nothing. The output device stops here, as the handler's signature
    // has no place for it.
    void Execute(const TArray<FString>& Args, UWorld* World, FOutputDevice&) override
    {
        Handler.ExecuteIfBound(Args, World);
    }

private:
    FConsoleCommandWithWorldAndArgsDelegate Handler;
};
}

// Built on first use, so statics in any source file can register before main whatever their order.
// A static that registers in its constructor is also destroyed before the manager, so its
// destructor can still unregister.
IConsoleManager& IConsoleManager::Get()
{
    static IConsoleManager Manager;
    return Manager;
}

IConsoleObject* IConsoleManager::Add(TUniquePtr<IConsoleObject> Object)
{
    const FString Name = Object->GetName();
    // Variables and commands share the map, so a command cannot take a variable's name either.
    // Replacing an entry would destroy an object that earlier callers still point to.
    checkf(!Objects.Contains(Name), "Console object %s is registered twice", *Name);
    // Taken before the move below, which leaves Object empty.
    IConsoleObject* Added = Object.get();
    Objects.Add(Name, std::move(Object));
    return Added;
}

IConsoleVariable* IConsoleManager::RegisterConsoleVariable(const FString& Name, int32 DefaultValue,
                                                           const FString& Help, uint32)
{
    return Add(MakeUnique<TConsoleVariable<int32>>(Name, DefaultValue, Help))->AsVariable();
}

IConsoleVariable* IConsoleManager::RegisterConsoleVariable(const FString& Name, float DefaultValue,
                                                           const FString& Help, uint32)
{
    return Add(MakeUnique<TConsoleVariable<float>>(Name, DefaultValue, Help))->AsVariable();
}

// Adapts a handler without parameters by dropping both arguments and world. The lambda captures
// the delegate by copy, so the caller's own need not outlive this call.
IConsoleCommand* IConsoleManager::RegisterConsoleCommand(const FString& Name, const FString& Help,
                                                         const FConsoleCommandDelegate& Command, uint32)
{
    return RegisterConsoleCommand(Name, Help, FConsoleCommandWithWorldAndArgsDelegate::CreateLambda(
                                                  [Command](const TArray<FString>&, UWorld*) {
                                                      Command.ExecuteIfBound();
                                                  }));
}

IConsoleCommand* IConsoleManager::RegisterConsoleCommand(const FString& Name, const FString& Help,
                                                         const FConsoleCommandWithArgsDelegate& Command, uint32)
{
    return RegisterConsoleCommand(Name, Help, FConsoleCommandWithWorldAndArgsDelegate::CreateLambda(
                                                  [Command](const TArray<FString>& Args, UWorld*) {
                                                      Command.ExecuteIfBound(Args);
                                                  }));
}

IConsoleCommand* IConsoleManager::RegisterConsoleCommand(const FString& Name, const FString& Help,
                                                         const FConsoleCommandWithWorldDelegate& Command, uint32)
{
    return RegisterConsoleCommand(Name, Help, FConsoleCommandWithWorldAndArgsDelegate::CreateLambda(
                                                  [Command](const TArray<FString>&, UWorld* World) {
                                                      Command.ExecuteIfBound(World);
                                                  }));
}

// The other three overloads end here, so each command is stored in this one handler form.
IConsoleCommand* IConsoleManager::RegisterConsoleCommand(const FString& Name, const FString& Help,
                                                         const FConsoleCommandWithWorldAndArgsDelegate& Command,
                                                         uint32)
{
    return Add(MakeUnique<FConsoleCommand>(Name, Help, Command))->AsCommand();
}

// Removes by name and destroys the object, so it must still be alive on entry and its pointers are
// dead afterwards. Null is ignored.
void IConsoleManager::UnregisterConsoleObject(IConsoleObject* Object)
{
    if (Object != nullptr)
    {
        Objects.Remove(Object->GetName());
    }
}

IConsoleObject* IConsoleManager::FindConsoleObject(const FString& Name) const
{
    const TUniquePtr<IConsoleObject>* Found = Objects.Find(Name);
    return Found != nullptr ? Found->get() : nullptr;
}

// Null both for an unknown name and for a name that belongs to a command.
IConsoleVariable* IConsoleManager::FindConsoleVariable(const FString& Name) const
{
    IConsoleObject* Object = FindConsoleObject(Name);
    return Object != nullptr ? Object->AsVariable() : nullptr;
}

TArray<IConsoleObject*> IConsoleManager::GetConsoleObjects() const
{
    TArray<IConsoleObject*> Result;
    for (const auto& Pair : Objects)
    {
        Result.Add(Pair.Value.get());
    }
    return Result;
}

// True when every non-blank command was recognised, so a blank line gives true. It says nothing of
// whether the commands succeeded.
bool IConsoleManager::Exec(const FString& Line, UWorld* World, FOutputDevice& Output)
{
    TArray<FString> Commands = SplitConsoleCommands(Line);
    bool bAllRecognised = true;
    for (const FString& Command : Commands)
    {
        const FString Trimmed = Command.TrimStartAndEnd();
        if (!Trimmed.IsEmpty())
        {
            // ExecOne stands first so that && cannot skip it: after an unknown command the rest of
            // the line still runs.
            bAllRecognised = ExecOne(Trimmed, World, Output) && bAllRecognised;
        }
    }
    return bAllRecognised;
}

// Expects a trimmed, non-empty command, as Exec passes it; a leading blank would leave Name empty.
// "Speed  12 34" has its first blank at 5, giving Name "Speed" and Rest "12 34".
bool IConsoleManager::ExecOne(const FString& Command, UWorld* World, FOutputDevice& Output)
{
    FString Name = Command;
    FString Rest;
    int32 Blank = INDEX_NONE;
    for (int32 Index = 0; Index < Command.Len(); ++Index)
    {
        if (Command[Index] == ' ' || Command[Index] == '\t')
        {
            Blank = Index;
            break;
        }
    }
    if (Blank != INDEX_NONE)
    {
        Name = Command.Left(Blank);
        Rest = Command.Mid(Blank + 1).TrimStartAndEnd();
    }

    IConsoleObject* Object = FindConsoleObject(Name);
    if (Object == nullptr)
    {
        Output.Logf("Command not recognized: %s", *Command);
        return false;
    }
    if (IConsoleVariable* Variable = Object->AsVariable())
    {
        // A variable's name alone asks for its value.
        if (Rest.IsEmpty())
        {
            Output.Logf("%s = %s", *Variable->GetName(), *Variable->GetString());
        }
        else
        {
            // Index 0 exists because Rest is trimmed and not empty, and even a bare pair of quotes
            // yields one token. Further words are ignored: "Speed 12 34" sets "12".
            Variable->Set(SplitConsoleArguments(Rest)[0]);
        }
        return true;
    }
    // What is not a variable is taken to be a command, the only other kind registered here.
    Object->AsCommand()->Execute(SplitConsoleArguments(Rest), World, Output);
    return true;
}

// Cuts at semicolons outside quotes: say "a;b";quit gives say "a;b" and quit. The quotes stay in
// the text because SplitConsoleArguments needs them later. An unclosed quote keeps the rest of the
// line in one command, and empty pieces are returned for the caller to skip.
TArray<FString> SplitConsoleCommands(const FString& Line)
{
    TArray<FString> Commands;
    FString Current;
    bool bInQuotes = false;
    for (const char Character : Line)
    {
        if (Character == ';' && !bInQuotes)
        {
            Commands.Add(std::move(Current));
            // A moved-from string has no guaranteed content, so it is emptied before the next
            // command is gathered.
            Current.Reset();
            continue;
        }
        bInQuotes ^= Character == '"';
        Current += Character;
    }
    Commands.Add(std::move(Current));
    return Commands;
}

// Splits at spaces and tabs outside quotes and drops the quotes themselves: a "b c" gives a and b
// c. Quotes do not end a token, so x"y z"w is the single argument xy zw.
TArray<FString> SplitConsoleArguments(const FString& Text)
{
    TArray<FString> Args;
    FString Current;
    bool bInQuotes = false;
    bool bHasToken = false;
    for (const char Character : Text)
    {
        if (Character == '"')
        {
            bInQuotes = !bInQuotes;
            // Marks a token even if nothing stands between the quotes, so "" counts as an empty
            // argument while a run of blanks adds none.
            bHasToken = true;
        }
        else if (!bInQuotes && (Character == ' ' || Character == '\t'))
        {
            if (bHasToken)
            {
                Args.Add(Current);
                Current.Reset();
                bHasToken = false;
            }
        }
        else
        {
            Current += Character;
            bHasToken = true;
        }
    }
    // The last token has no blank after it to close it; an unclosed quote also ends here.
    if (bHasToken)
    {
        Args.Add(Current);
    }
    return Args;
}
