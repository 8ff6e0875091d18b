// Remote calls: server, client and multicast functions declared one line each and routed by the engine.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Name.h"
#include "Core/String.h"
#include "Object/Casts.h"
#include "Object/Object.h"
#include "World/NetSerialization.h"

#include <algorithm>
#include <cstddef>
#include <tuple>
#include <type_traits>

// How a game class declares and binds a remote call. In the header, as the engine's reflection would read it:
//   UFUNCTION(Server, Reliable, WithValidation)
//   void ServerFire(FVector_NetQuantize Origin, FVector_NetQuantizeNormal Direction, bool bAds, float Time);
//   bool ServerFire_Validate(FVector_NetQuantize Origin, FVector_NetQuantizeNormal Direction, bool bAds, float Time);
//   void ServerFire_Implementation(FVector_NetQuantize Origin, FVector_NetQuantizeNormal Direction, bool bAds,
//                                  float Time);
// and in the .cpp, one line that defines ServerFire itself:
//   IMPLEMENT_REMOTE_CALL(UHCWeaponComponent, ServerFire, Server, Reliable, WithValidation, FVector_NetQuantize,
//                         FVector_NetQuantizeNormal, bool, float);
// Kind is Server, Client or NetMulticast; reliability Reliable or Unreliable; validation WithValidation (server
// calls only; then _Validate runs first and a false answer drops the call with a warning) or NoValidation. The
// class must be an actor or an actor component: calls route through the actor (the component's owner).
//
// Where a call runs, in every net mode alike (game code never asks):
// - Server: at once where the actor has authority (standalone, server); a client sends it when it owns the
//   actor and drops it otherwise.
// - Client: at once in a standalone world and on a client; a server runs it at once when the actor's owner is
//   local (its own player, or an AI) and sends it when a remote player owns the actor.
// - NetMulticast: at once where it is called; a server also sends it to every client.
// Every function is registered at start-up with an id that is the same in every process (a hash of
// "Class.Function"), its kind, reliability and argument types, so that a call can travel as (id, arguments).

enum class ERemoteCallKind : uint8
{
    Server,
    Client,
    NetMulticast,
};

enum class ERemoteCallReliability : uint8
{
    Reliable,
    Unreliable,
};

// What became of a call read from the wire.
enum class ERemoteCallReceipt : uint8
{
    Ran,
    // The arguments read but the call refused them (its _Validate, or an object of another class).
    Refused,
    // The arguments did not read, or something followed them.
    Malformed,
};

// The places that both ends of a connection have, against which a call's first place argument may travel (null
// when there is none): its actor's in the packet that carries the call, and the last place argument of the call
// before it on the same actor in that packet.
struct FRemoteCallPlaces
{
    const FVector* Actor = nullptr;
    const FVector* Earlier = nullptr;
};

// The last place argument of a call, if it has one.
struct FRemoteCallLastPlace
{
    bool bHas = false;
    FVector Place = FVector::ZeroVector;
};

struct FRemoteFunction
{
    uint32 Id = 0;
    // "UHCWeaponComponent.ServerFire"
    FString FullName;
    ERemoteCallKind Kind = ERemoteCallKind::Server;
    ERemoteCallReliability Reliability = ERemoteCallReliability::Reliable;
    bool bValidated = false;
    int32 NumArguments = 0;
    UClass* (*OwnerClass)() = nullptr;
    // Runs the call on Object with Arguments (a tuple of the function's decayed argument types): the validation
    // first when there is one, then the implementation. False when Object is not of the class or the validation
    // refused the arguments (both logged).
    bool (*Invoke)(UObject& Object, const void* Arguments) = nullptr;
    // The wire form of Arguments. Each place argument (FVector_NetQuantize) may travel as its difference from the
    // place argument before it, the first from one of Places: WriteArguments writes every place whole,
    // RewriteArguments reads that form and writes the one against Places, which is never longer, and tells the
    // last place written.
    bool (*WriteArguments)(const void* Arguments, FBitWriter& Writer) = nullptr;
    int32 (*MeasureArguments)(const void* Arguments) = nullptr;
    bool (*RewriteArguments)(FBitReader& Whole, FBitWriter& Writer, const FRemoteCallPlaces& Places,
                             FRemoteCallLastPlace& OutLast) = nullptr;
    // Reads the arguments from the wire and, when they all read, runs the call on Object (as Invoke); nothing runs
    // when they do not read. What follows them is the caller's to check.
    ERemoteCallReceipt (*ReadAndInvoke)(UObject& Object, FBitReader& Reader, const FRemoteCallPlaces& Places) = nullptr;
    // Reads the arguments past, running nothing: whether they read, and the last place read. A packet of calls is
    // checked whole with it before any of them runs.
    bool (*SkipArguments)(FBitReader& Reader, const FRemoteCallPlaces& Places, FRemoteCallLastPlace& OutLast) = nullptr;
};

