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

// The object as a To (a const To for a const object), or null when it is not one (or is null).
template <typename To, typename From>
auto Cast(From* Object)
{
    using FResult = std::conditional_t<std::is_const_v<From>, const std::remove_const_t<To>, To>;
    using FPlainTo = std::remove_const_t<To>;
    using FPlainFrom = std::remove_const_t<From>;
    if (Object == nullptr)
    {
        return static_cast<FResult*>(nullptr);
    }
    if constexpr (std::is_base_of_v<UObject, FPlainTo> && std::is_base_of_v<UObject, FPlainFrom>)
    {
        return Object->IsA(FPlainTo::StaticClass()) ? static_cast<FResult*>(Object) : nullptr;
    }
    else
    {
        return dynamic_cast<FResult*>(Object);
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
auto CastChecked(From* Object)
{
    auto* Result = Cast<To>(Object);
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
