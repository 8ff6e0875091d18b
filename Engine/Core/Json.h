// The JSON model in one include: values, objects, the reader, the writer and the serializer.
#pragma once

#include "Core/JsonObject.h"
#include "Core/JsonReader.h"
#include "Core/JsonSerializer.h"
#include "Core/JsonValue.h"
#include "Core/JsonWriter.h"
