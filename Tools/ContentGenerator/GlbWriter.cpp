// The glTF writer: one buffer in the file's BIN chunk, one view and accessor per array, members in a fixed order.
#include "GlbWriter.h"

#include "Core/Transform.h"

#include <nlohmann/json.hpp>

#include <cstring>

namespace
{
using FJson = nlohmann::ordered_json;

// Packs geometry, a skeleton and clips into a binary glTF file. WriteGlb lays out the nodes, while
// WriteMesh and WriteClip append their arrays to one shared builder and keep the accessor indices
// it returns. The views, accessors and buffer length go into the document only after the last
// array has been added, and the JSON is then dumped and framed together with the binary data.
// Ordered JSON keeps members in insertion order, which makes the output repeatable.
class FBuilder
{
public:
    FJson Document = FJson::object();
    std::vector<unsigned char> Bin;

    // Appends one array to the binary buffer and returns the index that the JSON refers to it by.
    // Each accessor gets its own view, so the two lists grow in step. The start is padded to a
    // multiple of 4: with 10 bytes in the buffer, two zeros are added and the array begins at 12.
    // This keeps floats and 32-bit indices aligned after byte-sized data.
    int AddAccessor(const void* Data, size_t Bytes, int ComponentType, size_t Count, const char* Type,
                    const FJson& Bounds = FJson())
    {
        while (Bin.size() % 4 != 0)
        {
            Bin.push_back(0);
        }
        const size_t Offset = Bin.size();
        Bin.resize(Offset + Bytes);
        std::memcpy(Bin.data() + Offset, Data, Bytes);
        Views.push_back({{"buffer", 0}, {"byteOffset", Offset}, {"byteLength", Bytes}});
        FJson Accessor = {{"bufferView", Views.size() - 1},
                          {"componentType", ComponentType},
                          {"count", Count},
                          {"type", Type}};
        // Bounds is a pair, minimum then maximum. Left at its null default, both members are
        // omitted. Positions and animation times pass it because glTF requires bounds there.
        if (!Bounds.is_null())
        {
            Accessor["min"] = Bounds[0];
            Accessor["max"] = Bounds[1];
        }
        Accessors.push_back(Accessor);
        return static_cast<int>(Accessors.size()) - 1;
    }
    // Values is flat, so the element count is its size divided by Components: 72 floats of VEC3
    // are 24 elements. 5126 is glTF's code for 32-bit floats.
    int AddFloats(const std::vector<float>& Values, const char* Type, int Components, const FJson& Bounds = FJson())
    {
        return AddAccessor(Values.data(), Values.size() * sizeof(float), 5126, Values.size() / Components, Type,
                           Bounds);
    }

