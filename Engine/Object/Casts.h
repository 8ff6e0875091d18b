// Cast, CastChecked and ExactCast between object classes, and casts to interfaces.
#pragma once

#include "Object/Object.h"
#include "Object/ObjectPtr.h"

#include <type_traits>

namespace CastDetail
{
[[noreturn]] void CastFailed(const UObject* Object, const char* TargetName);

template <typename T>
const char* TargetName()
{
    if constexpr (std::is_base_of_v<UObject, T>)
    {
        return *T::StaticClass()->GetCppName();
    }
    else
    {
        return "interface";
    }
}
}

// The object as a To, or null when it is not one (or is null).
template <typename To, typename From>
To* Cast(From* Object)
{
    if (Object == nullptr)
    {
        return nullptr;
    }
    if constexpr (std::is_base_of_v<UObject, To> && std::is_base_of_v<UObject, From>)
    {
        return Object->IsA(To::StaticClass()) ? static_cast<To*>(Object) : nullptr;
    }
    else
    {
        return dynamic_cast<To*>(Object);
    }
}

template <typename To, typename From>
To* Cast(const TObjectReference<From>& Reference)
{
    return Cast<To>(Reference.Get());
}

template <typename To, typename From>
To* ExactCast(From* Object)
{
    return Object != nullptr && Object->GetClass() == To::StaticClass() ? static_cast<To*>(Object) : nullptr;
}

// The object as a To; stops the process with a message naming both classes when it is not one.
template <typename To, typename From>
To* CastChecked(From* Object)
{
    To* Result = Cast<To>(Object);
    if (Result == nullptr)
    {
        const UObject* AsObject = nullptr;
        if constexpr (std::is_base_of_v<UObject, From>)
        {
            AsObject = Object;
        }
        else
        {
            AsObject = dynamic_cast<const UObject*>(Object);
        }
        CastDetail::CastFailed(AsObject, CastDetail::TargetName<To>());
    }
    return Result;
}

template <typename To, typename From>
To* CastChecked(const TObjectReference<From>& Reference)
{
    return CastChecked<To>(Reference.Get());
}
