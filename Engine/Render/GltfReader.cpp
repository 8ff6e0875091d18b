// The glTF reader: tinygltf parses the container; every index, range and number is checked here before use.
#include "Render/GltfReader.h"

#include "Core/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
#define TINYGLTF_NO_INCLUDE_STB_IMAGE
#define TINYGLTF_NO_INCLUDE_STB_IMAGE_WRITE
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#include <tiny_gltf.h>
#pragma GCC diagnostic pop

namespace
{
using namespace tinygltf;

// A file never reaches outside itself: tinygltf is told every external file exists so that it asks to read it,
// and the read is refused with the reason.
bool AnyFileExists(const std::string&, void*) { return true; }
// No expansion of home directories or variables takes place: the path goes on as tinygltf passed
// it.
std::string KeepPath(const std::string& Path, void*) { return Path; }
bool RefuseRead(std::vector<unsigned char>*, std::string* Error, const std::string& Path, void*)
{
    // The text is appended, so what tinygltf has already reported is kept. The newline ends the
    // message; ReadGltf later turns newlines into separators.
    if (Error != nullptr)
    {
        *Error += "the external file \"" + Path + "\" is not read: a file must hold all its data\n";
    }
    return false;
}
bool RefuseWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }
// With the stb decoders switched off by the defines above, tinygltf calls this loader for images,
// and it refuses without decoding anything.
bool NoImages(Image*, const int, std::string* Error, std::string*, int, int, const unsigned char*, int, void*)
{
    if (Error != nullptr)
    {
        *Error += "images inside a mesh file are not read\n";
    }
    return false;
}

// Turns one parsed model into FGltfContent; make one per model and call Read once. A failed check
// stores its reason through Fail, and the false result travels up unchanged. The steps share
// Parents, filled by ReadHierarchy, and JointToBone, filled by ReadSkeleton. The model and the
// error string are held by reference and must outlive the reader.
class FReader
{
public:
    FReader(const Model& InModel, FString& InError) : M(InModel), Error(InError) {}

    bool Read(FGltfContent& Out)
    {
        // The chain stops at the first failure, and its order matters: ReadSkeleton climbs
        // Parents, which ReadHierarchy has filled and shown to be free of cycles, and ReadMesh
        // needs bHasSkeleton and JointToBone to translate vertex joints. After a failure Out may
        // be half filled.
        return CheckCounts() && ReadHierarchy() && ReadSkeleton(Out) && ReadMesh(Out) && ReadClips(Out);
    }

private:
    // Returns false so that a check can end in "return Fail(...)"; CheckAccessor, which returns a
    // pointer, calls it and then returns nullptr. A later message replaces an earlier one, so
    // callers must stop at the first failure.
    bool Fail(const FString& Message)
    {
        Error = Message;
        return false;
    }

    // Bounds the counts before any step walks the nodes. ReadHierarchy climbs from each node to
    // its root, so on a single chain the work grows with the square of the count: 1000 nodes in a
    // row take 999 * 1000 / 2 = 499,500 steps. Only the first skin is tested because ReadSkeleton
    // uses no other.
    bool CheckCounts()
    {
        if (static_cast<int64>(M.nodes.size()) > FGltfLimits::MaxNodes)
        {
            return Fail(FString::Printf("it has %d nodes, more than %d", static_cast<int32>(M.nodes.size()),
                                        FGltfLimits::MaxNodes));
        }
        if (!M.skins.empty() && static_cast<int64>(M.skins[0].joints.size()) > FReferenceSkeleton::MaxBones)
        {
            return Fail(FString::Printf("its skin has %d joints, more than the %d bones a skeleton may have",
                                        static_cast<int32>(M.skins[0].joints.size()), FReferenceSkeleton::MaxBones));
        }
        return true;
    }

    // ---- Accessors: checked against their view and buffer before a byte is read.

