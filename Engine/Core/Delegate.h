// Delegates: single-cast (TDelegate) and multicast (TMulticastDelegate), bound to functions, lambdas and objects.
// A delegate bound to a UObject holds it weakly: once the object is gone the binding reads as unbound.
#pragma once

#include "Core/Array.h"
#include "Core/CoreTypes.h"

#include <functional>
#include <memory>
#include <utility>

// Stores functions, lambdas and member functions behind one type-erased binding, so that a caller
// can fire them knowing only the signature. TDelegate holds a single binding and replaces it on
// each bind; TMulticastDelegate keeps a list and gives out a handle for each entry. Both build
// their object bindings with the same TBinding factories and test IsBound just before a call,
// since a weakly held object may have gone since it was bound. TWeakObjectPtr is only declared
// here, so code that binds objects weakly must include its definition.
template <typename T>
class TWeakObjectPtr;

// A handle is just a number, with 0 meaning none. Copies are interchangeable, and destroying a
// handle removes nothing.
class FDelegateHandle
{
public:
    FDelegateHandle() = default;
    bool IsValid() const { return Id != 0; }
    // Forgets the number only; the binding stays in its delegate until Remove is called with it.
    void Reset() { Id = 0; }
    friend bool operator==(FDelegateHandle A, FDelegateHandle B) { return A.Id == B.Id; }

private:
    // Only multicast delegates can create a handle with a non-zero id, through the private
    // constructor.
    template <typename>
    friend class TMulticastDelegate;
    explicit FDelegateHandle(uint64 Id) : Id(Id) {}
    uint64 Id = 0;
};

namespace DelegateDetail
{
// One binding: the callable, plus an optional liveness test and the object it belongs to (for RemoveAll).
template <typename Signature>
struct TBinding;

template <typename RetType, typename... ArgTypes>
struct TBinding<RetType(ArgTypes...)>
{
    // An empty Callable is what marks a binding as unbound.
    std::function<RetType(ArgTypes...)> Callable;
    // Left empty when no lifetime is tracked, as for plain lambdas, functions and raw objects;
    // IsBound then relies on Callable alone.
    std::function<bool()> IsAlive;
    // Used only as an address to compare and never dereferenced, so it may outlive the object it
    // points to.
    const void* BoundObject = nullptr;
    // Identifies a (object, member function) pair for the dynamic-style unique adds and removes.
    std::shared_ptr<void> MethodKey;
    size_t MethodKeySize = 0;

    bool IsBound() const { return Callable && (!IsAlive || IsAlive()); }

    // Binds a member function with all the data the other methods look at: the liveness test, the
    // owner, and the key that SameMethod compares.
    template <typename UserClass, typename Method>
    static TBinding ForObject(UserClass* Object, Method Function)
    {
        TBinding Binding;
        TWeakObjectPtr<UserClass> Weak(Object);
        // The weak pointer is captured by value and does not keep the object alive. The call
        // dereferences Get() without a test, so IsBound must be true just before Callable runs.
        Binding.Callable = [Weak, Function](ArgTypes... Args) -> RetType {
            return (Weak.Get()->*Function)(std::forward<ArgTypes>(Args)...);
        };
        Binding.IsAlive = [Weak] { return Weak.IsValid(); };
        Binding.BoundObject = Object;
        // std::function cannot be compared with another one, so the member pointer is kept a
        // second time in a form that can. The shared_ptr<void> still destroys it as a Method, and
        // copies of the binding share it.
        auto Key = std::make_shared<Method>(Function);
        Binding.MethodKey = Key;
        Binding.MethodKeySize = sizeof(Method);
        return Binding;
    }

    // Object decides only how long the binding counts as bound; whatever else the lambda captures
    // is not watched. No method key is set, so this binding is removed by handle, by owner or by
    // Clear, not by RemoveObjectMethod.
    template <typename UserClass, typename Functor>
    static TBinding ForWeakLambda(UserClass* Object, Functor&& Lambda)
    {
        TBinding Binding;
        TWeakObjectPtr<UserClass> Weak(Object);
        Binding.Callable = std::forward<Functor>(Lambda);
        Binding.IsAlive = [Weak] { return Weak.IsValid(); };
        Binding.BoundObject = Object;
        return Binding;
    }

    // No liveness test is set, so the binding reads as bound even after Object is destroyed. The
    // owner must unbind or remove it before then.
    template <typename UserClass, typename Method>
    static TBinding ForRaw(UserClass* Object, Method Function)
    {
        TBinding Binding;
        Binding.Callable = [Object, Function](ArgTypes... Args) -> RetType {
            return (Object->*Function)(std::forward<ArgTypes>(Args)...);
        };
        Binding.BoundObject = Object;
        return Binding;
    }

