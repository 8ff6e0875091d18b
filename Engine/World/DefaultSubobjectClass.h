// Lets an actor class have one of its base class's default subobjects made as a subclass of the base's choice.
#pragma once

#include "Core/Name.h"

class UClass;

// In the subclass's .cpp, one line per replaced subobject:
//   OVERRIDE_DEFAULT_SUBOBJECT_CLASS(AHCPlayerCharacter, ACharacter::CharacterMovementComponentName,
//                                    UHCMovementComponent);
// Every CreateDefaultSubobject of that name in an actor of the class (or of a class below it) then makes the
// given class. The nearest registration up the class chain wins; a class that is not a subclass of what the
// base asks for is refused with an error when the subobject is made, and the base's class is used.
class FDefaultSubobjectClasses
{
public:
    static void Register(UClass* ActorClass, FName SubobjectName, UClass* ComponentClass);
    // The registered class for SubobjectName in an actor of ActorClass, or null.
    static UClass* Find(const UClass* ActorClass, FName SubobjectName);
};

struct FDefaultSubobjectClassRegistrar
{
    FDefaultSubobjectClassRegistrar(UClass* ActorClass, FName SubobjectName, UClass* ComponentClass)
    {
        FDefaultSubobjectClasses::Register(ActorClass, SubobjectName, ComponentClass);
    }
};

#define DEFAULT_SUBOBJECT_CLASS_JOIN2(A, B) A##B
#define DEFAULT_SUBOBJECT_CLASS_JOIN(A, B) DEFAULT_SUBOBJECT_CLASS_JOIN2(A, B)
#define OVERRIDE_DEFAULT_SUBOBJECT_CLASS(ActorClass, SubobjectName, ComponentClass)                                    \
    static const FDefaultSubobjectClassRegistrar DEFAULT_SUBOBJECT_CLASS_JOIN(DefaultSubobjectClass_, __LINE__)(       \
        ActorClass::StaticClass(), SubobjectName, ComponentClass::StaticClass())
