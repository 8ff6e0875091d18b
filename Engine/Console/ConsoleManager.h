// The console: variables and commands by name, and the execution of typed lines.
#pragma once

#include "Core/Array.h"
#include "Core/Delegate.h"
#include "Core/Log.h"
#include "Core/Map.h"
#include "Core/SharedPointer.h"
#include "Core/String.h"

class UWorld;

enum EConsoleVariableFlags : uint32
{
    ECVF_Default = 0,
    ECVF_Cheat = 1u << 0,
    ECVF_ReadOnly = 1u << 1,
};

DECLARE_DELEGATE(FConsoleCommandDelegate);
DECLARE_DELEGATE_OneParam(FConsoleCommandWithArgsDelegate, const TArray<FString>&, Args);
DECLARE_DELEGATE_OneParam(FConsoleCommandWithWorldDelegate, UWorld*, World);
DECLARE_DELEGATE_TwoParams(FConsoleCommandWithWorldAndArgsDelegate, const TArray<FString>&, Args, UWorld*, World);

class IConsoleVariable;
class IConsoleCommand;

class IConsoleObject
{
public:
    virtual ~IConsoleObject() = default;
    const FString& GetName() const { return Name; }
    const FString& GetHelp() const { return Help; }
    virtual IConsoleVariable* AsVariable() { return nullptr; }
    virtual IConsoleCommand* AsCommand() { return nullptr; }

protected:
    IConsoleObject(const FString& InName, const FString& InHelp) : Name(InName), Help(InHelp) {}

private:
    FString Name;
    FString Help;
};

class IConsoleVariable : public IConsoleObject
{
public:
    // Reads the value from console text; text that is not a finite number reads as 0.
    virtual void Set(const FString& Text) = 0;
    virtual int32 GetInt() const = 0;
    virtual float GetFloat() const = 0;
    virtual FString GetString() const = 0;
    IConsoleVariable* AsVariable() override { return this; }

protected:
    using IConsoleObject::IConsoleObject;
};

class IConsoleCommand : public IConsoleObject
{
public:
    virtual void Execute(const TArray<FString>& Args, UWorld* World, FOutputDevice& Output) = 0;
    IConsoleCommand* AsCommand() override { return this; }

protected:
    using IConsoleObject::IConsoleObject;
};

class IConsoleManager
{
public:
    static IConsoleManager& Get();

    IConsoleVariable* RegisterConsoleVariable(const FString& Name, int32 DefaultValue, const FString& Help,
                                              uint32 Flags = ECVF_Default);
    IConsoleVariable* RegisterConsoleVariable(const FString& Name, float DefaultValue, const FString& Help,
                                              uint32 Flags = ECVF_Default);
    IConsoleCommand* RegisterConsoleCommand(const FString& Name, const FString& Help,
                                            const FConsoleCommandDelegate& Command, uint32 Flags = ECVF_Default);
    IConsoleCommand* RegisterConsoleCommand(const FString& Name, const FString& Help,
                                            const FConsoleCommandWithArgsDelegate& Command,
                                            uint32 Flags = ECVF_Default);
    IConsoleCommand* RegisterConsoleCommand(const FString& Name, const FString& Help,
                                            const FConsoleCommandWithWorldDelegate& Command,
                                            uint32 Flags = ECVF_Default);
    IConsoleCommand* RegisterConsoleCommand(const FString& Name, const FString& Help,
                                            const FConsoleCommandWithWorldAndArgsDelegate& Command,
                                            uint32 Flags = ECVF_Default);
    void UnregisterConsoleObject(IConsoleObject* Object);

    // Look-ups ignore letter case.
    IConsoleObject* FindConsoleObject(const FString& Name) const;
    IConsoleVariable* FindConsoleVariable(const FString& Name) const;
    // Every registered object in registration order.
    TArray<IConsoleObject*> GetConsoleObjects() const;

    // Runs one or more commands separated by ';' (outside quotes), in order, in World (which may be null). A
    // variable's name alone prints "name = value"; a name and a value sets it. Unknown names print "Command not
    // recognized: %s".
    // Returns true when every command was recognised.
    bool Exec(const FString& Line, UWorld* World, FOutputDevice& Output);
    bool Exec(const FString& Line, UWorld* World = nullptr) { return Exec(Line, World, *GLog); }

private:
    IConsoleObject* Add(TUniquePtr<IConsoleObject> Object);
    bool ExecOne(const FString& Command, UWorld* World, FOutputDevice& Output);

    TMap<FString, TUniquePtr<IConsoleObject>> Objects;
};

// Splits a console line into its commands at each ';' outside double quotes (a quote left open runs to the end);
// the commands keep their quotes.
TArray<FString> SplitConsoleCommands(const FString& Line);
// Splits a command's argument text at blanks; double quotes group words and are removed.
TArray<FString> SplitConsoleArguments(const FString& Text);
