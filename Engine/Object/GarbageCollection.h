// Freeing the memory of objects marked for destruction (and of everything they are the outer of).
#pragma once

#include "Core/CoreTypes.h"

// Frees every object that is marked, or whose outer chain holds a marked object, unless it is rooted
// (a rooted object whose outer goes moves to the transient package; a rooted object that is marked itself goes at
// the first collection after it is unrooted). Returns how many objects were freed.
int32 CollectGarbage();
