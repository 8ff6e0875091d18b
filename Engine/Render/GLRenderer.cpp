// The OpenGL renderer: its frame, the GPU copies of meshes, textures and instances, and the scene and canvas passes.
#include "Render/GLRenderer.h"

#include "Core/Matrix.h"
#include "Object/Casts.h"
#include "Render/GLShaders.h"
#include "Render/InstancedStaticMeshComponent.h"
#include "Render/LightActors.h"
#include "Render/MaterialInterface.h"
#include "Render/RecordingCanvas.h"
#include "Render/RenderScene.h"
#include "Render/SkeletalMesh.h"
#include "Render/SkeletalMeshComponent.h"
#include "Render/StaticMesh.h"
#include "Render/StaticMeshComponent.h"
#include "Render/Texture2D.h"
#include "Render/TrueTypeFont.h"
#include "World/ActorIterator.h"
#include "World/ViewProjection.h"
#include "World/World.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace
{
// A transform as the column-major matrix GLSL multiplies column vectors with.
void ToGLMatrix(const FTransform& Transform, float Out[16])
{
    // The numbers are copied row by row without transposing. FMatrix multiplies row vectors and
    // keeps the translation in its last row, which lands in Out[12] to Out[14]; read column by
    // column, that is the last column, where GLSL expects it.
    const FMatrix M = Transform.ToMatrixWithScale();
    for (int32 Row = 0; Row < 4; ++Row)
    {
        for (int32 Column = 0; Column < 4; ++Column)
        {
            Out[Row * 4 + Column] = static_cast<float>(M.M[Row][Column]);
        }
    }
}

// The GL objects of one mesh asset, together with a copy of its sections so that drawing needs no
// second look at the geometry.
struct FGpuMesh
{
    // The cache is keyed by address, which a new object may take over once the old one is gone.
    // The weak pointer tells the two apart.
    TWeakObjectPtr<UObject> Asset;
    GLuint VertexArray = 0;
    GLuint Vertices = 0;
    GLuint Indices = 0;
    TArray<FMeshSection> Sections;
};

// The instance data of one component, with a vertex array that joins it to the mesh's vertices.
struct FGpuInstances
{
    TWeakObjectPtr<UObject> Component;
    // The largest value stands for nothing uploaded yet, so that the first comparison with the
    // component's revision leads to a fill.
    uint64 Revision = ~0ull;
    GLuint VertexArray = 0;
    GLuint Buffer = 0;
    int32 Count = 0;
};

// Holds pictures and font atlases alike.
struct FGpuTexture
{
    TWeakObjectPtr<UObject> Asset;
    GLuint Name = 0;
};

// A draw that blends: drawn after every opaque one, farthest first.
struct FBlendedDraw
{
    double Distance = 0.0;
    // A plain pointer, meant to live only as long as the DrawWorld call that collects and draws
    // it.
    const UMeshComponent* Component = nullptr;
    int32 Section = 0;
};

// Records the layout of FMeshVertex in the bound vertex array, reading from the buffer bound to
// GL_ARRAY_BUFFER. Both must be bound before the call.
void SetVertexLayout()
{
    const GLsizei Stride = sizeof(FMeshVertex);
    glEnableVertexAttribArray(Attribute_Position);
    glVertexAttribPointer(Attribute_Position, 3, GL_FLOAT, GL_FALSE, Stride,
                          reinterpret_cast<void*>(offsetof(FMeshVertex, Position)));
    glEnableVertexAttribArray(Attribute_Normal);
    glVertexAttribPointer(Attribute_Normal, 3, GL_FLOAT, GL_FALSE, Stride,
                          reinterpret_cast<void*>(offsetof(FMeshVertex, Normal)));
    glEnableVertexAttribArray(Attribute_UV);
    glVertexAttribPointer(Attribute_UV, 2, GL_FLOAT, GL_FALSE, Stride, reinterpret_cast<void*>(offsetof(FMeshVertex, UV)));
    glEnableVertexAttribArray(Attribute_BoneIndices);
    // Without normalising, the bytes reach the shader as whole numbers: bone 7 arrives as 7.0, not
    // as 7 / 255. One byte limits an index to 255.
    glVertexAttribPointer(Attribute_BoneIndices, 4, GL_UNSIGNED_BYTE, GL_FALSE, Stride,
                          reinterpret_cast<void*>(offsetof(FMeshVertex, BoneIndices)));
    glEnableVertexAttribArray(Attribute_BoneWeights);
    glVertexAttribPointer(Attribute_BoneWeights, 4, GL_FLOAT, GL_FALSE, Stride,
                          reinterpret_cast<void*>(offsetof(FMeshVertex, BoneWeights)));
}

// Whether the sphere around Bounds can be seen at all: in front of the camera and within the sides of the view.
bool MaybeVisible(const FViewProjection& View, const FBox& Bounds)
{
    // Bounds that are not valid prove nothing, so the primitive is drawn.
    if (!Bounds.IsValid)
    {
        return true;
    }
    const FVector Offset = Bounds.GetCenter() - View.View.Location;
    // Half the box's diagonal: the sphere covers the whole box, so the test may keep a box that is
    // just out of view but does not drop one for being measured too small.
    const double Radius = Bounds.GetExtent().Size();
    const double Depth = FVector::DotProduct(Offset, View.Forward);
    if (Depth + Radius < FViewProjection::NearClipCm || Depth - Radius > FViewProjection::FarClipCm)
    {
        return false;
    }
    // A side plane's normal leans back by the view's slope; the distance to it must not exceed the radius.
    const double Across = FVector::DotProduct(Offset, View.Right);
    const double Upward = FVector::DotProduct(Offset, View.Up);
    // A point is inside a side plane when its sideways offset times the scale is at most its
    // depth. That plane's normal has length sqrt(1 + scale squared), so the radius is stretched by
    // as much. With scale 1, radius 10 and depth 100 the slack is about 14.1, and the centre may
    // lie up to 114.1 to the side.
    const double SlackX = Radius * std::sqrt(1.0 + View.ScaleX * View.ScaleX);
    const double SlackY = Radius * std::sqrt(1.0 + View.ScaleY * View.ScaleY);
    return std::abs(Across) * View.ScaleX <= Depth + SlackX && std::abs(Upward) * View.ScaleY <= Depth + SlackY;
}

// Owner visibility: whether Viewer may see Component.
bool SeenBy(const UMeshComponent& Component, const AActor* Viewer)
{
    const AActor* Owner = Component.GetOwner();
    // The viewer owns a component on itself or on an actor it owns directly; longer chains of
    // owners are not followed. Without a viewer nobody owns it, so only-owner components are
    // hidden and owner-no-see ones are drawn.
    const bool bViewerOwns = Viewer != nullptr && Owner != nullptr && (Owner == Viewer || Owner->GetOwner() == Viewer);
    if (Component.GetOwnerNoSee() && bViewerOwns)
    {
        return false;
    }
    return !Component.GetOnlyOwnerSee() || bViewerOwns;
}
}