class FRemoteFunctionRegistry
{
public:
    static FRemoteFunctionRegistry& Get();

    // Stops the process when two functions share an id (the message names both).
    const FRemoteFunction& Register(const FRemoteFunction& Function);
    // Constant time: what a receiving net driver asks of every call.
    const FRemoteFunction* FindById(uint32 Id) const;
    const FRemoteFunction* FindByName(const FString& FullName) const;
    int32 Num() const;

    // The functions in the order of their ids: the same in every process with the same functions, which the wire
    // names them by (the table's digest tells two processes that they agree). GetIndex is -1 for a function
    // that is not registered.
    int32 GetIndex(const FRemoteFunction& Function) const;
    const FRemoteFunction* FindByIndex(int32 Index) const;
    // FNV-1a over the ids in that order.
    uint32 GetTableDigest() const;

    // The id of "Class.Function": 32-bit FNV-1a of the text, the same in every process.
    static uint32 MakeId(const FString& FullName);
};

// Carries calls that must run on another machine. The network layer installs one per world
// (UWorld::SetRemoteCallTransport); it serialises Arguments by the function's argument types.
class IRemoteCallTransport
{
public:
    virtual ~IRemoteCallTransport() = default;
    // Server calls go to the server; client calls to the client that owns Object's actor; multicasts to every
    // client.
    virtual void SendRemoteCall(UObject& Object, const FRemoteFunction& Function, const void* Arguments) = 0;
};

enum class ERemoteCallRoute : uint8
{
    RunHere,
    Send,
    RunHereAndSend,
    Drop,
};

// Where a call made here on Object goes (the rules above).
ERemoteCallRoute GetRemoteCallRoute(const UObject& Object, const FRemoteFunction& Function);
// Runs and sends the call as its route says; logs a call that is dropped or cannot be sent.
void DispatchRemoteCall(UObject& Object, const FRemoteFunction& Function, const void* Arguments);

namespace RemoteCallDetail
{
template <size_t Length>
struct TFunctionName
{
    char Text[Length];
    constexpr TFunctionName(const char (&InText)[Length]) { std::copy_n(InText, Length, Text); }
};

template <typename ClassType, typename... ArgTypes>
ClassType* ClassOf(void (ClassType::*)(ArgTypes...));
template <typename ClassType, typename... ArgTypes>
std::tuple<std::decay_t<ArgTypes>...> ArgumentsOf(void (ClassType::*)(ArgTypes...));

void LogWrongClass(const UObject& Object, const FRemoteFunction& Function);
void LogFailedValidation(const UObject& Object, const FRemoteFunction& Function);

// One argument on the wire. A place goes against Near or OtherNear (the place argument before it, or the first
// against the places of the call), and becomes the Near of the next and the call's last place.
template <typename Stream, typename ValueType>
bool SerializeArgument(Stream& S, ValueType& Value, const FVector*& Near, const FVector*& OtherNear,
                       FRemoteCallLastPlace& Last)
{
    if constexpr (std::is_same_v<ValueType, FVector_NetQuantize>)
    {
        if (!NetSerializeNear(S, Value, Near, OtherNear))
        {
            return false;
        }
        Last = FRemoteCallLastPlace{true, Value};
        Near = &Last.Place;
        OtherNear = nullptr;
        return true;
    }
    else
    {
        return NetSerialize(S, Value);
    }
}
}

// One remote function: its registration at start-up and the typed call. The binding macro instantiates it
// explicitly, which also lets it reach the class's protected _Implementation and _Validate.
template <auto Implementation, auto Validation, ERemoteCallKind Kind, ERemoteCallReliability Reliability,
          RemoteCallDetail::TFunctionName FullName>
struct TRemoteFunctionRegistration
{
    using FClass = std::remove_pointer_t<decltype(RemoteCallDetail::ClassOf(Implementation))>;
    using FArguments = decltype(RemoteCallDetail::ArgumentsOf(Implementation));
    static constexpr bool bValidated = !std::is_null_pointer_v<decltype(Validation)>;