    template <typename Method>
    bool SameMethod(const void* Object, const Method& Function) const
    {
        // The order matters: a binding without a key stops at the null test, so the cast never
        // runs on a null pointer.
        return BoundObject == Object && MethodKey && MethodKeySize == sizeof(Method) &&
               *static_cast<const Method*>(MethodKey.get()) == Function;
    }
};
}

// The general template has no body, so only a signature written as a function type, such as
// TDelegate<int32(float)>, can be used.
template <typename Signature>
class TDelegate;

template <typename RetType, typename... ArgTypes>
class TDelegate<RetType(ArgTypes...)>
{
    using FBinding = DelegateDetail::TBinding<RetType(ArgTypes...)>;

public:
    TDelegate() = default;

    // The Create functions start from an unbound delegate and call the matching Bind function, so
    // the binding rules live in one place.
    template <typename Functor>
    static TDelegate CreateLambda(Functor&& Lambda)
    {
        TDelegate Delegate;
        Delegate.BindLambda(std::forward<Functor>(Lambda));
        return Delegate;
    }
    template <typename UserClass, typename Method>
    static TDelegate CreateUObject(UserClass* Object, Method Function)
    {
        TDelegate Delegate;
        Delegate.BindUObject(Object, Function);
        return Delegate;
    }
    template <typename UserClass, typename Functor>
    static TDelegate CreateWeakLambda(UserClass* Object, Functor&& Lambda)
    {
        TDelegate Delegate;
        Delegate.BindWeakLambda(Object, std::forward<Functor>(Lambda));
        return Delegate;
    }
    template <typename UserClass, typename Method>
    static TDelegate CreateRaw(UserClass* Object, Method Function)
    {
        TDelegate Delegate;
        Delegate.BindRaw(Object, Function);
        return Delegate;
    }
    static TDelegate CreateStatic(RetType (*Function)(ArgTypes...))
    {
        TDelegate Delegate;
        Delegate.BindStatic(Function);
        return Delegate;
    }

    template <typename Functor>
    void BindLambda(Functor&& Lambda)
    {
        // The old binding is cleared first. Otherwise the liveness test and owner of an earlier
        // object binding would stay and govern the new lambda.
        Binding = FBinding{};
        Binding.Callable = std::forward<Functor>(Lambda);
    }
    template <typename UserClass, typename Method>
    void BindUObject(UserClass* Object, Method Function)
    {
        Binding = FBinding::ForObject(Object, Function);
    }
    template <typename UserClass, typename Functor>
    void BindWeakLambda(UserClass* Object, Functor&& Lambda)
    {
        Binding = FBinding::ForWeakLambda(Object, std::forward<Functor>(Lambda));
    }
    template <typename UserClass, typename Method>
    void BindRaw(UserClass* Object, Method Function)
    {
        Binding = FBinding::ForRaw(Object, Function);
    }
    void BindStatic(RetType (*Function)(ArgTypes...))
    {
        Binding = FBinding{};
        // A null function pointer leaves the std::function empty, so the delegate reads as
        // unbound.
        Binding.Callable = Function;
    }
    void Unbind() { Binding = FBinding{}; }

    bool IsBound() const { return Binding.IsBound(); }
    // The object the delegate is bound to, or null for lambdas and functions.
    const void* GetBoundObject() const { return Binding.BoundObject; }
    // True when the binding belongs to an object it holds weakly (CreateUObject, CreateWeakLambda), so that it
    // lapses with that object.
    bool HasWeakOwner() const { return Binding.BoundObject != nullptr && static_cast<bool>(Binding.IsAlive); }

    // The caller must know that the delegate is bound, because a RetType has no value to fall back
    // on. ExecuteIfBound exists only for void signatures for the same reason.
    RetType Execute(ArgTypes... Args) const
    {
        check(IsBound());
        return Binding.Callable(std::forward<ArgTypes>(Args)...);
    }
    // Calls the binding when it is bound; true when it ran.
    bool ExecuteIfBound(ArgTypes... Args) const
        requires std::is_void_v<RetType>
    {
        if (!IsBound())
        {
            return false;
        }
        Binding.Callable(std::forward<ArgTypes>(Args)...);
        return true;
    }

private:
    FBinding Binding;
};

template <typename Signature>
class TMulticastDelegate;