    std::vector<FJson> Views;
    std::vector<FJson> Accessors;
};

// Gives the node members for a local transform, to be merged into a node that already has its
// name. glTF stores quaternions as X, Y, Z, W. The values are copied without any change of axes or
// units.
FJson Trs(const FTransform& Transform)
{
    const FVector T = Transform.GetTranslation();
    const FQuat R = Transform.GetRotation();
    const FVector S = Transform.GetScale3D();
    FJson Node = FJson::object();
    Node["translation"] = {T.X, T.Y, T.Z};
    Node["rotation"] = {R.X, R.Y, R.Z, R.W};
    Node["scale"] = {S.X, S.Y, S.Z};
    return Node;
}

// Writes one mesh with a primitive per section. A vertex used by two sections is written once in
// each, since every primitive has its own arrays.
void WriteMesh(FBuilder& B, const FMeshGeometry& Geometry, bool bSkinned, FJson& Meshes)
{
    FJson Primitives = FJson::array();
    for (const FMeshSection& Section : Geometry.Sections)
    {
        // Each section carries the vertices its triangles use, renumbered from 0.
        std::vector<int64_t> Remap(Geometry.Vertices.Num(), -1);
        std::vector<float> Positions, Normals, UVs, Weights;
        std::vector<uint8_t> Joints;
        std::vector<uint32_t> Indices;
        FBox Box(ForceInit);
        for (int32 I = Section.FirstIndex; I < Section.FirstIndex + Section.NumIndices; ++I)
        {
            const uint32 Old = Geometry.Indices[I];
            // Minus one marks a vertex this section has not met yet. Source indices 10, 12, 11, 10
            // become 0, 1, 2, 0, and the vertex data is copied on the first three only.
            if (Remap[Old] < 0)
            {
                // The new index is the number of vertices stored so far, so it has to be taken
                // before this vertex's position is added.
                Remap[Old] = static_cast<int64_t>(Positions.size() / 3);
                const FMeshVertex& V = Geometry.Vertices[static_cast<int32>(Old)];
                Positions.insert(Positions.end(), V.Position, V.Position + 3);
                Normals.insert(Normals.end(), V.Normal, V.Normal + 3);
                UVs.insert(UVs.end(), V.UV, V.UV + 2);
                Joints.insert(Joints.end(), V.BoneIndices, V.BoneIndices + 4);
                Weights.insert(Weights.end(), V.BoneWeights, V.BoneWeights + 4);
                Box += FVector(V.Position[0], V.Position[1], V.Position[2]);
            }
            Indices.push_back(static_cast<uint32_t>(Remap[Old]));
        }
        // The box has grown only by vertices this section uses, so the bounds match the POSITION
        // array exactly.
        const FJson Bounds = {{Box.Min.X, Box.Min.Y, Box.Min.Z}, {Box.Max.X, Box.Max.Y, Box.Max.Z}};
        FJson Attributes = FJson::object();
        Attributes["POSITION"] = B.AddFloats(Positions, "VEC3", 3, Bounds);
        Attributes["NORMAL"] = B.AddFloats(Normals, "VEC3", 3);
        Attributes["TEXCOORD_0"] = B.AddFloats(UVs, "VEC2", 2);
        // Joints and weights are written only when a skeleton is present, because their values
        // index the skin's joint list. Joints are unsigned bytes (5121), four per vertex, which
        // limits bone indices to 255.
        if (bSkinned)
        {
            Attributes["JOINTS_0"] = B.AddAccessor(Joints.data(), Joints.size(), 5121, Joints.size() / 4, "VEC4");
            Attributes["WEIGHTS_0"] = B.AddFloats(Weights, "VEC4", 4);
        }
        const int IndexAccessor =
            B.AddAccessor(Indices.data(), Indices.size() * sizeof(uint32_t), 5125, Indices.size(), "SCALAR");
        // Mode 4 is a triangle list. The material number is used as it stands, so the slots in the
        // content must follow the order of the sections' material indices.
        Primitives.push_back(
            {{"attributes", Attributes}, {"indices", IndexAccessor}, {"material", Section.MaterialIndex}, {"mode", 4}});
    }
    Meshes.push_back({{"name", "Mesh"}, {"primitives", Primitives}});
}

// Writes one animation, with a sampler and a channel for each non-empty position or rotation
// track. The bone index found in the skeleton serves directly as the node index, which holds
// because WriteGlb places the bones first.
void WriteClip(FBuilder& B, const FAnimClipData& Clip, const FReferenceSkeleton& Skeleton, FJson& Animations)
{
    FJson Samplers = FJson::array();
    FJson Channels = FJson::array();
    auto AddChannel = [&](int Node, const char* Path, const TArray<float>& Times, const std::vector<float>& Values,
                          const char* Type, int Components) {
        const std::vector<float> TimeValues(Times.begin(), Times.end());
        // The first and last times serve as minimum and maximum, so times must ascend and there
        // must be at least one. The callers below skip empty tracks for this reason.
        const int Input = B.AddFloats(TimeValues, "SCALAR", 1,
                                      FJson{{TimeValues.front()}, {TimeValues.back()}});
        const int Output = B.AddFloats(Values, Type, Components);
        Samplers.push_back({{"input", Input}, {"output", Output}, {"interpolation", Clip.bStepped ? "STEP" : "LINEAR"}});
        Channels.push_back({{"sampler", Samplers.size() - 1}, {"target", {{"node", Node}, {"path", Path}}}});
    };
    for (const FBoneTrack& Track : Clip.Tracks)
    {
        const int Node = Skeleton.FindBoneIndex(Track.BoneName);
        // A track whose bone is not in this skeleton has no node to drive and is left out.
        if (Node == INDEX_NONE)
        {
            continue;
        }
        if (!Track.PositionTimes.IsEmpty())
        {
            std::vector<float> Values;
            for (const FVector& P : Track.Positions)
            {
                Values.insert(Values.end(), {float(P.X), float(P.Y), float(P.Z)});
            }
            AddChannel(Node, "translation", Track.PositionTimes, Values, "VEC3", 3);
        }
        if (!Track.RotationTimes.IsEmpty())
        {
            std::vector<float> Values;
            for (const FQuat& Q : Track.Rotations)
            {
                Values.insert(Values.end(), {float(Q.X), float(Q.Y), float(Q.Z), float(Q.W)});
            }
            AddChannel(Node, "rotation", Track.RotationTimes, Values, "VEC4", 4);
        }
    }
    Animations.push_back({{"name", *Clip.Name.ToString()}, {"samplers", Samplers}, {"channels", Channels}});
}
}

