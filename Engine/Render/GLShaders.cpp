// Shader sources and their compilation: one program per kind of thing drawn.
#include "Render/GLShaders.h"

#include "Render/ReferenceSkeleton.h"

#include <string>

namespace
{
// All three mesh kinds share this program, and uKind picks the path. The instance matrix fills
// locations 5 to 8, one per column, so the custom vector starts at 9. Skinning blends four bone
// matrices by weight, so the weights must add up to 1 or the vertex is scaled along with them.
// Kinds without custom data pass white. MAX_BONES is not GLSL: BuildShaderProgram puts a number
// there before compiling.
const char* const MeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aBoneIndices;
layout(location = 4) in vec4 aBoneWeights;
layout(location = 5) in mat4 aInstanceMatrix;
layout(location = 9) in vec4 aInstanceCustom;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform int uKind; // 0 static, 1 instanced, 2 skinned
uniform mat4 uBones[MAX_BONES];
out vec3 vNormal;
out vec2 vUV;
out vec4 vCustom;
void main()
{
    vec4 Local = vec4(aPosition, 1.0);
    vec3 Normal = aNormal;
    mat4 Model = uModel;
    vCustom = vec4(1.0);
    if (uKind == 2)
    {
        mat4 Skin = aBoneWeights.x * uBones[int(aBoneIndices.x)] + aBoneWeights.y * uBones[int(aBoneIndices.y)] +
                    aBoneWeights.z * uBones[int(aBoneIndices.z)] + aBoneWeights.w * uBones[int(aBoneIndices.w)];
        Local = Skin * Local;
        Normal = mat3(Skin) * Normal;
    }
    else if (uKind == 1)
    {
        Model = uModel * aInstanceMatrix;
        vCustom = aInstanceCustom;
    }
    vNormal = mat3(Model) * Normal;
    vUV = aUV;
    gl_Position = uViewProjection * (Model * Local);
}
)";

const char* const MeshFragment = R"(#version 330 core
in vec3 vNormal;
in vec2 vUV;
in vec4 vCustom;
uniform vec4 uColor;
uniform int uUnlit;
uniform int uColorFromCustomData;
uniform int uHasTexture;
uniform sampler2D uTexture;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uSkyColor;
out vec4 oColor;
void main()
{
    vec4 Color = uColorFromCustomData == 1 ? vCustom : uColor;
    if (uHasTexture == 1)
    {
        Color *= texture(uTexture, vUV);
    }
    if (uUnlit == 0)
    {
        vec3 Normal = normalize(vNormal);
        float Sun = max(dot(Normal, uToSun), 0.0);
        float Sky = 0.7 + 0.3 * Normal.z;
        Color.rgb *= uSkyColor * Sky + uSunColor * Sun;
    }
    oColor = Color;
}
)";

// Positions are already in world space, so there is no model matrix. Colour sits at location 2,
// not 1, and the vertex setup must match.
const char* const LineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main()
{
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const LineFragment = R"(#version 330 core
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

// Maps canvas units, with y growing downwards, to clip space, where y grows upwards. On a 200 by
// 100 canvas the point (50, 25) becomes (-0.5, 0.5). Both sizes must be non-zero because they are
// divisors.
const char* const CanvasVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uCanvasSize;
out vec2 vUV;
out vec4 vColor;
void main()
{
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uCanvasSize.x * 2.0 - 1.0, 1.0 - aPosition.y / uCanvasSize.y * 2.0, 0.0, 1.0);
}
)";

// Glyph coverage is read from the red channel and scales alpha alone, so text keeps its vertex
// colour right up to its soft edges.
const char* const CanvasFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform int uTextureKind; // 0 none, 1 picture, 2 glyph coverage
uniform sampler2D uTexture;
out vec4 oColor;
void main()
{
    vec4 Color = vColor;
    if (uTextureKind == 1)
    {
        Color *= texture(uTexture, vUV);
    }
    else if (uTextureKind == 2)
    {
        Color.a *= texture(uTexture, vUV).r;
    }
    oColor = Color;
}
)";

// Returns a shader the caller must delete, or 0 with OutError set and nothing left allocated.
GLuint Compile(GLenum Stage, const std::string& Source, FString& OutError)
{
    const GLuint Shader = glCreateShader(Stage);
    const char* Text = Source.c_str();
    // The null length array makes GL read up to the terminator. GL copies the text, so Source need
    // not outlive this call.
    glShaderSource(Shader, 1, &Text, nullptr);
    glCompileShader(Shader);
    GLint Compiled = GL_FALSE;
    glGetShaderiv(Shader, GL_COMPILE_STATUS, &Compiled);
    if (Compiled != GL_TRUE)
    {
        char Log[2048] = {};
        glGetShaderInfoLog(Shader, sizeof(Log), nullptr, Log);
        OutError = FString::Printf("a shader does not compile: %hs", Log);
        glDeleteShader(Shader);
        return 0;
    }
    return Shader;
}
}

// The caller owns the returned program. On failure the result is 0, OutError holds the log, and
// every GL object made here has been released.
GLuint BuildShaderProgram(EShaderProgram Program, FString& OutError)
{
    std::string Vertex;
    std::string Fragment;
    switch (Program)
    {
    case EShaderProgram::Mesh:
        Vertex = MeshVertex;
        // GLSL needs a constant array size, so the C++ bone limit is written into the text,
        // keeping both sides equal. The 9 is the length of MAX_BONES, and only its first
        // occurrence is replaced.
        Vertex.replace(Vertex.find("MAX_BONES"), 9, std::to_string(FReferenceSkeleton::MaxBones));
        Fragment = MeshFragment;
        break;
    case EShaderProgram::Line:
        Vertex = LineVertex;
        Fragment = LineFragment;
        break;
    case EShaderProgram::Canvas:
        Vertex = CanvasVertex;
        Fragment = CanvasFragment;
        break;
    }
    const GLuint VertexShader = Compile(GL_VERTEX_SHADER, Vertex, OutError);
    // Skipped when the vertex stage failed, so OutError keeps that first message.
    const GLuint FragmentShader = VertexShader != 0 ? Compile(GL_FRAGMENT_SHADER, Fragment, OutError) : 0;
    if (FragmentShader == 0)
    {
        // GL ignores a zero name, so this covers a failure of either stage.
        glDeleteShader(VertexShader);
        return 0;
    }
    const GLuint Linked = glCreateProgram();
    glAttachShader(Linked, VertexShader);
    glAttachShader(Linked, FragmentShader);
    glLinkProgram(Linked);
    // Attached shaders are only marked for deletion here and go away with the program, so neither
    // outcome of the link needs further shader cleanup.
    glDeleteShader(VertexShader);
    glDeleteShader(FragmentShader);
    GLint Status = GL_FALSE;
    glGetProgramiv(Linked, GL_LINK_STATUS, &Status);
    if (Status != GL_TRUE)
    {
        char Log[2048] = {};
        glGetProgramInfoLog(Linked, sizeof(Log), nullptr, Log);
        OutError = FString::Printf("a shader program does not link: %hs", Log);
        glDeleteProgram(Linked);
        return 0;
    }
    return Linked;
}