    const Accessor* CheckAccessor(int Index, int Type, std::initializer_list<int> ComponentTypes, int64 MaxCount,
                                  const char* What)
    {
        // A required reference that is absent arrives as -1 and fails here too, as for a primitive
        // without POSITION.
        if (Index < 0 || Index >= static_cast<int>(M.accessors.size()))
        {
            Fail(FString::Printf("%s names accessor %d, which does not exist", What, Index));
            return nullptr;
        }
        const Accessor& A = M.accessors[Index];
        // Sparse accessors, and those without a view, are refused because Element works out its
        // address from a single buffer view.
        if (A.sparse.isSparse || A.bufferView < 0 || A.bufferView >= static_cast<int>(M.bufferViews.size()))
        {
            Fail(FString::Printf("%s: accessor %d has no buffer view of its own", What, Index));
            return nullptr;
        }
        // Callers fix their number of components from the type they ask for, and Component picks
        // its conversion by component type, so both must match before anything is read.
        if (A.type != Type ||
            std::find(ComponentTypes.begin(), ComponentTypes.end(), A.componentType) == ComponentTypes.end())
        {
            Fail(FString::Printf("%s: accessor %d has the wrong type", What, Index));
            return nullptr;
        }
        // Tested before the caller copies the elements, so a huge count cannot make it fill
        // memory. Mesh callers pass the room that is left, or the vertex count, not just a fixed
        // limit.
        if (static_cast<int64>(A.count) > MaxCount)
        {
            Fail(FString::Printf("%s: accessor %d has %lld elements, more than %lld", What, Index,
                                 static_cast<long long>(A.count), static_cast<long long>(MaxCount)));
            return nullptr;
        }
        const BufferView& View = M.bufferViews[A.bufferView];
        if (View.buffer < 0 || View.buffer >= static_cast<int>(M.buffers.size()))
        {
            Fail(FString::Printf("%s: buffer view %d names no buffer", What, A.bufferView));
            return nullptr;
        }
        const uint64 BufferBytes = M.buffers[View.buffer].data.size();
        // The packed size of one element: a VEC3 of floats takes 4 * 3 = 12 bytes. A view stride
        // of 0 means elements lie back to back, so the packed size serves as the stride; a larger
        // one, such as 32, lets several attributes alternate in one view.
        const uint64 ElementBytes = static_cast<uint64>(GetComponentSizeInBytes(A.componentType)) *
                                    static_cast<uint64>(GetNumComponentsInType(A.type));
        const uint64 Stride = View.byteStride != 0 ? View.byteStride : ElementBytes;
        // The length is compared with what remains after the offset, as adding the two unsigned
        // numbers could wrap round; the first test keeps the subtraction from going below zero. In
        // a buffer of 100 bytes, a view at offset 40 may be at most 60 long.
        if (View.byteOffset > BufferBytes || View.byteLength > BufferBytes - View.byteOffset || Stride < ElementBytes)
        {
            Fail(FString::Printf("%s: buffer view %d lies outside its buffer", What, A.bufferView));
            return nullptr;
        }
        // The last element needs its own bytes but no full stride. Ten elements of 12 bytes at
        // stride 32 reach 9 * 32 + 12 = 300 bytes, so a view of 300 is enough at offset 0. An
        // empty accessor skips the test, since count - 1 would wrap round.
        if (A.count > 0 &&
            (A.byteOffset > View.byteLength ||
             (A.count - 1) * Stride + ElementBytes > View.byteLength - A.byteOffset))
        {
            Fail(FString::Printf("%s: accessor %d reaches outside its buffer view", What, Index));
            return nullptr;
        }
        return &A;
    }

    // Adds up the buffer's start, the view's offset, the accessor's offset and Index strides. It
    // tests nothing itself: A must have passed CheckAccessor and Index must be below A.count. The
    // address need not be aligned for its type, which is why Component copies wider values with
    // memcpy.
    const unsigned char* Element(const Accessor& A, size_t Index) const
    {
        const BufferView& View = M.bufferViews[A.bufferView];
        const size_t ElementBytes =
            static_cast<size_t>(GetComponentSizeInBytes(A.componentType) * GetNumComponentsInType(A.type));
        const size_t Stride = View.byteStride != 0 ? View.byteStride : ElementBytes;
        return M.buffers[View.buffer].data.data() + View.byteOffset + A.byteOffset + Index * Stride;
    }