    static_assert(!bValidated || Kind == ERemoteCallKind::Server, "only server calls take WithValidation");

    static bool Invoke(UObject& Object, const void* Arguments)
    {
        FClass* Target = Cast<FClass>(&Object);
        if (Target == nullptr)
        {
            RemoteCallDetail::LogWrongClass(Object, Function);
            return false;
        }
        const FArguments& Values = *static_cast<const FArguments*>(Arguments);
        if constexpr (bValidated)
        {
            const bool bValid =
                std::apply([Target](const auto&... Value) { return (Target->*Validation)(Value...); }, Values);
            if (!bValid)
            {
                RemoteCallDetail::LogFailedValidation(Object, Function);
                return false;
            }
        }
        std::apply([Target](const auto&... Value) { (Target->*Implementation)(Value...); }, Values);
        return true;
    }

    template <typename Stream>
    static bool SerializeArguments(Stream& S, FArguments& Values, const FRemoteCallPlaces& Places,
                                   FRemoteCallLastPlace& OutLast)
    {
        const FVector* Near = Places.Actor;
        const FVector* OtherNear = Places.Earlier;
        FRemoteCallLastPlace Last;
        const bool bRead = std::apply(
            [&](auto&... Value) {
                return (RemoteCallDetail::SerializeArgument(S, Value, Near, OtherNear, Last) && ... && true);
            },
            Values);
        OutLast = Last;
        return bRead;
    }

    static bool WriteArguments(const void* Arguments, FBitWriter& Writer)
    {
        FArguments Values = *static_cast<const FArguments*>(Arguments);
        FRemoteCallLastPlace Last;
        return SerializeArguments(Writer, Values, FRemoteCallPlaces(), Last);
    }

    static int32 MeasureArguments(const void* Arguments)
    {
        FArguments Values = *static_cast<const FArguments*>(Arguments);
        FBitMeasurer Measurer;
        FRemoteCallLastPlace Last;
        SerializeArguments(Measurer, Values, FRemoteCallPlaces(), Last);
        return Measurer.GetNumBits();
    }

    static bool RewriteArguments(FBitReader& Whole, FBitWriter& Writer, const FRemoteCallPlaces& Places,
                                 FRemoteCallLastPlace& OutLast)
    {
        FArguments Values{};
        return SerializeArguments(Whole, Values, FRemoteCallPlaces(), OutLast) &&
               SerializeArguments(Writer, Values, Places, OutLast);
    }

    static ERemoteCallReceipt ReadAndInvoke(UObject& Object, FBitReader& Reader, const FRemoteCallPlaces& Places)
    {
        FArguments Values{};
        FRemoteCallLastPlace Last;
        if (!SerializeArguments(Reader, Values, Places, Last))
        {
            return ERemoteCallReceipt::Malformed;
        }
        return Invoke(Object, &Values) ? ERemoteCallReceipt::Ran : ERemoteCallReceipt::Refused;
    }

    static bool SkipArguments(FBitReader& Reader, const FRemoteCallPlaces& Places, FRemoteCallLastPlace& OutLast)
    {
        FArguments Values{};
        return SerializeArguments(Reader, Values, Places, OutLast);
    }

    static FRemoteFunction Describe()
    {
        FRemoteFunction Described;
        Described.FullName = FString(FullName.Text);
        Described.Id = FRemoteFunctionRegistry::MakeId(Described.FullName);
        Described.Kind = Kind;
        Described.Reliability = Reliability;
        Described.bValidated = bValidated;
        Described.NumArguments = static_cast<int32>(std::tuple_size_v<FArguments>);
        Described.OwnerClass = &FClass::StaticClass;
        Described.Invoke = &Invoke;
        Described.WriteArguments = &WriteArguments;
        Described.MeasureArguments = &MeasureArguments;
        Described.RewriteArguments = &RewriteArguments;
        Described.ReadAndInvoke = &ReadAndInvoke;
        Described.SkipArguments = &SkipArguments;
        return Described;
    }

    static inline const FRemoteFunction& Function = FRemoteFunctionRegistry::Get().Register(Describe());
};