// All GL names of the renderer and the caches from engine objects to their GPU copies. The methods
// call GL directly, so the context has to be current for them and for the destructor.
struct FGLRenderer::FState
{
    GLuint MeshProgram = 0;
    GLuint LineProgram = 0;
    GLuint CanvasProgram = 0;
    GLuint Framebuffer = 0;
    GLuint ColorTexture = 0;
    GLuint DepthBuffer = 0;
    FIntPoint FrameSize = FIntPoint(0, 0);
    GLuint WhiteTexture = 0;
    // One vertex array and one buffer serve both the debug lines and the canvas. Their vertices
    // differ, so each pass uploads its data and sets the attributes again before it draws.
    GLuint DynamicArray = 0;
    GLuint DynamicBuffer = 0;
    FRenderFrameStats Stats;
    // All three caches are keyed by object address, and an entry counts only while its weak
    // pointer still resolves to that same object.
    std::unordered_map<const UObject*, FGpuMesh> Meshes;
    std::unordered_map<const UObject*, FGpuInstances> Instances;
    std::unordered_map<const UObject*, FGpuTexture> Textures;
    // Per frame: the scene's lights.
    FVector ToSun = FVector(0.3, 0.2, 0.9).GetSafeNormal();
    FLinearColor SunColor = FLinearColor(2.2f, 2.1f, 2.0f, 1.0f);
    FLinearColor SkyColor = FLinearColor(0.25f, 0.28f, 0.35f, 1.0f);

    // A name the program does not use gives -1, and GL ignores a uniform set at -1, so callers
    // need no check.
    GLint Uniform(GLuint Program, const char* Name) const { return glGetUniformLocation(Program, Name); }

