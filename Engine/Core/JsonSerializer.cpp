// The serializer's entry points over the reader and the writer.
#include "Core/JsonSerializer.h"

// Runs the reader's parse, or the writer's root and close steps, as one call with a single success
// flag. The object and array reads parse into a local root and assign the caller's output only
// after that succeeds.
bool FJsonSerializer::Deserialize(const TSharedRef<FJsonReader>& Reader, TSharedPtr<FJsonObject>& OutObject)
{
    TSharedPtr<FJsonValue> Root;
    if (!Reader || !Reader->Parse(Root, EJson::Object))
    {
        return false;
    }
    OutObject = Root->AsObject();
    return true;
}

bool FJsonSerializer::Deserialize(const TSharedRef<FJsonReader>& Reader, TSharedPtr<FJsonValue>& OutValue)
{
    return Reader && Reader->Parse(OutValue);
}

bool FJsonSerializer::Deserialize(const TSharedRef<FJsonReader>& Reader, TArray<TSharedPtr<FJsonValue>>& OutArray)
{
    TSharedPtr<FJsonValue> Root;
    if (!Reader || !Reader->Parse(Root, EJson::Array))
    {
        return false;
    }
    OutArray = Root->AsArray();
    return true;
}

bool FJsonSerializer::Serialize(const TSharedPtr<FJsonObject>& Object, const TSharedRef<FJsonWriter>& Writer)
{
    // The short circuit fixes the order: the null checks come before the dereference, and Close
    // runs only once the root was accepted, so a refused root hands over no text.
    return Object && Writer && Writer->WriteObject(*Object) && Writer->Close();
}

bool FJsonSerializer::Serialize(const TArray<TSharedPtr<FJsonValue>>& Array, const TSharedRef<FJsonWriter>& Writer)
{
    return Writer && Writer->WriteArray(Array) && Writer->Close();
}