#define REMOTE_CALL_JOIN2(A, B) A##B
#define REMOTE_CALL_JOIN(A, B) REMOTE_CALL_JOIN2(A, B)
#define REMOTE_CALL_COUNT(...) REMOTE_CALL_COUNT_I(__VA_OPT__(__VA_ARGS__, ) 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define REMOTE_CALL_COUNT_I(A1, A2, A3, A4, A5, A6, A7, A8, N, ...) N

#define REMOTE_CALL_PARAMS(...) REMOTE_CALL_JOIN(REMOTE_CALL_PARAMS_, REMOTE_CALL_COUNT(__VA_ARGS__))(__VA_ARGS__)
#define REMOTE_CALL_PARAMS_0()
#define REMOTE_CALL_PARAMS_1(T0) T0 A0
#define REMOTE_CALL_PARAMS_2(T0, T1) T0 A0, T1 A1
#define REMOTE_CALL_PARAMS_3(T0, T1, T2) T0 A0, T1 A1, T2 A2
#define REMOTE_CALL_PARAMS_4(T0, T1, T2, T3) T0 A0, T1 A1, T2 A2, T3 A3
#define REMOTE_CALL_PARAMS_5(T0, T1, T2, T3, T4) T0 A0, T1 A1, T2 A2, T3 A3, T4 A4
#define REMOTE_CALL_PARAMS_6(T0, T1, T2, T3, T4, T5) T0 A0, T1 A1, T2 A2, T3 A3, T4 A4, T5 A5
#define REMOTE_CALL_PARAMS_7(T0, T1, T2, T3, T4, T5, T6) T0 A0, T1 A1, T2 A2, T3 A3, T4 A4, T5 A5, T6 A6
#define REMOTE_CALL_PARAMS_8(T0, T1, T2, T3, T4, T5, T6, T7) T0 A0, T1 A1, T2 A2, T3 A3, T4 A4, T5 A5, T6 A6, T7 A7

#define REMOTE_CALL_NAMES(...) REMOTE_CALL_JOIN(REMOTE_CALL_NAMES_, REMOTE_CALL_COUNT(__VA_ARGS__))
#define REMOTE_CALL_NAMES_0
#define REMOTE_CALL_NAMES_1 A0
#define REMOTE_CALL_NAMES_2 A0, A1
#define REMOTE_CALL_NAMES_3 A0, A1, A2
#define REMOTE_CALL_NAMES_4 A0, A1, A2, A3
#define REMOTE_CALL_NAMES_5 A0, A1, A2, A3, A4
#define REMOTE_CALL_NAMES_6 A0, A1, A2, A3, A4, A5
#define REMOTE_CALL_NAMES_7 A0, A1, A2, A3, A4, A5, A6
#define REMOTE_CALL_NAMES_8 A0, A1, A2, A3, A4, A5, A6, A7

#define REMOTE_CALL_VALIDATOR_WithValidation(ClassName, FunctionName) &ClassName::FunctionName##_Validate
#define REMOTE_CALL_VALIDATOR_NoValidation(ClassName, FunctionName) nullptr

#define REMOTE_CALL_REGISTRATION(ClassName, FunctionName, Kind, Reliability, Validation)                               \
    TRemoteFunctionRegistration<&ClassName::FunctionName##_Implementation,                                             \
                                REMOTE_CALL_VALIDATOR_##Validation(ClassName, FunctionName), ERemoteCallKind::Kind,    \
                                ERemoteCallReliability::Reliability, #ClassName "." #FunctionName>

// Defines ClassName::FunctionName (argument types as declared, at most eight; name a type with commas by an alias).
#define IMPLEMENT_REMOTE_CALL(ClassName, FunctionName, Kind, Reliability, Validation, ...)                             \
    template struct REMOTE_CALL_REGISTRATION(ClassName, FunctionName, Kind, Reliability, Validation);                  \
    void ClassName::FunctionName(REMOTE_CALL_PARAMS(__VA_ARGS__))                                                      \
    {                                                                                                                  \
        using FRegistration = REMOTE_CALL_REGISTRATION(ClassName, FunctionName, Kind, Reliability, Validation);        \
        static_assert(std::tuple_size_v<typename FRegistration::FArguments> == REMOTE_CALL_COUNT(__VA_ARGS__),         \
                      "the binding lists a different number of arguments than " #FunctionName "_Implementation");      \
        const typename FRegistration::FArguments Arguments{REMOTE_CALL_NAMES(__VA_ARGS__)};                            \
        DispatchRemoteCall(*this, FRegistration::Function, &Arguments);                                                \
    }