// Only void signatures are specialised: with several bindings there is no single result to return.
template <typename... ArgTypes>
class TMulticastDelegate<void(ArgTypes...)>
{
    using FBinding = DelegateDetail::TBinding<void(ArgTypes...)>;

public:
    // A lambda has no owner, so the returned handle is the only way to remove it alone. If the
    // handle is dropped, the lambda stays until Clear or the end of the delegate.
    template <typename Functor>
    FDelegateHandle AddLambda(Functor&& Lambda)
    {
        FBinding Binding;
        Binding.Callable = std::forward<Functor>(Lambda);
        return AddBinding(std::move(Binding));
    }
    template <typename UserClass, typename Method>
    FDelegateHandle AddUObject(UserClass* Object, Method Function)
    {
        return AddBinding(FBinding::ForObject(Object, Function));
    }
    template <typename UserClass, typename Functor>
    FDelegateHandle AddWeakLambda(UserClass* Object, Functor&& Lambda)
    {
        return AddBinding(FBinding::ForWeakLambda(Object, std::forward<Functor>(Lambda)));
    }
    template <typename UserClass, typename Method>
    FDelegateHandle AddRaw(UserClass* Object, Method Function)
    {
        return AddBinding(FBinding::ForRaw(Object, Function));
    }
    FDelegateHandle AddStatic(void (*Function)(ArgTypes...))
    {
        FBinding Binding;
        Binding.Callable = Function;
        return AddBinding(std::move(Binding));
    }
    FDelegateHandle Add(const TDelegate<void(ArgTypes...)>& Delegate)
    {
        // The wrapper captures a copy, so rebinding the original later changes nothing here. The
        // entry itself records no owner, so remove it by its handle; ExecuteIfBound makes the call
        // do nothing once the inner binding has lapsed.
        return AddLambda([Delegate](ArgTypes... Args) { Delegate.ExecuteIfBound(std::forward<ArgTypes>(Args)...); });
    }

    // Dynamic-style adds: one binding per (object, member function); adding it again does nothing.
    template <typename UserClass, typename Method>
    void AddUniqueObjectMethod(UserClass* Object, Method Function)
    {
        if (!ContainsObjectMethod(Object, Function))
        {
            AddUObject(Object, Function);
        }
    }
    template <typename UserClass, typename Method>
    bool ContainsObjectMethod(UserClass* Object, Method Function) const
    {
        for (const FEntry& Entry : Entries)
        {
            if (Entry.Binding.SameMethod(static_cast<const void*>(Object), Function))
            {
                return true;
            }
        }
        return false;
    }
    template <typename UserClass, typename Method>
    void RemoveObjectMethod(UserClass* Object, Method Function)
    {
        // Matches the object and the function together, so other methods bound on the same object
        // stay.
        Entries.RemoveAll(
            [&](const FEntry& Entry) { return Entry.Binding.SameMethod(static_cast<const void*>(Object), Function); });
    }

    bool Remove(FDelegateHandle Handle)
    {
        // Ids start at 1, so a default or reset handle matches no entry and the result is false.
        return Entries.RemoveAll([Handle](const FEntry& Entry) { return Entry.Handle == Handle; }) > 0;
    }
    // Removes every binding of Object.
    void RemoveAll(const void* Object)
    {
        // A null Object matches the entries without an owner, which are lambdas, functions and
        // delegates given to Add.
        Entries.RemoveAll([Object](const FEntry& Entry) { return Entry.Binding.BoundObject == Object; });
    }
    void Clear() { Entries.Reset(); }

    bool IsBound() const
    {
        // Entries whose object is gone do not count, although they stay in the list until they are
        // removed.
        return Entries.ContainsByPredicate([](const FEntry& Entry) { return Entry.Binding.IsBound(); });
    }

    // Calls every live binding in the order added; bindings added during the broadcast wait for the next one,
    // bindings removed during it are skipped.
    void Broadcast(ArgTypes... Args) const
    {
        // Callbacks may add or remove bindings, which changes Entries, so the loop walks a copy.
        // The copy also keeps a callable alive while it removes its own entry.
        const TArray<FEntry> Snapshot = Entries;
        for (const FEntry& Entry : Snapshot)
        {
            // Presence is looked up by handle in the live list for each entry. The delegate must
            // therefore outlive the broadcast, even if a callback destroys other objects.
            const bool bStillPresent =
                Entries.ContainsByPredicate([&Entry](const FEntry& Current) { return Current.Handle == Entry.Handle; });
            // Liveness is tested right before each call, because an earlier callback in this
            // broadcast may have destroyed the object.
            if (bStillPresent && Entry.Binding.IsBound())
            {
                // The arguments are passed on without forwarding. Moving them into the first
                // callback would leave moved-from values for the rest.
                Entry.Binding.Callable(Args...);
            }
        }
    }

private:
    struct FEntry
    {
        FDelegateHandle Handle;
        FBinding Binding;
    };