    // Component C of element Index as a number (normalised integers read 0…1).
    double Component(const Accessor& A, size_t Index, int C) const
    {
        const unsigned char* At = Element(A, Index) + C * GetComponentSizeInBytes(A.componentType);
        switch (A.componentType)
        {
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
        {
            float Value;
            std::memcpy(&Value, At, sizeof(Value));
            return Value;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            // With the normalized flag a byte of 51 reads as 51 / 255 = 0.2; without it the plain
            // 51 comes back, as joint numbers and indices need.
            return A.normalized ? *At / 255.0 : *At;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        {
            uint16 Value;
            std::memcpy(&Value, At, sizeof(Value));
            return A.normalized ? Value / 65535.0 : Value;
        }
        // A double holds every 32-bit integer exactly, so large indices survive the return type.
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        {
            uint32 Value;
            std::memcpy(&Value, At, sizeof(Value));
            return Value;
        }
        // Signed component types would end here, but none of the CheckAccessor calls in this class
        // lets one through.
        default:
            return 0.0;
        }
    }

    // Flattens the accessor: component C of element Index ends up at Out[Index * Components + C].
    // Components must fit the type CheckAccessor was given. Refusing NaN and infinity here matters
    // to later tests such as the order of key times, where a comparison with NaN would be false
    // and let it pass.
    bool ReadFloats(const Accessor& A, int Components, TArray<float>& Out, const char* What)
    {
        Out.Reset();
        for (size_t Index = 0; Index < A.count; ++Index)
        {
            for (int C = 0; C < Components; ++C)
            {
                const double Value = Component(A, Index, C);
                if (!std::isfinite(Value))
                {
                    return Fail(FString::Printf("%s holds a number that is not finite", What));
                }
                Out.Add(static_cast<float>(Value));
            }
        }
        return true;
    }

    // ---- Nodes: one parent each, no cycles.

    bool ReadHierarchy()
    {
        // glTF lists children, while the later steps climb upwards, so the lists are turned round;
        // -1 marks a root. With node 0 holding children 1 and 2, and node 1 holding 3, Parents
        // becomes -1, 0, 0, 1.
        Parents.assign(M.nodes.size(), -1);
        for (size_t Node = 0; Node < M.nodes.size(); ++Node)
        {
            // NodeTransform reads the three separate parts, so a matrix would otherwise be dropped
            // without a word.
            if (!M.nodes[Node].matrix.empty())
            {
                return Fail(FString::Printf("node %d has a matrix; our files give nodes translation, rotation and "
                                            "scale", static_cast<int32>(Node)));
            }
            for (int Child : M.nodes[Node].children)
            {
                // The range tests come first because Parents[Child] is read in the same condition.
                // A slot already taken means a second parent, or the same child listed twice.
                if (Child < 0 || Child >= static_cast<int>(M.nodes.size()) || Parents[Child] != -1 ||
                    Child == static_cast<int>(Node))
                {
                    return Fail(FString::Printf("node %d has a child that does not exist or has another parent",
                                                static_cast<int32>(Node)));
                }
                Parents[Child] = static_cast<int>(Node);
            }
        }
        // Two nodes that name each other as child have one parent each and pass the loop above. A
        // climb without a cycle takes fewer steps than there are nodes, so a count above that
        // number proves one; for those two nodes it shows at step 3. The later climbs through
        // Parents have no counter and rely on this.
        for (size_t Node = 0; Node < M.nodes.size(); ++Node)
        {
            size_t Steps = 0;
            for (int At = Parents[Node]; At != -1; At = Parents[At])
            {
                if (++Steps > M.nodes.size())
                {
                    return Fail("its nodes form a cycle");
                }
            }
        }
        return true;
    }

    // The node's transform relative to its parent. Parts the file leaves out keep their neutral
    // value, so a node with just a translation gets no rotation and a scale of 1. Axes and units
    // stay those of the file.
    bool NodeTransform(int Node, FTransform& Out)
    {
        const tinygltf::Node& N = M.nodes[Node];
        FVector Translation(0.0);
        FQuat Rotation = FQuat::Identity;
        FVector Scale(1.0);
        if (N.translation.size() == 3)
        {
            Translation = FVector(N.translation[0], N.translation[1], N.translation[2]);
        }
        if (N.rotation.size() == 4)
        {
            Rotation = FQuat(N.rotation[0], N.rotation[1], N.rotation[2], N.rotation[3]);
        }
        if (N.scale.size() == 3)
        {
            Scale = FVector(N.scale[0], N.scale[1], N.scale[2]);
        }
        // The squared length can overflow even where each component is finite, hence its own test.
        // Below 1e-6, a length under 0.001, there is no direction worth normalising. A rotation of
        // (0, 0, 0, 2) passes and becomes (0, 0, 0, 1).
        if (Translation.ContainsNaN() || Rotation.ContainsNaN() || Scale.ContainsNaN() ||
            !std::isfinite(Rotation.SizeSquared()) || Rotation.SizeSquared() < 1e-6)
        {
            return Fail(FString::Printf("node %d has a transform that is not finite or a rotation of length 0", Node));
        }
        Out = FTransform(Rotation.GetNormalized(), Translation, Scale);
        return true;
    }

    // ---- Skeleton: the first skin's joints, parents first.

    bool ReadSkeleton(FGltfContent& Out)
    {
        // A file without a skin is valid, for a static mesh for example; bHasSkeleton is then not
        // set and ReadSkinWeights skips its work.
        if (M.skins.empty())
        {
            return true;
        }
        const std::vector<int>& Joints = M.skins[0].joints;
        if (Joints.empty())
        {
            return Fail("its skin has no joints");
        }
        // Filled in two stages: at first 0 merely marks a node as a joint, which is all
        // JointParent asks, and after the sort the real bone index replaces it. Nodes that are no
        // joints keep INDEX_NONE throughout.
        std::vector<int> BoneOfNode(M.nodes.size(), INDEX_NONE);
        for (size_t Joint = 0; Joint < Joints.size(); ++Joint)
        {
            const int Node = Joints[Joint];
            if (Node < 0 || Node >= static_cast<int>(M.nodes.size()) || BoneOfNode[Node] != INDEX_NONE)
            {
                return Fail(FString::Printf("skin joint %d names a node that does not exist or twice",
                                            static_cast<int32>(Joint)));
            }
            BoneOfNode[Node] = 0;
        }
        // The nearest joint above each joint, and its depth among joints: sorting by depth puts parents first.
        auto JointParent = [&](int Node) {
            for (int At = Parents[Node]; At != -1; At = Parents[At])
            {
                if (BoneOfNode[At] != INDEX_NONE)
                {
                    return At;
                }
            }
            return -1;
        };
        std::vector<std::pair<int, int>> DepthAndNode;
        for (int Node : Joints)
        {
            // Depth counts joints and passes over other nodes: for hips, helper, spine in a line,
            // with helper no joint, hips gets 0 and spine 1.
            int Depth = 0;
            for (int At = JointParent(Node); At != -1; At = JointParent(At))
            {
                ++Depth;
            }
            DepthAndNode.emplace_back(Depth, Node);
        }
        // A parent joint's depth is one less than its child's, so it sorts ahead and each
        // ParentIndex is lower than the bone's own index. The stable sort keeps the skin's order
        // among equal depths. A skin listing spine, then its parent hips, gives the pairs (1,
        // spine), (0, hips) and so hips as bone 0 and spine as bone 1.
        std::stable_sort(DepthAndNode.begin(), DepthAndNode.end(),
                         [](const auto& A, const auto& B) { return A.first < B.first; });
        for (size_t Bone = 0; Bone < DepthAndNode.size(); ++Bone)
        {
            BoneOfNode[DepthAndNode[Bone].second] = static_cast<int>(Bone);
        }
        for (const auto& [Depth, Node] : DepthAndNode)
        {
            FMeshBone Bone;
            Bone.Name = FName(FString(M.nodes[Node].name));
            const int ParentJoint = JointParent(Node);
            // Several joints may have no joint above them; each of those becomes a root with
            // INDEX_NONE.
            Bone.ParentIndex = ParentJoint == -1 ? INDEX_NONE : BoneOfNode[ParentJoint];
            // The bind pose relative to the parent bone takes in every node between them.
            if (!NodeTransform(Node, Bone.LocalBindPose))
            {
                return false;
            }
            // The climb stops short of the parent joint and multiplies each node's transform on
            // the right, from child to parent. For a root bone ParentJoint is -1, so the climb
            // runs to the top of the scene and takes in whatever stands above the skeleton, such
            // as a node that scales it.
            for (int At = Parents[Node]; At != -1 && At != ParentJoint; At = Parents[At])
            {
                FTransform Between;
                if (!NodeTransform(At, Between))
                {
                    return false;
                }
                Bone.LocalBindPose = Bone.LocalBindPose * Between;
            }
            Out.Skeleton.Bones.Add(Bone);
        }
        // A socket is a named node that is no joint but hangs directly from one. If joint hand has
        // the plain child grip, grip becomes a socket, while a child of grip does not. What the
        // node carries is not looked at, so a named mesh node under a joint counts too.
        for (size_t Node = 0; Node < M.nodes.size(); ++Node)
        {
            const int Parent = Parents[Node];
            if (BoneOfNode[Node] != INDEX_NONE || Parent == -1 || BoneOfNode[Parent] == INDEX_NONE ||
                M.nodes[Node].name.empty())
            {
                continue;
            }
            FMeshSocket Socket;
            Socket.SocketName = FName(FString(M.nodes[Node].name));
            Socket.BoneIndex = BoneOfNode[Parent];
            if (!NodeTransform(static_cast<int>(Node), Socket.RelativeTransform))
            {
                return false;
            }
            Out.Skeleton.Sockets.Add(Socket);
        }
        // Vertex joint numbers count in the skin's order; bones are in ours.
        for (int Node : Joints)
        {
            // For the skin order spine, hips, with hips as bone 0, this gives 1, 0: joint 0 in a
            // vertex means bone 1. There is one entry per joint, so the size is also the bound
            // that ReadSkinWeights tests against.
            JointToBone.push_back(BoneOfNode[Node]);
        }
        Out.bHasSkeleton = true;
        return true;
    }

    // ---- Mesh: the first mesh's triangle primitives, one section each.

    bool ReadMesh(FGltfContent& Out)
    {
        // Each material adds one entry to both arrays, so a slot number equals the material's
        // index in the file and ReadPrimitive's Slot can be taken from P.material as it stands.
        for (const Material& Mat : M.materials)
        {
            Out.MaterialSlotNames.Add(FName(FString(Mat.name.empty() ? "Material" : Mat.name)));
            // objectPath is an extra of our own, outside the glTF standard. Where it is absent or
            // no string an empty path goes in, which keeps the two arrays the same length.
            const Value& Path = Mat.extras.Get("objectPath");
            Out.MaterialObjectPaths.Add(Path.IsString() ? FString(Path.Get<std::string>()) : FString());
        }
        if (M.meshes.empty())
        {
            return true;
        }
        // Primitives without a material share one extra slot, added when the first of them turns
        // up. In a file with 2 materials that is slot 2, and later primitives of the kind reuse
        // it.
        int32 DefaultSlot = INDEX_NONE;
        for (const Primitive& P : M.meshes[0].primitives)
        {
            // -1 is a mode that was not set; the glTF default is triangles.
            if (P.mode != -1 && P.mode != TINYGLTF_MODE_TRIANGLES)
            {
                return Fail("a primitive is not a triangle list");
            }
            int32 Slot = P.material;
            if (Slot >= static_cast<int>(M.materials.size()))
            {
                return Fail(FString::Printf("a primitive names material %d, which does not exist", Slot));
            }
            if (Slot < 0)
            {
                if (DefaultSlot == INDEX_NONE)
                {
                    DefaultSlot = Out.MaterialSlotNames.Add(FName("Material"));
                    Out.MaterialObjectPaths.Add(FString());
                }
                Slot = DefaultSlot;
            }
            if (!ReadPrimitive(P, Slot, Out))
            {
                return false;
            }
        }
        Out.bHasMesh = true;
        return true;
    }

    // Gives -1 for an absent attribute: the optional ones test for it, while POSITION passes it on
    // for CheckAccessor to refuse.
    int AttributeAccessor(const Primitive& P, const char* Name) const
    {
        const auto Found = P.attributes.find(Name);
        return Found == P.attributes.end() ? -1 : Found->second;
    }

    // Appends one primitive to the arrays all primitives share, as a section of its own. The
    // vertices go in first with just their positions, because ReadAttribute and ReadSkinWeights
    // write into vertices that already exist. Indices in the file start from 0 for each primitive,
    // so Base is added: with 100 vertices there before, index 5 becomes 105.
    bool ReadPrimitive(const Primitive& P, int32 Slot, FGltfContent& Out)
    {
        FMeshGeometry& G = Out.Geometry;
        // Points at the array and not at its elements, so it stays valid while vertices are added.
        Vertices = &G.Vertices;
        // The limit holds for the whole mesh, so each primitive gets what the earlier ones have
        // left.
        const int64 RoomForVertices = FGltfLimits::MaxVertices - G.Vertices.Num();
        const Accessor* Positions = CheckAccessor(AttributeAccessor(P, "POSITION"), TINYGLTF_TYPE_VEC3,
                                                  {TINYGLTF_COMPONENT_TYPE_FLOAT}, RoomForVertices, "POSITION");
        if (Positions == nullptr)
        {
            return false;
        }
        const int64 Count = static_cast<int64>(Positions->count);
        const uint32 Base = static_cast<uint32>(G.Vertices.Num());
        TArray<float> Floats;
        if (!ReadFloats(*Positions, 3, Floats, "POSITION"))
        {
            return false;
        }
        for (int64 V = 0; V < Count; ++V)
        {
            FMeshVertex Vertex;
            std::copy_n(&Floats[static_cast<int32>(V * 3)], 3, Vertex.Position);
            G.Vertices.Add(Vertex);
        }
        if (!ReadAttribute(P, "NORMAL", TINYGLTF_TYPE_VEC3, 3, Count, Base,
                           [](FMeshVertex& V, const float* F) { std::copy_n(F, 3, V.Normal); }) ||
            !ReadAttribute(P, "TEXCOORD_0", TINYGLTF_TYPE_VEC2, 2, Count, Base,
                           [](FMeshVertex& V, const float* F) { std::copy_n(F, 2, V.UV); }) ||
            !ReadSkinWeights(P, Count, Base, Out))
        {
            return false;
        }

        FMeshSection Section;
        Section.FirstIndex = G.Indices.Num();
        Section.MaterialIndex = Slot;
        if (P.indices < 0)
        {
            // Without indices, each run of three vertices is a triangle: 6 vertices give Base + 0
            // to Base + 5. No index accessor passes through CheckAccessor on this path, so the
            // limit on indices is tested here.
            if (Count % 3 != 0 || G.Indices.Num() + Count > FGltfLimits::MaxIndices)
            {
                return Fail("a primitive without indices does not hold whole triangles");
            }
            for (int64 V = 0; V < Count; ++V)
            {
                G.Indices.Add(Base + static_cast<uint32>(V));
            }
        }
        else
        {
            const Accessor* Indices =
                CheckAccessor(P.indices, TINYGLTF_TYPE_SCALAR,
                              {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                               TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT},
                              FGltfLimits::MaxIndices - G.Indices.Num(), "indices");
            if (Indices == nullptr)
            {
                return false;
            }
            // A remainder would leave a broken triangle at the end and shift the triples of the
            // sections after it.
            if (Indices->count % 3 != 0)
            {
                return Fail("a primitive's indices do not make whole triangles");
            }
            for (size_t I = 0; I < Indices->count; ++I)
            {
                const double Index = Component(*Indices, I, 0);
                // Tested before Base is added; otherwise an index beyond this primitive's vertices
                // could land on those of another one, or past the end of the array.
                if (Index >= static_cast<double>(Count))
                {
                    return Fail(FString::Printf("index %lld is out of range: the primitive has %lld vertices",
                                                static_cast<long long>(Index), static_cast<long long>(Count)));
                }
                G.Indices.Add(Base + static_cast<uint32>(Index));
            }
        }
        // FirstIndex was noted before any index was added, so the growth since then is this
        // primitive's share.
        Section.NumIndices = G.Indices.Num() - Section.FirstIndex;
        G.Sections.Add(Section);
        return true;
    }

    // Reads an optional attribute and hands each vertex its values through Set, which gets the
    // vertex and a pointer to Components floats. An absent attribute is no error: the vertices
    // keep the values they were created with. Only float accessors pass, so texture coordinates
    // stored as normalised integers, which glTF permits, are refused.
    template <typename FSetter>
    bool ReadAttribute(const Primitive& P, const char* Name, int Type, int Components, int64 Count, uint32 Base,
                       FSetter Set)
    {
        const int Index = AttributeAccessor(P, Name);
        if (Index == -1)
        {
            return true;
        }
        const Accessor* A = CheckAccessor(Index, Type, {TINYGLTF_COMPONENT_TYPE_FLOAT}, Count, Name);
        TArray<float> Floats;
        if (A == nullptr || !ReadFloats(*A, Components, Floats, Name))
        {
            return false;
        }
        // CheckAccessor has already refused more than Count elements, so this catches too few,
        // which would make the loop below read past the end of Floats.
        if (static_cast<int64>(A->count) != Count)
        {
            return Fail(FString::Printf("%s does not have one value per vertex", Name));
        }
        for (int64 V = 0; V < Count; ++V)
        {
            Set(VertexAt(Base, V), &Floats[static_cast<int32>(V * Components)]);
        }
        return true;
    }

    // V counts within the current primitive and Base is where its vertices start. ReadPrimitive
    // must have set Vertices and added the vertices first.
    FMeshVertex& VertexAt(uint32 Base, int64 V) { return (*Vertices)[static_cast<int32>(Base + V)]; }

    // Fills the four bone influences of each vertex, turning the skin's joint numbers into bone
    // indices and scaling the weights to a sum of 1.
    bool ReadSkinWeights(const Primitive& P, int64 Count, uint32 Base, FGltfContent& Content)
    {
        if (!Content.bHasSkeleton)
        {
            return true;
        }
        const int JointsIndex = AttributeAccessor(P, "JOINTS_0");
        const int WeightsIndex = AttributeAccessor(P, "WEIGHTS_0");
        // A part without joints or weights still needs a full weight in a mesh with a skeleton;
        // the first influence takes it, with the bone index the vertex was created with.
        if (JointsIndex == -1 || WeightsIndex == -1)
        {
            for (int64 V = 0; V < Count; ++V)
            {
                VertexAt(Base, V).BoneWeights[0] = 1.0f;
            }
            return true;
        }
        const Accessor* Joints = CheckAccessor(
            JointsIndex, TINYGLTF_TYPE_VEC4,
            {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT}, Count, "JOINTS_0");
        // Skipped once Joints has failed, so that a second failure does not replace the first
        // one's message.
        const Accessor* Weights = Joints == nullptr
                                      ? nullptr
                                      : CheckAccessor(WeightsIndex, TINYGLTF_TYPE_VEC4,
                                                      {TINYGLTF_COMPONENT_TYPE_FLOAT}, Count, "WEIGHTS_0");
        if (Weights == nullptr)
        {
            return false;
        }
        if (static_cast<int64>(Joints->count) != Count || static_cast<int64>(Weights->count) != Count)
        {
            return Fail("JOINTS_0 and WEIGHTS_0 do not have one value per vertex");
        }
        for (int64 V = 0; V < Count; ++V)
        {
            FMeshVertex& Vertex = VertexAt(Base, V);
            double Sum = 0.0;
            for (int C = 0; C < 4; ++C)
            {
                const double Joint = Component(*Joints, static_cast<size_t>(V), C);
                const double Weight = Component(*Weights, static_cast<size_t>(V), C);
                // Tested whatever the weight, so even an unused influence of weight 0 must name a
                // joint that exists; its number is looked up in JointToBone all the same.
                if (Joint >= static_cast<double>(JointToBone.size()))
                {
                    return Fail(FString::Printf("a vertex names joint %d: the skin has %d", static_cast<int32>(Joint),
                                                static_cast<int32>(JointToBone.size())));
                }
                if (!std::isfinite(Weight) || Weight < 0.0)
                {
                    return Fail("a vertex has a bone weight that is negative or not finite");
                }
                // The bone index is stored in a byte, which holds as long as
                // FReferenceSkeleton::MaxBones is no more than 256.
                Vertex.BoneIndices[C] = static_cast<uint8>(JointToBone[static_cast<size_t>(Joint)]);
                Vertex.BoneWeights[C] = static_cast<float>(Weight);
                Sum += Weight;
            }
            // Weights of 2, 1, 1, 0 have the sum 4 and become 0.5, 0.25, 0.25, 0. Four zeros have
            // no ratio to keep and 0 / 0 would give NaN, so they stay 0 and the first influence
            // then takes the full weight.
            for (float& Weight : Vertex.BoneWeights)
            {
                Weight = Sum > 0.0 ? static_cast<float>(Weight / Sum) : 0.0f;
            }
            if (Sum <= 0.0)
            {
                Vertex.BoneWeights[0] = 1.0f;
            }
        }
        return true;
    }

    // ---- Animation clips.

    bool ReadClips(FGltfContent& Out)
    {
        for (const Animation& Anim : M.animations)
        {
            // All channels of the animation write into this one clip, which joins Out after the
            // last of them has succeeded.
            FAnimClipData Clip;
            Clip.Name = FName(FString(Anim.name));
            for (const AnimationChannel& Channel : Anim.channels)
            {
                if (!ReadChannel(Anim, Channel, Clip))
                {
                    return false;
                }
            }
            Out.Clips.Add(std::move(Clip));
        }
        return true;
    }

    // A channel moves one property of one node. Translation, rotation and scale of a node meet in
    // one FBoneTrack, each with key times of its own, so 30 rotation keys can stand beside 2
    // translation keys.
    bool ReadChannel(const Animation& Anim, const AnimationChannel& Channel, FAnimClipData& Clip)
    {
        const bool bPosition = Channel.target_path == "translation";
        const bool bRotation = Channel.target_path == "rotation";
        const bool bScale = Channel.target_path == "scale";
        if (!bPosition && !bRotation && !bScale)
        {
            return true; // morph weights: our meshes have none
        }
        if (Channel.target_node < 0 || Channel.target_node >= static_cast<int>(M.nodes.size()) ||
            Channel.sampler < 0 || Channel.sampler >= static_cast<int>(Anim.samplers.size()))
        {
            return Fail("an animation channel names a node or sampler that does not exist");
        }
        const AnimationSampler& Sampler = Anim.samplers[Channel.sampler];
        // Cubic splines store three values per key, a tangent on either side of the value itself,
        // which the one-value-per-key layout below has no place for.
        if (Sampler.interpolation == "CUBICSPLINE")
        {
            return Fail("an animation uses cubic spline keys; ours are linear or step");
        }
        // The flag belongs to the clip, so a single STEP channel marks the whole clip as stepped.
        Clip.bStepped = Clip.bStepped || Sampler.interpolation == "STEP";
        const Accessor* Input = CheckAccessor(Sampler.input, TINYGLTF_TYPE_SCALAR, {TINYGLTF_COMPONENT_TYPE_FLOAT},
                                              FGltfLimits::MaxKeysPerChannel, "an animation's key times");
        const int Components = bRotation ? 4 : 3;
        // Checked only when the key times have passed, which keeps their error message from being
        // replaced.
        const Accessor* Output =
            Input == nullptr ? nullptr
                             : CheckAccessor(Sampler.output, bRotation ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3,
                                             {TINYGLTF_COMPONENT_TYPE_FLOAT}, FGltfLimits::MaxKeysPerChannel,
                                             "an animation's key values");
        TArray<float> Times;
        TArray<float> Values;
        if (Output == nullptr || !ReadFloats(*Input, 1, Times, "an animation's key times") ||
            !ReadFloats(*Output, Components, Values, "an animation's key values"))
        {
            return false;
        }
        // Ten key times need 40 floats for a rotation and 30 for a translation or scale. An empty
        // channel is refused because Times.Last() below needs an element.
        if (Times.IsEmpty() || Times.Num() * Components != Values.Num())
        {
            return Fail("an animation channel does not have one value per key time");
        }
        for (int32 Key = 0; Key < Times.Num(); ++Key)
        {
            // Equal neighbours pass, so 0, 0.5, 0.5, 1 is accepted. A first key before 0 is
            // refused with the same message.
            if (Times[Key] < 0.0f || (Key > 0 && Times[Key] < Times[Key - 1]))
            {
                return Fail("an animation's key times go backwards");
            }
        }
        // The longest channel decides: last keys at 1.0 and 1.5 give a length of 1.5.
        Clip.Length = std::max(Clip.Length, Times.Last());

        // Tracks are matched by name, made from the node's name just as ReadSkeleton makes the
        // bone's. Nothing here asks whether the node is a joint, so other animated nodes get
        // tracks too.
        const FName Bone(FString(M.nodes[Channel.target_node].name));
        FBoneTrack* Track = nullptr;
        for (FBoneTrack& Existing : Clip.Tracks)
        {
            Track = Existing.BoneName == Bone ? &Existing : Track;
        }
        if (Track == nullptr)
        {
            // The pointer refers into Clip.Tracks, and adding another track may move the elements;
            // none is added in the rest of this call.
            Track = &Clip.Tracks.AddDefaulted_GetRef();
            Track->BoneName = Bone;
        }
        for (int32 Key = 0; Key < Times.Num(); ++Key)
        {
            // The values lie flat, so key 2 of a rotation starts at float 2 * 4 = 8 and key 2 of a
            // scale at 2 * 3 = 6.
            const float* V = &Values[Key * Components];
            if (bRotation)
            {
                const FQuat Q(V[0], V[1], V[2], V[3]);
                // The same floor as in NodeTransform: a rotation this short cannot be normalised
                // in a useful way.
                if (Q.SizeSquared() < 1e-6)
                {
                    return Fail("an animation has a rotation key of length 0");
                }
                Track->Rotations.Add(Q.GetNormalized());
            }
            else
            {
                (bPosition ? Track->Positions : Track->Scales).Add(FVector(V[0], V[1], V[2]));
            }
        }
        (bPosition ? Track->PositionTimes : bRotation ? Track->RotationTimes : Track->ScaleTimes) = Times;
        return true;
    }

    const Model& M;
    FString& Error;
    // The parent of each node by node index, -1 for a root.
    std::vector<int> Parents;
    // The bone index for each joint number of the skin; empty when the file has no skin.
    std::vector<int> JointToBone;
    TArray<FMeshVertex>* Vertices = nullptr;
};
}

