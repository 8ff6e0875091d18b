// The object module in one include: objects, classes, references, casts and collection.
#pragma once

#include "Object/Casts.h"
#include "Object/Class.h"
#include "Object/GarbageCollection.h"
#include "Object/Object.h"
#include "Object/ObjectIterator.h"
#include "Object/ObjectPtr.h"
#include "Object/SubclassOf.h"
