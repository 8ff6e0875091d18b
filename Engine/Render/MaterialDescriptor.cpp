// Material descriptors: JSON text to a material's shading and parameter defaults, every member checked.
#include "Render/MaterialDescriptor.h"

#include "Core/JsonObject.h"
#include "Core/JsonReader.h"
#include "Core/JsonValue.h"

#include <cmath>

namespace
{
// Reads a material descriptor from JSON text in a fixed order: the root object, its type, the
// optional members, the parameter maps and last the blend mode. The helpers share one contract: an
// absent member succeeds and leaves the caller's default, while a wrong one fails with a message.
// Everything is gathered in a local descriptor that is moved to the caller at the very end, so a
// failed parse leaves OutDescriptor as it was.
bool ReadColor(const FJsonValue& Value, FLinearColor& OutColor)
{
    const TArray<TSharedPtr<FJsonValue>>* Numbers = nullptr;
    // The count is settled before the loop, which writes into an array of four.
    if (!Value.TryGetArray(Numbers) || (Numbers->Num() != 3 && Numbers->Num() != 4))
    {
        return false;
    }
    // Alpha starts at 1, so [0.5, 0.5, 0.5] becomes (0.5, 0.5, 0.5, 1), while a fourth number
    // overwrites it.
    float Channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (int32 Index = 0; Index < Numbers->Num(); ++Index)
    {
        double Number = 0.0;
        if (!(*Numbers)[Index] || !(*Numbers)[Index]->TryGetNumber(Number) || !std::isfinite(Number))
        {
            return false;
        }
        Channels[Index] = static_cast<float>(Number);
    }
    OutColor = FLinearColor(Channels[0], Channels[1], Channels[2], Channels[3]);
    return true;
}

bool ReadOptionalString(const FJsonObject& Root, const char* Member, FString& InOutValue, FString& OutError)
{
    const TSharedPtr<FJsonValue> Value = Root.TryGetField(Member);
    // InOutValue comes in holding the default, and a missing member is no error, so the default
    // stands.
    if (Value && !Value->TryGetString(InOutValue))
    {
        OutError = FString::Printf("\"%s\" is not a string", Member);
        return false;
    }
    return true;
}

bool ReadOptionalBool(const FJsonObject& Root, const char* Member, bool& InOutValue, FString& OutError)
{
    const TSharedPtr<FJsonValue> Value = Root.TryGetField(Member);
    if (Value && !Value->TryGetBool(InOutValue))
    {
        OutError = FString::Printf("\"%s\" is not true or false", Member);
        return false;
    }
    return true;
}

bool ReadParameters(const FJsonObject& Root, FMaterialDescriptor& Out, FString& OutError)
{
    const TSharedPtr<FJsonObject>* Vectors = nullptr;
    // TryGetObjectField alone cannot tell a missing member from one of the wrong kind; HasField
    // makes only the second an error.
    if (Root.HasField("VectorParameters") && !Root.TryGetObjectField("VectorParameters", Vectors))
    {
        OutError = "\"VectorParameters\" is not an object";
        return false;
    }
    // Still null when the member is absent, in which case there are no defaults to read.
    if (Vectors != nullptr && *Vectors)
    {
        for (const auto& Entry : (*Vectors)->Values)
        {
            FLinearColor Color;
            if (!Entry.Value || !ReadColor(*Entry.Value, Color))
            {
                OutError = FString::Printf("the vector parameter \"%s\" is not 3 or 4 finite numbers", *Entry.Key);
                return false;
            }
            // Entries are added as they are read, so a later bad entry leaves Out partly filled.
            // The caller must drop it on failure, as ParseMaterialDescriptor does with its local
            // descriptor.
            Out.VectorParameters.Add(FName(Entry.Key), Color);
        }
    }
    const TSharedPtr<FJsonObject>* Scalars = nullptr;
    if (Root.HasField("ScalarParameters") && !Root.TryGetObjectField("ScalarParameters", Scalars))
    {
        OutError = "\"ScalarParameters\" is not an object";
        return false;
    }
    if (Scalars != nullptr && *Scalars)
    {
        for (const auto& Entry : (*Scalars)->Values)
        {
            double Number = 0.0;
            if (!Entry.Value || !Entry.Value->TryGetNumber(Number) || !std::isfinite(Number))
            {
                OutError = FString::Printf("the scalar parameter \"%s\" is not a finite number", *Entry.Key);
                return false;
            }
            Out.ScalarParameters.Add(FName(Entry.Key), static_cast<float>(Number));
        }
    }
    return true;
}
}

bool ParseMaterialDescriptor(const FString& Text, FMaterialDescriptor& OutDescriptor, FString& OutError)
{
    FJsonReader Reader(Text);
    TSharedPtr<FJsonValue> RootValue;
    const TSharedPtr<FJsonObject>* RootObject = nullptr;
    // The order matters: RootValue is dereferenced only once Parse has succeeded.
    if (!Reader.Parse(RootValue, EJson::Object) || !RootValue->TryGetObject(RootObject) || !*RootObject)
    {
        OutError = FString::Printf("it is not a JSON object: %s", *Reader.GetErrorMessage());
        return false;
    }
    const FJsonObject& Root = **RootObject;
    FString Type;
    if (!Root.TryGetStringField("Type", Type) || !Type.Equals("Material", ESearchCase::IgnoreCase))
    {
        OutError = "it is not a material descriptor (its \"Type\" is not \"Material\")";
        return false;
    }
    FMaterialDescriptor Descriptor;
    // These three are read as text first and turned into shading settings once all members have
    // passed.
    FString BlendMode = "Opaque";
    FString ColorParameter = "Color";
    FString IntensityParameter;
    // The chain stops at the first failure, so OutError describes that member and no later one
    // overwrites it.
    if (!ReadOptionalString(Root, "BlendMode", BlendMode, OutError) ||
        !ReadOptionalString(Root, "ColorParameter", ColorParameter, OutError) ||
        !ReadOptionalString(Root, "IntensityParameter", IntensityParameter, OutError) ||
        !ReadOptionalString(Root, "Texture", Descriptor.TexturePath, OutError) ||
        !ReadOptionalBool(Root, "Unlit", Descriptor.Shading.bUnlit, OutError) ||
        !ReadOptionalBool(Root, "ColorFromCustomData", Descriptor.Shading.bColorFromCustomData, OutError) ||
        !ReadParameters(Root, Descriptor, OutError))
    {
        return false;
    }
    // Case is ignored, so "additive" works too. An unknown word is an error and does not fall back
    // to opaque.
    if (BlendMode.Equals("Opaque", ESearchCase::IgnoreCase))
    {
        Descriptor.Shading.BlendMode = BLEND_Opaque;
    }
    else if (BlendMode.Equals("Translucent", ESearchCase::IgnoreCase))
    {
        Descriptor.Shading.BlendMode = BLEND_Translucent;
    }
    else if (BlendMode.Equals("Additive", ESearchCase::IgnoreCase))
    {
        Descriptor.Shading.BlendMode = BLEND_Additive;
    }
    else
    {
        OutError = "\"BlendMode\" is not \"Opaque\", \"Translucent\" or \"Additive\"";
        return false;
    }
    Descriptor.Shading.ColorParameter = FName(ColorParameter);
    // A none name is what GetShadedColor tests for to leave the colour unscaled.
    Descriptor.Shading.IntensityParameter = IntensityParameter.IsEmpty() ? FName() : FName(IntensityParameter);
    // The texture travels only as TexturePath; Shading.Texture is not filled here.
    OutDescriptor = std::move(Descriptor);
    return true;
}
