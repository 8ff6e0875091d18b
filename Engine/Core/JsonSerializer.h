// FJsonSerializer: JSON text to the value model through a reader, and the model to text through a writer.
#pragma once

#include "Core/JsonObject.h"
#include "Core/JsonReader.h"
#include "Core/JsonWriter.h"

class FJsonSerializer
{
public:
    // Each form fails, leaving its output alone, when the text is not JSON or its root is not of the wanted
    // kind; the reader's GetErrorMessage() then says why and where.
    static bool Deserialize(const TSharedRef<FJsonReader>& Reader, TSharedPtr<FJsonObject>& OutObject);
    static bool Deserialize(const TSharedRef<FJsonReader>& Reader, TSharedPtr<FJsonValue>& OutValue);
    static bool Deserialize(const TSharedRef<FJsonReader>& Reader, TArray<TSharedPtr<FJsonValue>>& OutArray);

    // Writes the root and closes the writer; false for a null object or a writer that was already used.
    static bool Serialize(const TSharedPtr<FJsonObject>& Object, const TSharedRef<FJsonWriter>& Writer);
    static bool Serialize(const TArray<TSharedPtr<FJsonValue>>& Array, const TSharedRef<FJsonWriter>& Writer);
};