// Reads a binary glTF held in memory. On failure it returns false with the reason in OutError, and
// OutContent is left empty: it is cleared at the start, and the result is built in a local that
// moves over only once each step has succeeded.
bool ReadGltf(const uint8* Bytes, int64 NumBytes, FGltfContent& OutContent, FString& OutError)
{
    OutContent = FGltfContent();
    // The upper bound keeps the cast to unsigned int below from cutting the length short.
    if (Bytes == nullptr || NumBytes < 20 || NumBytes > 0x7fffffff)
    {
        OutError = "it is not a binary glTF file";
        return false;
    }
    TinyGLTF Loader;
    // The callbacks must be in place before the load, as tinygltf calls them while it parses.
    Loader.SetFsCallbacks(FsCallbacks{&AnyFileExists, &KeepPath, &RefuseRead, &RefuseWrite, nullptr});
    Loader.SetImageLoader(&NoImages, nullptr);
    Model Parsed;
    std::string Error;
    std::string Warning;
    if (!Loader.LoadBinaryFromMemory(&Parsed, &Error, &Warning, Bytes, static_cast<unsigned int>(NumBytes), ""))
    {
        // tinygltf may report several lines. Trimming comes first so that the last newline leaves
        // no separator behind: two messages, each ending in a newline, become "first; second".
        FString Reason(Error.empty() ? std::string("it is not a valid binary glTF file") : Error);
        OutError = Reason.TrimStartAndEnd().Replace("\n", "; ");
        return false;
    }
    FGltfContent Content;
    if (!FReader(Parsed, OutError).Read(Content))
    {
        return false;
    }
    OutContent = std::move(Content);
    return true;
}
