// Replicated-property declarations: FLifetimeProperty and the DOREPLIFETIME macros of GetLifetimeReplicatedProps.
#pragma once

#include "Core/Array.h"
#include "Core/Name.h"
#include "Object/Object.h"
#include "World/NetSerialization.h"
#include "World/NetTypes.h"

#include <type_traits>

// One replicated property of a class: its name, who receives it, and when a received value calls its notify.
// Declared in GetLifetimeReplicatedProps, one line each:
//   DOREPLIFETIME(UHCWeaponComponent, bReloading);
//   DOREPLIFETIME_CONDITION(UHCAbilityComponent, SnapResource, COND_OwnerOnly);
//   DOREPLIFETIME_WITH_NOTIFY(UHCWeaponComponent, Ammo, OnRep_Ammo, COND_OwnerOnly, REPNOTIFY_OnChanged);
// A notify takes nothing or the value the received one replaced (const T&); a property with a notify needs ==.
// The property's type needs a NetSerialize (World/NetSerialization.h): that is its wire form.
struct FLifetimeProperty
{
    FName PropertyName;
    ELifetimeCondition Condition = COND_None;
    ELifetimeRepNotifyCondition RepNotifyCondition = REPNOTIFY_OnChanged;
    bool bHasNotify = false;

    // Puts a received value (of the property's type) into Object's property and calls the notify, with the
    // value it replaced, when the value changed or the notify condition is REPNOTIFY_Always. The network layer
    // calls it with values it has read and checked. False (nothing written) when Object is not of the class.
    bool ApplyReceivedValue(UObject& Object, const void* NewValue) const;

    // Reads a value that WriteValue wrote and puts it into Object as ApplyReceivedValue does. False (nothing
    // written) when it does not read or Object is not of the class.
    bool ApplyWireValue(UObject& Object, FBitReader& Reader) const;

    UClass* (*OwnerClass)() = nullptr;
    void (*Receive)(UObject& Object, const void* NewValue, ELifetimeRepNotifyCondition NotifyCondition) = nullptr;
    // The wire form of Object's value (Object is of the class).
    bool (*WriteValue)(const UObject& Object, FBitWriter& Writer) = nullptr;
    int32 (*MeasureValue)(const UObject& Object) = nullptr;
    // Reads one value of the property's type from the wire, checked, and writes it to Canonical: what a received
    // snapshot keeps until it is applied.
    bool (*ReadValue)(FBitReader& Reader, FBitWriter& Canonical) = nullptr;
    // Reads one value and hands it to Receive; used by ApplyWireValue after the class check.
    bool (*ReadAndReceive)(UObject& Object, FBitReader& Reader, ELifetimeRepNotifyCondition NotifyCondition) = nullptr;
};

namespace ReplicationDetail
{
template <typename ClassType, typename ValueType>
ClassType* ClassOfMember(ValueType ClassType::*);
template <typename ClassType, typename ValueType>
ValueType* ValueOfMember(ValueType ClassType::*);
template <auto Member>
using TMemberClass = std::remove_pointer_t<decltype(ClassOfMember(Member))>;
template <auto Member>
using TMemberValue = std::remove_pointer_t<decltype(ValueOfMember(Member))>;

template <auto Member, auto Notify>
void Receive(UObject& Object, const void* NewValue, ELifetimeRepNotifyCondition NotifyCondition)
{
    using FClass = TMemberClass<Member>;
    using FValue = TMemberValue<Member>;
    FClass& Target = static_cast<FClass&>(Object);
    FValue& Slot = Target.*Member;
    const FValue& Incoming = *static_cast<const FValue*>(NewValue);
    if constexpr (std::is_null_pointer_v<decltype(Notify)>)
    {
        (void)NotifyCondition;
        Slot = Incoming;
    }
    else
    {
        const bool bChanged = !(Slot == Incoming);
        const FValue Before = Slot;
        Slot = Incoming;
        if (bChanged || NotifyCondition == REPNOTIFY_Always)
        {
            if constexpr (std::is_invocable_v<decltype(Notify), FClass&, const FValue&>)
            {
                (Target.*Notify)(Before);
            }
            else
            {
                (Target.*Notify)();
            }
        }
    }
}

template <auto Member>
bool WriteValue(const UObject& Object, FBitWriter& Writer)
{
    TMemberValue<Member> Value = static_cast<const TMemberClass<Member>&>(Object).*Member;
    return NetSerialize(Writer, Value);
}

template <auto Member>
int32 MeasureValue(const UObject& Object)
{
    TMemberValue<Member> Value = static_cast<const TMemberClass<Member>&>(Object).*Member;
    FBitMeasurer Measurer;
    NetSerialize(Measurer, Value);
    return Measurer.GetNumBits();
}

template <auto Member>
bool ReadValue(FBitReader& Reader, FBitWriter& Canonical)
{
    TMemberValue<Member> Value{};
    return NetSerialize(Reader, Value) && NetSerialize(Canonical, Value);
}

template <auto Member, auto Notify>
bool ReadAndReceive(UObject& Object, FBitReader& Reader, ELifetimeRepNotifyCondition NotifyCondition)
{
    TMemberValue<Member> Value{};
    if (!NetSerialize(Reader, Value))
    {
        return false;
    }
    Receive<Member, Notify>(Object, &Value, NotifyCondition);
    return true;
}

template <auto Member, auto Notify>
FLifetimeProperty MakeLifetimeProperty(const char* Name, ELifetimeCondition Condition,
                                       ELifetimeRepNotifyCondition RepNotifyCondition)
{
    using FClass = TMemberClass<Member>;
    FLifetimeProperty Property;
    Property.PropertyName = FName(Name);
    Property.Condition = Condition;
    Property.RepNotifyCondition = RepNotifyCondition;
    Property.bHasNotify = !std::is_null_pointer_v<decltype(Notify)>;
    Property.OwnerClass = &FClass::StaticClass;
    Property.Receive = &Receive<Member, Notify>;
    Property.WriteValue = &WriteValue<Member>;
    Property.MeasureValue = &MeasureValue<Member>;
    Property.ReadValue = &ReadValue<Member>;
    Property.ReadAndReceive = &ReadAndReceive<Member, Notify>;
    return Property;
}
}

#define DOREPLIFETIME(Class, Property)                                                                                 \
    OutLifetimeProps.Add(                                                                                              \
        ReplicationDetail::MakeLifetimeProperty<&Class::Property, nullptr>(#Property, COND_None, REPNOTIFY_OnChanged))

#define DOREPLIFETIME_CONDITION(Class, Property, Condition)                                                            \
    OutLifetimeProps.Add(                                                                                              \
        ReplicationDetail::MakeLifetimeProperty<&Class::Property, nullptr>(#Property, Condition, REPNOTIFY_OnChanged))

#define DOREPLIFETIME_WITH_NOTIFY(Class, Property, Notify, Condition, RepNotifyCondition)                              \
    OutLifetimeProps.Add(ReplicationDetail::MakeLifetimeProperty<&Class::Property, &Class::Notify>(                    \
        #Property, Condition, RepNotifyCondition))