    // GL ignores the name 0 when deleting, so this also works for a state whose initialisation
    // stopped halfway.
    ~FState()
    {
        for (auto& [Key, Mesh] : Meshes)
        {
            glDeleteVertexArrays(1, &Mesh.VertexArray);
            glDeleteBuffers(1, &Mesh.Vertices);
            glDeleteBuffers(1, &Mesh.Indices);
        }
        for (auto& [Key, Set] : Instances)
        {
            glDeleteVertexArrays(1, &Set.VertexArray);
            glDeleteBuffers(1, &Set.Buffer);
        }
        for (auto& [Key, Texture] : Textures)
        {
            glDeleteTextures(1, &Texture.Name);
        }
        glDeleteTextures(1, &WhiteTexture);
        glDeleteTextures(1, &ColorTexture);
        glDeleteRenderbuffers(1, &DepthBuffer);
        glDeleteFramebuffers(1, &Framebuffer);
        glDeleteVertexArrays(1, &DynamicArray);
        glDeleteBuffers(1, &DynamicBuffer);
        glDeleteProgram(MeshProgram);
        glDeleteProgram(LineProgram);
        glDeleteProgram(CanvasProgram);
    }

    // Uploads a mesh at its first draw and returns the cached copy afterwards. Null means there is
    // nothing to draw.
    const FGpuMesh* FindMesh(const UObject* Asset, const FMeshGeometry& Geometry)
    {
        auto Found = Meshes.find(Asset);
        // While the weak pointer still resolves to Asset, the buffers are reused without looking
        // at Geometry again.
        if (Found != Meshes.end() && Found->second.Asset.Get() == Asset)
        {
            return &Found->second;
        }
        // Returning before any GL name is made keeps empty meshes out of the cache.
        if (Geometry.Indices.IsEmpty())
        {
            return nullptr;
        }
        FGpuMesh Mesh;
        if (Found != Meshes.end())
        {
            Mesh = Found->second; // the same memory now holds another asset: its buffers are refilled
        }
        else
        {
            glGenVertexArrays(1, &Mesh.VertexArray);
            glGenBuffers(1, &Mesh.Vertices);
            glGenBuffers(1, &Mesh.Indices);
        }
        Mesh.Asset = const_cast<UObject*>(Asset);
        Mesh.Sections = Geometry.Sections;
        glBindVertexArray(Mesh.VertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, Mesh.Vertices);
        glBufferData(GL_ARRAY_BUFFER, Geometry.Vertices.Num() * sizeof(FMeshVertex), Geometry.Vertices.GetData(),
                     GL_STATIC_DRAW);
        // The index buffer binding is stored in the vertex array itself, so it is made while that
        // array is bound. Unbinding the array afterwards keeps later index buffer bindings from
        // changing it.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, Mesh.Indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, Geometry.Indices.Num() * sizeof(uint32), Geometry.Indices.GetData(),
                     GL_STATIC_DRAW);
        SetVertexLayout();
        glBindVertexArray(0);
        // An unordered_map keeps its elements in place when it grows, so the pointer survives the
        // upload of further meshes.
        return &(Meshes[Asset] = Mesh);
    }

    // The instance buffer of an instanced component, refilled when its revision moved; its own vertex array
    // pairs it with the mesh's buffers.
    const FGpuInstances* FindInstances(const UInstancedStaticMeshComponent& Component, const FGpuMesh& Mesh)
    {
        FGpuInstances& Set = Instances[&Component];
        // True for a new entry and for one whose address now belongs to another component. The
        // second case keeps its GL names and only sets them up again.
        if (Set.Component.Get() != &Component)
        {
            if (Set.VertexArray == 0)
            {
                glGenVertexArrays(1, &Set.VertexArray);
                glGenBuffers(1, &Set.Buffer);
            }
            Set.Component = const_cast<UInstancedStaticMeshComponent*>(&Component);
            // Forces the refill below, since the buffer holds nothing yet or the instances of the
            // former component.
            Set.Revision = ~0ull;
            glBindVertexArray(Set.VertexArray);
            glBindBuffer(GL_ARRAY_BUFFER, Mesh.Vertices);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, Mesh.Indices);
            SetVertexLayout();
            // An attribute remembers the buffer that was bound when its pointer was set. The
            // mesh's attributes are already tied to the mesh's vertices, so the switch to the
            // instance buffer must come between the two groups.
            glBindBuffer(GL_ARRAY_BUFFER, Set.Buffer);
            // 16 floats of matrix and 4 of custom data, 80 bytes for each instance.
            const GLsizei Stride = 20 * sizeof(float);
            for (GLuint Column = 0; Column < 4; ++Column)
            {
                // A matrix attribute takes four locations in a row, one for each column; column 2
                // starts at byte 32.
                glEnableVertexAttribArray(Attribute_InstanceMatrix + Column);
                glVertexAttribPointer(Attribute_InstanceMatrix + Column, 4, GL_FLOAT, GL_FALSE, Stride,
                                      reinterpret_cast<void*>(Column * 4 * sizeof(float)));
                // A divisor of 1 moves on once per instance instead of once per vertex.
                glVertexAttribDivisor(Attribute_InstanceMatrix + Column, 1);
            }
            glEnableVertexAttribArray(Attribute_InstanceCustom);
            glVertexAttribPointer(Attribute_InstanceCustom, 4, GL_FLOAT, GL_FALSE, Stride,
                                  reinterpret_cast<void*>(16 * sizeof(float)));
            glVertexAttribDivisor(Attribute_InstanceCustom, 1);
            glBindVertexArray(0);
        }
        if (Set.Revision != Component.GetRenderStateRevision())
        {
            Set.Revision = Component.GetRenderStateRevision();
            Set.Count = Component.GetInstanceCount();
            std::vector<float> Data(static_cast<size_t>(Set.Count) * 20, 0.0f);
            const int32 Floats = Component.NumCustomDataFloats;
            const TArray<float>& CustomData = Component.GetInstanceCustomData();
            for (int32 Instance = 0; Instance < Set.Count; ++Instance)
            {
                FTransform Local;
                // Taken relative to the component, because DrawSection passes the component's own
                // transform separately as uModel.
                Component.GetInstanceTransform(Instance, Local, false);
                float* Out = &Data[static_cast<size_t>(Instance) * 20];
                ToGLMatrix(Local, Out);
                for (int32 Float = 0; Float < 4; ++Float)
                {
                    const int32 Index = Instance * Floats + Float;
                    // Custom data is packed with Floats values per instance. With 3 of them,
                    // instance 2 reads entries 6, 7 and 8, and its fourth value becomes 1. Values
                    // past the fourth are not uploaded.
                    Out[16 + Float] = Float < Floats && CustomData.IsValidIndex(Index) ? CustomData[Index] : 1.0f;
                }
            }
            glBindBuffer(GL_ARRAY_BUFFER, Set.Buffer);
            glBufferData(GL_ARRAY_BUFFER, Data.size() * sizeof(float), Data.data(), GL_DYNAMIC_DRAW);
        }
        return &Set;
    }

    // Uploads the pixels once per object, with the same address and weak pointer test as FindMesh.
    // With bCoverage a pixel is one byte, otherwise four.
    GLuint FindTexture(const UObject* Asset, int32 Width, int32 Height, const uint8* Pixels, bool bCoverage)
    {
        FGpuTexture& Texture = Textures[Asset];
        if (Texture.Asset.Get() == Asset && Texture.Name != 0)
        {
            return Texture.Name;
        }
        if (Texture.Name == 0)
        {
            glGenTextures(1, &Texture.Name);
        }
        Texture.Asset = const_cast<UObject*>(Asset);
        glBindTexture(GL_TEXTURE_2D, Texture.Name);
        // Rows follow each other without padding. With GL's default alignment of 4, a one-byte
        // image 5 pixels wide would be read as if its rows were 8 bytes long.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Pictures are stored as sRGB, so sampling turns their colours into linear ones. Coverage
        // is a plain fraction and must not be converted.
        glTexImage2D(GL_TEXTURE_2D, 0, bCoverage ? GL_R8 : GL_SRGB8_ALPHA8, Width, Height, 0, bCoverage ? GL_RED : GL_RGBA,
                     GL_UNSIGNED_BYTE, Pixels);
        // GL's default minifying filter expects mipmaps. Only level 0 is uploaded, so without this
        // the texture would be incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return Texture.Name;
    }

    GLuint TextureOf(const UTexture2D* Texture)
    {
        // A missing or empty picture gives the white texture, so the caller has a name to bind
        // either way.
        if (Texture == nullptr || Texture->GetPixels().IsEmpty())
        {
            return WhiteTexture;
        }
        return FindTexture(Texture, Texture->GetSizeX(), Texture->GetSizeY(), Texture->GetPixels().GetData(), false);
    }

    void ReadLights(const UWorld& World)
    {
        TActorIterator<ADirectionalLight> Sun(const_cast<UWorld*>(&World));
        // Only the first light of each kind that the iterator finds is used.
        if (Sun)
        {
            // The actor's forward vector is the way the light travels, and the shader is given the
            // way back to it: a light pointing straight down, (0, 0, -1), gives (0, 0, 1).
            ToSun = -Sun->GetActorForwardVector();
            SunColor = Sun->LightColor * Sun->Intensity;
        }
        TActorIterator<ASkyLight> Sky(const_cast<UWorld*>(&World));
        if (Sky)
        {
            SkyColor = Sky->LightColor * Sky->Intensity;
        }
    }

    // One section of a component with its material; the program is bound and the view set.
    void DrawSection(const UMeshComponent& Component, int32 SectionIndex)
    {
        const FGpuMesh* Mesh = nullptr;
        const FGpuInstances* Set = nullptr;
        // 0 is a plain mesh, 1 an instanced one and 2 a skinned one.
        int32 Kind = 0;
        if (const auto* Skinned = Cast<USkeletalMeshComponent>(&Component))
        {
            const USkeletalMesh* Asset = Skinned->GetSkeletalMeshAsset();
            Mesh = Asset != nullptr ? FindMesh(Asset, Asset->GetGeometry()) : nullptr;
            const TArray<FTransform>& Pose = Skinned->GetComponentSpaceTransforms();
            // The loop below reads the inverse bind pose and the pose by the same bone index, so a
            // pose of another size is not drawn. The mesh test comes first because it also catches
            // a null Asset, which the second test would dereference.
            if (Mesh == nullptr || Pose.Num() != Asset->GetRefSkeleton().Num())
            {
                return;
            }
            std::vector<float> Bones(static_cast<size_t>(Pose.Num()) * 16);
            for (int32 Bone = 0; Bone < Pose.Num(); ++Bone)
            {
                // The inverse bind pose takes a vertex into its bone's space and the pose takes it
                // back out. For a bone bound at X = 10 and now at X = 15, a vertex at 12 becomes 2
                // and then 17.
                ToGLMatrix(Asset->GetInverseBindPose()[Bone] * Pose[Bone], &Bones[static_cast<size_t>(Bone) * 16]);
            }
            glUniformMatrix4fv(Uniform(MeshProgram, "uBones"), Pose.Num(), GL_FALSE, Bones.data());
            Kind = 2;
        }
        else if (const auto* Static = Cast<UStaticMeshComponent>(&Component))
        {
            const UStaticMesh* Asset = Static->GetStaticMesh();
            Mesh = Asset != nullptr ? FindMesh(Asset, Asset->GetGeometry()) : nullptr;
            if (Mesh == nullptr)
            {
                return;
            }
            // An instanced component is also a static mesh component, so it is told apart inside
            // this branch, once its mesh is known.
            if (const auto* Instanced = Cast<UInstancedStaticMeshComponent>(&Component))
            {
                Set = FindInstances(*Instanced, *Mesh);
                // The revision check has already run, so a count of zero is current.
                if (Set->Count == 0)
                {
                    return;
                }
                Kind = 1;
            }
        }
        // Also ends the call for a component that is neither skeletal nor static, since its Mesh
        // is still null.
        if (Mesh == nullptr || !Mesh->Sections.IsValidIndex(SectionIndex))
        {
            return;
        }
        const FMeshSection& Section = Mesh->Sections[SectionIndex];
        const UMaterialInterface* Material = Component.GetMaterial(Section.MaterialIndex);
        static const FMaterialShading DefaultShading;
        const FMaterialShading& Shading = Material != nullptr ? Material->GetShading() : DefaultShading;
        // Without a material the section is drawn in mid grey with default shading.
        const FLinearColor Color = Material != nullptr ? Material->GetShadedColor() : FLinearColor(0.6f, 0.6f, 0.6f, 1.0f);
        float Model[16];
        ToGLMatrix(Component.GetComponentTransform(), Model);
        glUniformMatrix4fv(Uniform(MeshProgram, "uModel"), 1, GL_FALSE, Model);
        glUniform1i(Uniform(MeshProgram, "uKind"), Kind);
        glUniform4f(Uniform(MeshProgram, "uColor"), Color.R, Color.G, Color.B, Color.A);
        glUniform1i(Uniform(MeshProgram, "uUnlit"), Shading.bUnlit ? 1 : 0);
        // Only instances have a custom data attribute, so other kinds keep the material's colour
        // even when the material asks for custom data.
        glUniform1i(Uniform(MeshProgram, "uColorFromCustomData"), Shading.bColorFromCustomData && Kind == 1 ? 1 : 0);
        const UTexture2D* Texture = Shading.Texture.Get();
        glUniform1i(Uniform(MeshProgram, "uHasTexture"), Texture != nullptr ? 1 : 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, TextureOf(Texture));
        glBindVertexArray(Set != nullptr ? Set->VertexArray : Mesh->VertexArray);
        // With an index buffer bound, GL reads this pointer as a byte offset into it: first index
        // 300 gives 1200.
        const void* First = reinterpret_cast<void*>(static_cast<size_t>(Section.FirstIndex) * sizeof(uint32));
        if (Set != nullptr)
        {
            glDrawElementsInstanced(GL_TRIANGLES, Section.NumIndices, GL_UNSIGNED_INT, First, Set->Count);
            // Three indices make a triangle, counted once for each instance.
            Stats.Triangles += Section.NumIndices / 3 * Set->Count;
        }
        else
        {
            glDrawElements(GL_TRIANGLES, Section.NumIndices, GL_UNSIGNED_INT, First);
            Stats.Triangles += Section.NumIndices / 3;
        }
        ++Stats.DrawCalls;
    }
};