// Geometry, skeleton and clips are each optional, but clips need a skeleton because their channels
// target its nodes. The pointers are only read during the call.
std::vector<unsigned char> WriteGlb(const FGlbContent& Content)
{
    FBuilder B;
    B.Document["asset"] = {{"version", "2.0"}, {"generator", "halcrest-content"}};
    FJson Nodes = FJson::array();
    FJson Meshes = FJson::array();
    const FReferenceSkeleton* Skeleton = Content.Skeleton;
    // Bones are nodes 0…N-1 in bone order, sockets follow, and the mesh node comes last.
    if (Skeleton != nullptr)
    {
        for (int32 Bone = 0; Bone < Skeleton->Num(); ++Bone)
        {
            FJson Node = {{"name", *Skeleton->Bones[Bone].Name.ToString()}};
            Node.update(Trs(Skeleton->Bones[Bone].LocalBindPose));
            Nodes.push_back(Node);
        }
        for (const FMeshSocket& Socket : Skeleton->Sockets)
        {
            FJson Node = {{"name", *Socket.SocketName.ToString()}};
            Node.update(Trs(Socket.RelativeTransform));
            Nodes.push_back(Node);
            // The socket was just pushed, so its index is the last one. In the mannequin, bones
            // take nodes 0 to 14, "hand_r" becomes node 15 under bone 8, and the mesh is node 16.
            Nodes[Socket.BoneIndex]["children"].push_back(Nodes.size() - 1);
        }
        // Children are linked in a second pass, when every bone node already exists, so a parent's
        // place in the list does not matter here.
        for (int32 Bone = 0; Bone < Skeleton->Num(); ++Bone)
        {
            const int32 Parent = Skeleton->Bones[Bone].ParentIndex;
            if (Parent != INDEX_NONE)
            {
                Nodes[Parent]["children"].push_back(Bone);
            }
        }
    }
    if (Content.Geometry != nullptr)
    {
        WriteMesh(B, *Content.Geometry, Skeleton != nullptr, Meshes);
        FJson MeshNode = {{"name", "Mesh"}, {"mesh", 0}};
        if (Skeleton != nullptr)
        {
            // The joint list is the identity mapping, which lets the vertices' bone indices be
            // written unchanged.
            FJson Joints = FJson::array();
            for (int32 Bone = 0; Bone < Skeleton->Num(); ++Bone)
            {
                Joints.push_back(Bone);
            }
            B.Document["skins"] = FJson::array({{{"joints", Joints}}});
            MeshNode["skin"] = 0;
        }
        Nodes.push_back(MeshNode);
        // Material i is slot i. The object path travels in "extras", the place glTF leaves for
        // application data.
        FJson Materials = FJson::array();
        for (const FGlbMaterialSlot& Slot : Content.Slots)
        {
            Materials.push_back({{"name", Slot.Name}, {"extras", {{"objectPath", Slot.ObjectPath}}}});
        }
        B.Document["materials"] = Materials;
        B.Document["meshes"] = Meshes;
    }
    FJson Animations = FJson::array();
    for (const FAnimClipData* Clip : Content.Clips)
    {
        WriteClip(B, *Clip, *Skeleton, Animations);
    }
    if (!Animations.empty())
    {
        B.Document["animations"] = Animations;
    }
    B.Document["nodes"] = Nodes;
    FJson RootNodes = FJson::array();
    // The scene lists only top nodes: bones without a parent, then the mesh node. Sockets are
    // reached through their bones.
    for (int32 Bone = 0; Skeleton != nullptr && Bone < Skeleton->Num(); ++Bone)
    {
        if (Skeleton->Bones[Bone].ParentIndex == INDEX_NONE)
        {
            RootNodes.push_back(Bone);
        }
    }
    if (Content.Geometry != nullptr)
    {
        RootNodes.push_back(Nodes.size() - 1);
    }
    B.Document["scenes"] = FJson::array({{{"nodes", RootNodes}}});
    B.Document["scene"] = 0;
    B.Document["bufferViews"] = B.Views;
    B.Document["accessors"] = B.Accessors;
    // The binary chunk must be a multiple of 4 long. The second condition gives empty content four
    // zero bytes instead of a zero-length buffer. This has to happen before the length is recorded
    // below.
    while (B.Bin.size() % 4 != 0 || B.Bin.empty())
    {
        B.Bin.push_back(0);
    }
    B.Document["buffers"] = FJson::array({{{"byteLength", B.Bin.size()}}});

    std::string Text = B.Document.dump();
    // Spaces after the closing brace keep the JSON valid while bringing its chunk to a multiple of
    // 4.
    while (Text.size() % 4 != 0)
    {
        Text += ' ';
    }
    std::vector<unsigned char> Out;
    // Writes the lowest byte first whatever the machine's byte order, as the format demands: 2
    // becomes 02 00 00 00.
    auto Put32 = [&Out](uint32_t Value) {
        for (int Shift = 0; Shift < 32; Shift += 8)
        {
            Out.push_back(static_cast<unsigned char>(Value >> Shift));
        }
    };
    Put32(0x46546C67); // "glTF"
    Put32(2);
    // The total counts the 12-byte header and an 8-byte head for each chunk. With 100 bytes of
    // JSON and 8 of binary data it is 12 + 8 + 100 + 8 + 8 = 136. Both sizes must already include
    // their padding.
    Put32(static_cast<uint32_t>(12 + 8 + Text.size() + 8 + B.Bin.size()));
    Put32(static_cast<uint32_t>(Text.size()));
    Put32(0x4E4F534A); // "JSON"
    Out.insert(Out.end(), Text.begin(), Text.end());
    Put32(static_cast<uint32_t>(B.Bin.size()));
    Put32(0x004E4942); // "BIN"
    Out.insert(Out.end(), B.Bin.begin(), B.Bin.end());
    return Out;
}
