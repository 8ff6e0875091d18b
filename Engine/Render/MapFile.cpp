// Map files: every member checked on the way in, written in a fixed order on the way out.
#include "Render/MapFile.h"

#include "Core/JsonObject.h"
#include "Core/JsonReader.h"
#include "Core/JsonSerializer.h"
#include "Core/JsonValue.h"
#include "Core/JsonWriter.h"

#include <cmath>

namespace
{
using FJsonArray = TArray<TSharedPtr<FJsonValue>>;

// Turns map JSON into actor specs and back. ParseMapFile checks the root object, its type and the
// length of the actor list, then runs one FActorReader per entry, which checks the members it
// knows and reports the first problem with the actor's index. Specs gather in a local array and
// reach OutActors only when the whole list has passed, so a failed parse leaves the caller's array
// as it was. WriteMapFile leaves out members that are empty, flagged absent or at the reader's
// defaults, and relies on the reader to fill those in again.
class FActorReader
{
public:
    FActorReader(const FJsonObject& InObject, int32 InIndex, FString& InError)
        : Object(InObject), Index(InIndex), Error(InError)
    {
    }

    // Stops at the first failure, so Out may be partly filled when this returns false;
    // ParseMapFile then discards it.
    bool Read(FMapActorSpec& Out)
    {
        if (!Object.TryGetStringField("Class", Out.ClassName) || Out.ClassName.IsEmpty())
        {
            return Fail("has no \"Class\"");
        }
        // These starting values are the defaults for absent members: the origin, no rotation and a
        // scale of one.
        FVector Location(0.0);
        FVector Rotation(0.0);
        FVector Scale(1.0);
        // The chain stops at the first false, so the error reported is the first in this order,
        // whatever order the file lists its members in.
        if (!ReadVector("Location", Location, FMapFileLimits::MaxCoordinate) ||
            !ReadVector("Rotation", Rotation, 1.0e5) || !ReadVector("Scale", Scale, 1.0e5) ||
            !ReadVector("BoxExtent", Out.BoxExtent, FMapFileLimits::MaxCoordinate, &Out.bHasBoxExtent) ||
            !ReadStrings("Tags", FMapFileLimits::MaxTags, [&Out](const FString& Tag) { Out.Tags.Add(FName(Tag)); }) ||
            !ReadStrings("Materials", FMapFileLimits::MaxMaterials,
                         [&Out](const FString& Path) { Out.MaterialPaths.Add(Path); }) ||
            !ReadString("Mesh", Out.MeshPath) || !ReadIntensity(Out) || !ReadColor(Out))
        {
            return false;
        }
        // A rotation's three numbers are pitch, yaw and roll in degrees, the order WriteMapFile
        // uses.
        Out.Transform = FTransform(FRotator(Rotation.X, Rotation.Y, Rotation.Z), Location, Scale);
        return true;
    }

private:
    // Returns false so that a check can report and leave in one statement.
    bool Fail(const char* What)
    {
        Error = FString::Printf("actor %d %s", Index, What);
        return false;
    }

    // Reads MinCount to MaxCount numbers into Out, which must have room for MaxCount. An absent
    // member counts as success, with bPresent false and Out and OutCount untouched, so the
    // caller's defaults stand. When an item fails, the ones before it have already been written.
    bool ReadNumbers(const char* Member, int32 MinCount, int32 MaxCount, double Limit, double* Out, int32& OutCount,
                     bool& bPresent)
    {
        bPresent = Object.HasField(Member);
        if (!bPresent)
        {
            return true;
        }
        const FJsonArray* Numbers = nullptr;
        if (!Object.TryGetArrayField(Member, Numbers) || Numbers->Num() < MinCount || Numbers->Num() > MaxCount)
        {
            Error = FString::Printf("actor %d: \"%s\" is not a list of %d numbers", Index, Member, MinCount);
            return false;
        }
        for (int32 Item = 0; Item < Numbers->Num(); ++Item)
        {
            double Number = 0.0;
            // The finite test is needed beside the limit: NaN compares false with everything, so
            // it would pass the range check alone. A value exactly at the limit is accepted.
            if (!(*Numbers)[Item] || !(*Numbers)[Item]->TryGetNumber(Number) || !std::isfinite(Number) ||
                std::fabs(Number) > Limit)
            {
                Error = FString::Printf("actor %d: \"%s\" holds something that is not a number within ±%g", Index,
                                        Member, Limit);
                return false;
            }
            Out[Item] = Number;
        }
        OutCount = Numbers->Num();
        return true;
    }