FGLRenderer::FGLRenderer() : State(MakeUnique<FState>()) {}

FGLRenderer::~FGLRenderer() = default;

bool FGLRenderer::Initialize(FString& OutError)
{
    // The version comes as one number, ten times the major plus the minor: 33 is 3.3 and 46 is
    // 4.6.
    if (epoxy_gl_version() < 33)
    {
        OutError = FString::Printf("the context gives OpenGL %d.%d; 3.3 is needed", epoxy_gl_version() / 10,
                                   epoxy_gl_version() % 10);
        return false;
    }
    // Each program is built only if the one before it succeeded. OutError therefore keeps the
    // message of the first failure, and testing the last program is enough to know about all
    // three.
    State->MeshProgram = BuildShaderProgram(EShaderProgram::Mesh, OutError);
    State->LineProgram = State->MeshProgram != 0 ? BuildShaderProgram(EShaderProgram::Line, OutError) : 0;
    State->CanvasProgram = State->LineProgram != 0 ? BuildShaderProgram(EShaderProgram::Canvas, OutError) : 0;
    if (State->CanvasProgram == 0)
    {
        return false;
    }
    // One white texel, bound wherever a draw has no picture of its own.
    const uint8 White[4] = {255, 255, 255, 255};
    glGenTextures(1, &State->WhiteTexture);
    glBindTexture(GL_TEXTURE_2D, State->WhiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, White);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenVertexArrays(1, &State->DynamicArray);
    glGenBuffers(1, &State->DynamicBuffer);
    glGenFramebuffers(1, &State->Framebuffer);
    // These are names only; BeginFrame gives the colour texture and the depth buffer their storage
    // once a size is known.
    glGenTextures(1, &State->ColorTexture);
    glGenRenderbuffers(1, &State->DepthBuffer);
    return true;
}

