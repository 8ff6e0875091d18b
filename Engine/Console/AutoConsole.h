// Console variables and commands that register themselves when constructed (usually as statics) and unregister
// when destroyed.
#pragma once

#include "Console/ConsoleManager.h"

#include <type_traits>

// Ties a console entry's lifetime to a C++ object: the constructors register a variable or command
// with the console manager and keep the pointer it returns, and the base destructor hands that
// pointer back for removal. The manager owns the entry, so the wrappers hold no value or handler
// of their own and go through the pointer. A name must be free when its wrapper is constructed,
// since the manager checks for duplicates.
class FAutoConsoleObject
{
public:
    // A copy would share Target, and the second destructor would then unregister an entry already
    // destroyed.
    FAutoConsoleObject(const FAutoConsoleObject&) = delete;
    FAutoConsoleObject& operator=(const FAutoConsoleObject&) = delete;
    ~FAutoConsoleObject() { IConsoleManager::Get().UnregisterConsoleObject(Target); }

protected:
    explicit FAutoConsoleObject(IConsoleObject* InTarget) : Target(InTarget) {}
    IConsoleObject* Target;
};

template <typename T>
class TAutoConsoleVariable : public FAutoConsoleObject
{
    // These two types match the two RegisterConsoleVariable overloads, so DefaultValue selects one
    // without conversion.
    static_assert(std::is_same_v<T, int32> || std::is_same_v<T, float>, "console variables hold int32 or float");

public:
    TAutoConsoleVariable(const TCHAR* Name, T DefaultValue, const TCHAR* Help, uint32 Flags = ECVF_Default)
        : FAutoConsoleObject(IConsoleManager::Get().RegisterConsoleVariable(Name, DefaultValue, Help, Flags))
    {
    }

    // Reads the registered variable at each call, so a value set from the console shows at the
    // next read.
    T GetValueOnGameThread() const
    {
        if constexpr (std::is_same_v<T, int32>)
        {
            return AsVariable()->GetInt();
        }
        else
        {
            return AsVariable()->GetFloat();
        }
    }
    IConsoleVariable* AsVariable() const { return Target->AsVariable(); }
    IConsoleVariable* operator->() const { return AsVariable(); }
};

class FAutoConsoleCommand : public FAutoConsoleObject
{
public:
    // DelegateType selects the RegisterConsoleCommand overload, and so which of the arguments and
    // world reach the handler.
    template <typename DelegateType>
    FAutoConsoleCommand(const TCHAR* Name, const TCHAR* Help, const DelegateType& Command,
                        uint32 Flags = ECVF_Default)
        : FAutoConsoleObject(IConsoleManager::Get().RegisterConsoleCommand(Name, Help, Command, Flags))
    {
    }
};

class FAutoConsoleCommandWithArgs : public FAutoConsoleCommand
{
public:
    FAutoConsoleCommandWithArgs(const TCHAR* Name, const TCHAR* Help, const FConsoleCommandWithArgsDelegate& Command,
                                uint32 Flags = ECVF_Default)
        : FAutoConsoleCommand(Name, Help, Command, Flags)
    {
    }
};

class FAutoConsoleCommandWithWorldAndArgs : public FAutoConsoleCommand
{
public:
    FAutoConsoleCommandWithWorldAndArgs(const TCHAR* Name, const TCHAR* Help,
                                        const FConsoleCommandWithWorldAndArgsDelegate& Command,
                                        uint32 Flags = ECVF_Default)
        : FAutoConsoleCommand(Name, Help, Command, Flags)
    {
    }
};

class FAutoConsoleCommandWithWorld : public FAutoConsoleCommand
{
public:
    FAutoConsoleCommandWithWorld(const TCHAR* Name, const TCHAR* Help,
                                 const FConsoleCommandWithWorldDelegate& Command, uint32 Flags = ECVF_Default)
        : FAutoConsoleCommand(Name, Help, Command, Flags)
    {
    }
};
