// The renderer's GLSL programs: meshes (static, instanced, skinned), lines, and the canvas.
#pragma once

#include "Core/String.h"

#include <epoxy/gl.h>

// Vertex attribute slots shared by every mesh layout.
enum EMeshAttribute : GLuint
{
    Attribute_Position = 0,
    Attribute_Normal = 1,
    Attribute_UV = 2,
    Attribute_BoneIndices = 3,
    Attribute_BoneWeights = 4,
    // An instance's matrix takes four slots (columns), its custom floats one.
    Attribute_InstanceMatrix = 5,
    Attribute_InstanceCustom = 9,
};

enum class EShaderProgram : uint8
{
    Mesh,
    Line,
    Canvas,
};

// The linked program, or 0 with OutError (the compiler's log) when it does not build.
GLuint BuildShaderProgram(EShaderProgram Program, FString& OutError);