    bool ReadVector(const char* Member, FVector& InOut, double Limit, bool* bOutPresent = nullptr)
    {
        // Seeded from InOut, so an absent member hands the same vector back.
        double Values[3] = {InOut.X, InOut.Y, InOut.Z};
        int32 Count = 0;
        bool bPresent = false;
        if (!ReadNumbers(Member, 3, 3, Limit, Values, Count, bPresent))
        {
            return false;
        }
        InOut = FVector(Values[0], Values[1], Values[2]);
        if (bOutPresent != nullptr)
        {
            *bOutPresent = bPresent;
        }
        return true;
    }

    // Calls Add for each string as it is read, so those before a bad item have already been added.
    // An empty list is accepted and has the same effect as an absent one.
    template <typename FAdd>
    bool ReadStrings(const char* Member, int32 MaxCount, FAdd Add)
    {
        if (!Object.HasField(Member))
        {
            return true;
        }
        const FJsonArray* Strings = nullptr;
        if (!Object.TryGetArrayField(Member, Strings) || Strings->Num() > MaxCount)
        {
            Error = FString::Printf("actor %d: \"%s\" is not a list of at most %d strings", Index, Member, MaxCount);
            return false;
        }
        for (const TSharedPtr<FJsonValue>& Item : *Strings)
        {
            FString Text;
            if (!Item || !Item->TryGetString(Text))
            {
                Error = FString::Printf("actor %d: \"%s\" holds something that is not a string", Index, Member);
                return false;
            }
            Add(Text);
        }
        return true;
    }

    bool ReadString(const char* Member, FString& Out)
    {
        // Presence is tested apart from the type, so a member of the wrong type is an error while
        // an absent one leaves Out alone.
        if (Object.HasField(Member) && !Object.TryGetStringField(Member, Out))
        {
            Error = FString::Printf("actor %d: \"%s\" is not a string", Index, Member);
            return false;
        }
        return true;
    }

    bool ReadIntensity(FMapActorSpec& Out)
    {
        double Value = 0.0;
        if (!Object.HasField("Intensity"))
        {
            return true;
        }
        const TSharedPtr<FJsonValue> Field = Object.TryGetField("Intensity");
        if (!Field || !Field->TryGetNumber(Value) || !std::isfinite(Value) || Value < 0.0 || Value > 1.0e4)
        {
            return Fail("has an \"Intensity\" that is not a number from 0 to 10000");
        }
        // Set only after the checks, and what tells an intensity of 0 given in the file from none
        // at all.
        Out.bHasIntensity = true;
        Out.Intensity = static_cast<float>(Value);
        return true;
    }

    bool ReadColor(FMapActorSpec& Out)
    {
        // The fourth value stays 1 when the file gives three numbers: [1, 0.5, 0] becomes (1, 0.5,
        // 0, 1). An absent member stores white, with bHasColor false.
        double Values[4] = {1.0, 1.0, 1.0, 1.0};
        int32 Count = 0;
        if (!ReadNumbers("Color", 3, 4, 1.0e4, Values, Count, Out.bHasColor))
        {
            return false;
        }
        Out.Color = FLinearColor(static_cast<float>(Values[0]), static_cast<float>(Values[1]),
                                 static_cast<float>(Values[2]), static_cast<float>(Values[3]));
        return true;
    }

    // The object and the error are held by reference, so a reader must not outlive either;
    // ParseMapFile uses it as a temporary within one loop step.
    const FJsonObject& Object;
    int32 Index;
    FString& Error;
};

TSharedPtr<FJsonValue> NumberList(std::initializer_list<double> Numbers)
{
    FJsonArray Values;
    for (double Number : Numbers)
    {
        Values.Add(MakeShared<FJsonValueNumber>(Number));
    }
    return MakeShared<FJsonValueArray>(Values);
}

TSharedPtr<FJsonValue> StringList(const TArray<FString>& Strings)
{
    FJsonArray Values;
    for (const FString& Text : Strings)
    {
        Values.Add(MakeShared<FJsonValueString>(Text));
    }
    return MakeShared<FJsonValueArray>(Values);
}
}