    FDelegateHandle AddBinding(FBinding Binding)
    {
        // A static in a class template exists once per signature, so ids are unique among
        // delegates with the same parameters but can repeat across signatures. Keep each handle
        // with the delegate that issued it.
        static uint64 NextId = 0;
        FDelegateHandle Handle(++NextId);
        Entries.Add(FEntry{Handle, std::move(Binding)});
        return Handle;
    }

    TArray<FEntry> Entries;
};

// Declaration macros in the engine's style.
#define DECLARE_DELEGATE(Name) using Name = TDelegate<void()>
// The parameter names are dropped and serve only the reader. A type containing a comma, such as a
// two-argument template, needs an alias first, or the preprocessor splits it in two.
#define DECLARE_DELEGATE_OneParam(Name, T1, P1) using Name = TDelegate<void(T1)>
#define DECLARE_DELEGATE_TwoParams(Name, T1, P1, T2, P2) using Name = TDelegate<void(T1, T2)>
#define DECLARE_DELEGATE_ThreeParams(Name, T1, P1, T2, P2, T3, P3) using Name = TDelegate<void(T1, T2, T3)>
#define DECLARE_DELEGATE_RetVal(R, Name) using Name = TDelegate<R()>
#define DECLARE_DELEGATE_RetVal_OneParam(R, Name, T1, P1) using Name = TDelegate<R(T1)>
#define DECLARE_DELEGATE_RetVal_TwoParams(R, Name, T1, P1, T2, P2) using Name = TDelegate<R(T1, T2)>

#define DECLARE_MULTICAST_DELEGATE(Name) using Name = TMulticastDelegate<void()>
#define DECLARE_MULTICAST_DELEGATE_OneParam(Name, T1, P1) using Name = TMulticastDelegate<void(T1)>
#define DECLARE_MULTICAST_DELEGATE_TwoParams(Name, T1, P1, T2, P2) using Name = TMulticastDelegate<void(T1, T2)>
#define DECLARE_MULTICAST_DELEGATE_ThreeParams(Name, T1, P1, T2, P2, T3, P3)                                        \
    using Name = TMulticastDelegate<void(T1, T2, T3)>
#define DECLARE_MULTICAST_DELEGATE_FourParams(Name, T1, P1, T2, P2, T3, P3, T4, P4)                                 \
    using Name = TMulticastDelegate<void(T1, T2, T3, T4)>

// Dynamic (reflected) multicast delegates behave as multicast delegates bound to object methods.
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE(Name) DECLARE_MULTICAST_DELEGATE(Name)
// These are aliases, so a dynamic and a plain declaration with the same parameter types name the
// same C++ type and cannot be told apart by overloads.
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(Name, T1, P1) DECLARE_MULTICAST_DELEGATE_OneParam(Name, T1, P1)
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(Name, T1, P1, T2, P2)                                          \
    DECLARE_MULTICAST_DELEGATE_TwoParams(Name, T1, P1, T2, P2)
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(Name, T1, P1, T2, P2, T3, P3)                                \
    DECLARE_MULTICAST_DELEGATE_ThreeParams(Name, T1, P1, T2, P2, T3, P3)
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_FourParams(Name, T1, P1, T2, P2, T3, P3, T4, P4)                         \
    DECLARE_MULTICAST_DELEGATE_FourParams(Name, T1, P1, T2, P2, T3, P3, T4, P4)

// Being a macro, it rewrites the member call: Event.AddDynamic(Object, Function) becomes
// Event.AddUniqueObjectMethod(Object, Function). It applies to any later use of the name followed
// by two arguments, whatever the class. No handle comes back, so removal goes through
// RemoveDynamic with the same pair, or RemoveAll.
#define AddDynamic(Object, Function) AddUniqueObjectMethod(Object, Function)
#define AddUniqueDynamic(Object, Function) AddUniqueObjectMethod(Object, Function)
#define RemoveDynamic(Object, Function) RemoveObjectMethod(Object, Function)
#define IsAlreadyBound(Object, Function) ContainsObjectMethod(Object, Function)
