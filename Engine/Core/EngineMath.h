// The engine's math in one include: FMath, vectors, rotations, transforms, boxes, colours and the random stream.
#pragma once

#include "Core/Box.h"
#include "Core/Color.h"
#include "Core/IntPoint.h"
#include "Core/MathUtility.h"
#include "Core/Matrix.h"
#include "Core/Quat.h"
#include "Core/RandomStream.h"
#include "Core/Rotator.h"
#include "Core/Transform.h"
#include "Core/Vector.h"
#include "Core/Vector2D.h"