bool ParseMapFile(const FString& Text, TArray<FMapActorSpec>& OutActors, FString& OutError)
{
    FJsonReader Reader(Text);
    TSharedPtr<FJsonValue> RootValue;
    const TSharedPtr<FJsonObject>* Root = nullptr;
    // The order matters: RootValue can be followed only after Parse has succeeded, and Root only
    // after TryGetObject has set it.
    if (!Reader.Parse(RootValue, EJson::Object) || !RootValue->TryGetObject(Root) || !*Root)
    {
        OutError = FString::Printf("it is not a JSON object: %s", *Reader.GetErrorMessage());
        return false;
    }
    FString Type;
    // The member must be present, but its value is compared without regard to case, so "map"
    // passes too.
    if (!(*Root)->TryGetStringField("Type", Type) || !Type.Equals("Map", ESearchCase::IgnoreCase))
    {
        OutError = "it is not a map file (its \"Type\" is not \"Map\")";
        return false;
    }
    const FJsonArray* Actors = nullptr;
    if (!(*Root)->TryGetArrayField("Actors", Actors))
    {
        OutError = "it has no \"Actors\" list";
        return false;
    }
    // Checked before any entry is read, which bounds the work and memory spent on specs.
    if (Actors->Num() > FMapFileLimits::MaxActors)
    {
        OutError = FString::Printf("it lists %d actors, more than %d", Actors->Num(), FMapFileLimits::MaxActors);
        return false;
    }
    TArray<FMapActorSpec> Specs;
    for (int32 Index = 0; Index < Actors->Num(); ++Index)
    {
        const TSharedPtr<FJsonObject>* Object = nullptr;
        if (!(*Actors)[Index] || !(*Actors)[Index]->TryGetObject(Object) || !*Object)
        {
            OutError = FString::Printf("actor %d is not an object", Index);
            return false;
        }
        FMapActorSpec Spec;
        if (!FActorReader(**Object, Index, OutError).Read(Spec))
        {
            return false;
        }
        Specs.Add(std::move(Spec));
    }
    // Replaces whatever OutActors held; the specs are not appended to it.
    OutActors = std::move(Specs);
    return true;
}

FString WriteMapFile(const TArray<FMapActorSpec>& Actors)
{
    FJsonArray Entries;
    for (const FMapActorSpec& Spec : Actors)
    {
        TSharedPtr<FJsonObject> Entry = MakeShared<FJsonObject>();
        Entry->SetStringField("Class", Spec.ClassName);
        const FVector Location = Spec.Transform.GetLocation();
        const FRotator Rotation = Spec.Transform.Rotator();
        const FVector Scale = Spec.Transform.GetScale3D();
        Entry->SetField("Location", NumberList({Location.X, Location.Y, Location.Z}));
        // Left out when close enough to zero, since the reader starts from zero. Scale below works
        // the same way around one, while the location is written even at the origin.
        if (!Rotation.IsNearlyZero(1e-9))
        {
            Entry->SetField("Rotation", NumberList({Rotation.Pitch, Rotation.Yaw, Rotation.Roll}));
        }
        if (!Scale.Equals(FVector(1.0), 1e-12))
        {
            Entry->SetField("Scale", NumberList({Scale.X, Scale.Y, Scale.Z}));
        }
        if (!Spec.Tags.IsEmpty())
        {
            TArray<FString> Tags;
            for (const FName& Tag : Spec.Tags)
            {
                Tags.Add(Tag.ToString());
            }
            Entry->SetField("Tags", StringList(Tags));
        }
        if (!Spec.MeshPath.IsEmpty())
        {
            Entry->SetStringField("Mesh", Spec.MeshPath);
        }
        if (!Spec.MaterialPaths.IsEmpty())
        {
            Entry->SetField("Materials", StringList(Spec.MaterialPaths));
        }
        // The flag decides here, not the value, so an extent given as zero is still written.
        // Intensity and colour follow the same rule.
        if (Spec.bHasBoxExtent)
        {
            Entry->SetField("BoxExtent", NumberList({Spec.BoxExtent.X, Spec.BoxExtent.Y, Spec.BoxExtent.Z}));
        }
        if (Spec.bHasIntensity)
        {
            Entry->SetNumberField("Intensity", Spec.Intensity);
        }
        if (Spec.bHasColor)
        {
            // All four numbers are written, because a list of three would read back with an alpha
            // of 1.
            Entry->SetField("Color", NumberList({Spec.Color.R, Spec.Color.G, Spec.Color.B, Spec.Color.A}));
        }
        Entries.Add(MakeShared<FJsonValueObject>(Entry));
    }
    FJsonObject Root;
    Root.SetStringField("Type", "Map");
    Root.SetArrayField("Actors", Entries);
    FString Text;
    const auto Writer = TJsonWriterFactory<>::Create(&Text);
    Writer->WriteObject(Root);
    // The writer fills Text, so it is closed before the text is returned.
    Writer->Close();
    return Text + "\n";
}