void FGLRenderer::BeginFrame(FIntPoint Size, const FLinearColor& ClearColor)
{
    // A size of zero, or a negative one, is raised to one pixel, because a framebuffer with an
    // empty attachment is not complete.
    const FIntPoint Wanted(std::max(Size.X, 1), std::max(Size.Y, 1));
    // FrameSize starts at (0, 0) and Wanted is at least (1, 1), so the first frame creates the
    // storage. Later frames reuse it until the size changes.
    if (Wanted != State->FrameSize)
    {
        State->FrameSize = Wanted;
        glBindTexture(GL_TEXTURE_2D, State->ColorTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, Wanted.X, Wanted.Y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glBindRenderbuffer(GL_RENDERBUFFER, State->DepthBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, Wanted.X, Wanted.Y);
        glBindFramebuffer(GL_FRAMEBUFFER, State->Framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, State->ColorTexture, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, State->DepthBuffer);
    }
    State->Stats = FRenderFrameStats();
    glBindFramebuffer(GL_FRAMEBUFFER, State->Framebuffer);
    glViewport(0, 0, Wanted.X, Wanted.Y);
    // Shaders write linear colour. GL converts it to sRGB when storing, and blends in linear
    // space.
    glEnable(GL_FRAMEBUFFER_SRGB);
    // The depth mask also governs glClear, so depth writing has to be on before the clear below.
    glDepthMask(GL_TRUE);
    glClearColor(ClearColor.R, ClearColor.G, ClearColor.B, ClearColor.A);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Draws into the frame that BeginFrame set up: opaque sections at once, then the collected blended
// ones, then the debug lines.
void FGLRenderer::DrawWorld(const UWorld& World, const FViewProjection& View, const AActor* Viewer)
{
    State->ReadLights(World);
    float ViewProjection[16];
    View.GetViewProjectionMatrix(ViewProjection);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Nothing is culled by winding, so both sides of a triangle are drawn.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(State->MeshProgram);
    glUniformMatrix4fv(State->Uniform(State->MeshProgram, "uViewProjection"), 1, GL_FALSE, ViewProjection);
    glUniform3f(State->Uniform(State->MeshProgram, "uToSun"), static_cast<float>(State->ToSun.X),
                static_cast<float>(State->ToSun.Y), static_cast<float>(State->ToSun.Z));
    glUniform3f(State->Uniform(State->MeshProgram, "uSunColor"), State->SunColor.R, State->SunColor.G,
                State->SunColor.B);
    glUniform3f(State->Uniform(State->MeshProgram, "uSkyColor"), State->SkyColor.R, State->SkyColor.G,
                State->SkyColor.B);
    glUniform1i(State->Uniform(State->MeshProgram, "uTexture"), 0);

    TArray<FBlendedDraw> Blended;
    if (const FRenderScene* Scene = FRenderScene::Find(World))
    {
        Scene->ForEach([&](const FRenderScene::FPrimitive& Primitive) {
            const UMeshComponent* Component = Primitive.Component.Get();
            const AActor* Owner = Component != nullptr ? Component->GetOwner() : nullptr;
            // The weak pointer may have gone null, so that is tested before the component is asked
            // anything. Hidden primitives leave here and are counted neither as drawn nor as
            // culled.
            if (Component == nullptr || !Component->IsVisible() || Component->IsHiddenInGame() ||
                (Owner != nullptr && Owner->IsHidden()) || !SeenBy(*Component, Viewer))
            {
                return;
            }
            if (!MaybeVisible(View, Primitive.WorldBounds))
            {
                ++State->Stats.PrimitivesCulled;
                return;
            }
            ++State->Stats.PrimitivesDrawn;
            // The second condition lets a component without materials draw its section 0, which
            // then gets the default grey.
            for (int32 Section = 0; Section < Component->GetNumMaterials() || Section == 0; ++Section)
            {
                const UMaterialInterface* Material = Component->GetMaterial(Section);
                if (Material != nullptr && Material->GetShading().BlendMode != BLEND_Opaque)
                {
                    const double Distance = FVector::Dist(Component->GetComponentLocation(), View.View.Location);
                    Blended.Add(FBlendedDraw{Distance, Component, Section});
                }
                else
                {
                    State->DrawSection(*Component, Section);
                }
            }
        });
    }
    // Blending depends on order, so the farthest goes first. The sort is stable: the sections of
    // one component share one distance and keep their section order.
    Blended.StableSort([](const FBlendedDraw& A, const FBlendedDraw& B) { return A.Distance > B.Distance; });
    glEnable(GL_BLEND);
    // Blended draws are still tested against the opaque depth, but they write none, so they do not
    // hide each other.
    glDepthMask(GL_FALSE);
    for (const FBlendedDraw& Draw : Blended)
    {
        // Only sections with a material that is not opaque were collected, so the material is not
        // null here.
        const bool bAdditive = Draw.Component->GetMaterial(Draw.Section)->GetShading().BlendMode == BLEND_Additive;
        // Additive draws add their colour, scaled by alpha, to all of what is there; the others
        // first scale that down by one minus alpha.
        glBlendFunc(GL_SRC_ALPHA, bAdditive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        State->DrawSection(*Draw.Component, Draw.Section);
    }
    // Depth writing is back on for the debug lines, which are tested against the scene like
    // meshes.
    glDepthMask(GL_TRUE);

    const TArray<FDebugLine>& Lines = World.GetDebugLines().GetLines();
    if (!Lines.IsEmpty())
    {
        std::vector<float> Data;
        for (const FDebugLine& Line : Lines)
        {
            const FLinearColor Color(Line.Color);
            for (const FVector& End : {Line.Start, Line.End})
            {
                // Seven floats for each end, three of position and four of colour, so a vertex
                // takes 28 bytes and its colour starts at byte 12.
                Data.insert(Data.end(), {static_cast<float>(End.X), static_cast<float>(End.Y), static_cast<float>(End.Z),
                                         Color.R, Color.G, Color.B, Color.A});
            }
        }
        glUseProgram(State->LineProgram);
        glUniformMatrix4fv(State->Uniform(State->LineProgram, "uViewProjection"), 1, GL_FALSE, ViewProjection);
        glBindVertexArray(State->DynamicArray);
        glBindBuffer(GL_ARRAY_BUFFER, State->DynamicBuffer);
        glBufferData(GL_ARRAY_BUFFER, Data.size() * sizeof(float), Data.data(), GL_STREAM_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
        // The line vertices have no data for location 1, which the canvas pass leaves enabled in
        // this shared vertex array.
        glDisableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
        // The last blended draw may have left additive blending set. Blending itself is still on.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDrawArrays(GL_LINES, 0, Lines.Num() * 2);
        ++State->Stats.DrawCalls;
    }
    glBindVertexArray(0);
}

void FGLRenderer::DrawCanvas(const URecordingCanvas& Canvas)
{
    const TArray<FCanvasVertex>& Vertices = Canvas.GetVertices();
    if (Vertices.IsEmpty())
    {
        return;
    }
    // The canvas lies over the scene in the order of its batches, so depth plays no part.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glUseProgram(State->CanvasProgram);
    glUniform2f(State->Uniform(State->CanvasProgram, "uCanvasSize"), static_cast<float>(Canvas.SizeX),
                static_cast<float>(Canvas.SizeY));
    glUniform1i(State->Uniform(State->CanvasProgram, "uTexture"), 0);
    glBindVertexArray(State->DynamicArray);
    glBindBuffer(GL_ARRAY_BUFFER, State->DynamicBuffer);
    // All batches share one upload, and each one draws its own range of it below.
    glBufferData(GL_ARRAY_BUFFER, Vertices.Num() * sizeof(FCanvasVertex), Vertices.GetData(), GL_STREAM_DRAW);
    const GLsizei Stride = sizeof(FCanvasVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, Stride, reinterpret_cast<void*>(offsetof(FCanvasVertex, X)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, Stride, reinterpret_cast<void*>(offsetof(FCanvasVertex, U)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, Stride, reinterpret_cast<void*>(offsetof(FCanvasVertex, R)));
    glActiveTexture(GL_TEXTURE0);
    for (const FCanvasBatch& Batch : Canvas.GetBatches())
    {
        GLuint Texture = State->WhiteTexture;
        int32 Kind = 0;
        // The object's class and the batch's kind must agree before the texture is used.
        if (const auto* Picture = Cast<UTexture2D>(Batch.Texture.Get()); Picture != nullptr &&
                                                                          Batch.TextureKind == ECanvasTexture::Picture)
        {
            Texture = State->TextureOf(Picture);
            Kind = 1;
        }
        else if (const auto* Font = Cast<UTrueTypeFont>(Batch.Texture.Get());
                 Font != nullptr && Batch.TextureKind == ECanvasTexture::Glyphs)
        {
            // The font's atlas goes up as coverage, one byte for each texel.
            Texture = State->FindTexture(Font, UTrueTypeFont::AtlasSize, UTrueTypeFont::AtlasSize,
                                         Font->GetAtlas().GetData(), true);
            Kind = 2;
        }
        else if (Batch.TextureKind != ECanvasTexture::None)
        {
            // The batch asks for a texture that is gone or of another class. It is skipped, since
            // drawing it would show plain white shapes.
            continue;
        }
        glBindTexture(GL_TEXTURE_2D, Texture);
        glUniform1i(State->Uniform(State->CanvasProgram, "uTextureKind"), Kind);
        glBlendFunc(GL_SRC_ALPHA, Batch.BlendMode == BLEND_Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glDrawArrays(GL_TRIANGLES, Batch.FirstVertex, Batch.NumVertices);
        ++State->Stats.DrawCalls;
    }
    glBindVertexArray(0);
}

bool FGLRenderer::ReadPixels(FRgbaImage& OutImage) const
{
    const FIntPoint Size = State->FrameSize;
    if (Size.X <= 0 || Size.Y <= 0)
    {
        return false;
    }
    // GL returns the bottom row first, while the image wants the top row first, so the pixels are
    // read here and then copied in reverse row order.
    TArray<uint8> Flipped;
    Flipped.SetNumZeroed(Size.X * Size.Y * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, State->Framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, Size.X, Size.Y, GL_RGBA, GL_UNSIGNED_BYTE, Flipped.GetData());
    OutImage.Width = Size.X;
    OutImage.Height = Size.Y;
    OutImage.Pixels.SetNumZeroed(Size.X * Size.Y * 4);
    const int32 Row = Size.X * 4;
    for (int32 Y = 0; Y < Size.Y; ++Y)
    {
        // With a height of 3, output row 0 comes from row 2, row 1 from row 1 and row 2 from row
        // 0.
        std::copy_n(&Flipped[(Size.Y - 1 - Y) * Row], Row, &OutImage.Pixels[Y * Row]);
    }
    return glGetError() == GL_NO_ERROR;
}

uint32 FGLRenderer::GetFramebuffer() const
{
    return State->Framebuffer;
}

FIntPoint FGLRenderer::GetFrameSize() const
{
    return State->FrameSize;
}

// The counts start again at BeginFrame, and both DrawWorld and DrawCanvas add to them.
const FRenderFrameStats& FGLRenderer::GetStats() const
{
    return State->Stats;
}
