// Reflection markers and the class body macro that game and engine classes declare themselves with.
#pragma once

// Markers the engine's reflection would read; here they document intent and expand to nothing.
#define UCLASS(...)
#define USTRUCT(...)
#define UENUM(...)
#define UINTERFACE(...)
#define UPROPERTY(...)
#define UFUNCTION(...)
#define UMETA(...)
#define UPARAM(...)

// GENERATED_BODY(ThisClass, SuperClass) inside an object class declares its class information:
// Super, ThisClass, StaticClass() and the registration that makes the class known by name at start-up.
// GENERATED_BODY() with no arguments (structs) declares nothing.
#define GENERATED_BODY(...) __VA_OPT__(DECLARE_OBJECT_CLASS(__VA_ARGS__))

#define DECLARE_OBJECT_CLASS(TClass, TSuperClass)                                                                   \
public:                                                                                                             \
    using Super = TSuperClass;                                                                                      \
    using ThisClass = TClass;                                                                                       \
    static UClass* StaticClass()                                                                                    \
    {                                                                                                               \
        static UClass ClassInfo(#TClass, TSuperClass::StaticClass(), &UClass::Construct<TClass>);                  \
        return &ClassInfo;                                                                                          \
    }                                                                                                               \
                                                                                                                    \
private:                                                                                                            \
    friend class UClass;                                                                                            \
    static inline const FClassRegistrar ClassRegistrar{&TClass::StaticClass};                                      \
                                                                                                                    \
public:
