// glTF reading: a mesh with its sections and bounds, a skeleton's socket and a clip's sampled pose against
// transforms worked out by hand, and the files refused before anything is built from them.
#include "GlbTestFile.h"

#include "Core/MathUtility.h"
#include "Render/GltfReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace
{
// Two triangles of a quad in one primitive, and one triangle in a second primitive with its own material.
FGlbTestFile MakeMeshFile()
{
    FGlbTestFile File;
    // The quad is 100 by 50 at height 0, and its four corners are shared by two triangles through
    // the six indices that follow. These corners give the bounding box its largest X and Y.
    const int Positions = File.AddFloats({0, 0, 0, 100, 0, 0, 100, 50, 0, 0, 50, 0}, "VEC3", 3);
    const int Indices = File.AddIndices({0, 1, 2, 0, 2, 3});
    // This primitive gets no indices in the JSON below, so the reader has to number its three
    // vertices itself, after the four that came before: 4, 5 and 6. Its corner at Z 40 is the
    // highest point of the mesh.
    const int Positions2 = File.AddFloats({0, 0, 10, 10, 0, 10, 0, 0, 40}, "VEC3", 3);
    // The first material carries an object path in its extras and the second has a name alone, so
    // one file shows both a filled and an empty path.
    File.Json["materials"] = {{{"name", "Body"}, {"extras", {{"objectPath", "/Game/M/Body.Body"}}}},
                              {{"name", "Trim"}}};
    File.Json["meshes"] = {{{"primitives",
                             {{{"attributes", {{"POSITION", Positions}}}, {"indices", Indices}, {"material", 0}},
                              {{"attributes", {{"POSITION", Positions2}}}, {"material", 1}}}}}};
    // The node has no transform of its own, so the positions the test expects are the ones written
    // above.
    File.Json["nodes"] = {{{"mesh", 0}}};
    return File;
}

bool Read(const FGlbTestFile& File, FGltfContent& Content, FString& Error)
{
    // The bytes are kept in a named local because ReadGltf gets a bare pointer into them, which
    // has to stay valid until the call returns.
    const TArray<uint8> Bytes = File.Bytes();
    return ReadGltf(Bytes.GetData(), Bytes.Num(), Content, Error);
}

// Gives the place of the hand_r socket in component space for a pose of local bone transforms. The
// skeleton must have that socket, since the pointer found is used directly.
FVector SocketLocation(const FGltfContent& Content, const TArray<FTransform>& LocalPose)
{
    const FMeshSocket* Socket = Content.Skeleton.FindSocket(FName("hand_r"));
    const TArray<FTransform> Pose = Content.Skeleton.ToComponentSpace(LocalPose);
    // The left transform applies first: the socket's offset is taken within its bone, and the
    // bone's component-space transform then carries it to where the bone stands.
    return (Socket->RelativeTransform * Pose[Socket->BoneIndex]).GetLocation();
}
}

TEST(RenderGltf, MeshSectionsSlotsAndBounds)
{
    FGltfContent Content;
    FString Error;
    // An assertion rather than an expectation, because the lines below index into arrays that are
    // filled only when the read succeeds.
    ASSERT_TRUE(Read(MakeMeshFile(), Content, Error)) << *Error;
    ASSERT_TRUE(Content.bHasMesh);
    EXPECT_FALSE(Content.bHasSkeleton);
    // Four quad corners and three triangle corners, put into one vertex array for both primitives.
    ASSERT_EQ(Content.Geometry.Vertices.Num(), 7);
    // Six indices from the file and three made for the primitive that has none.
    ASSERT_EQ(Content.Geometry.Indices.Num(), 9);
    // Index 8 is the third corner of the second primitive: its own vertex 2, moved up by the four
    // vertices of the first, gives 6. Without that shift the triangle would be drawn with the
    // quad's corners.
    EXPECT_EQ(Content.Geometry.Indices[8], 6u) << "the second primitive's indices count from its first vertex";
    ASSERT_EQ(Content.Geometry.Sections.Num(), 2);
    // The second section starts right after the six indices of the first, so the two ranges 0 to 5
    // and 6 to 8 cover the index array with no gap or overlap.
    EXPECT_EQ(Content.Geometry.Sections[1].FirstIndex, 6);
    EXPECT_EQ(Content.Geometry.Sections[1].NumIndices, 3);
    EXPECT_EQ(Content.Geometry.Sections[1].MaterialIndex, 1);
    ASSERT_EQ(Content.MaterialSlotNames.Num(), 2);
    EXPECT_EQ(Content.MaterialSlotNames[0], FName("Body"));
    EXPECT_EQ(Content.MaterialObjectPaths[0], FString("/Game/M/Body.Body"));
    // A material without an object path still takes an entry, an empty one, so names and paths can
    // be read with the same slot number.
    EXPECT_TRUE(Content.MaterialObjectPaths[1].IsEmpty());
    const FBox Box = Content.Geometry.ComputeBoundingBox();
    EXPECT_EQ(Box.Min, FVector(0, 0, 0));
    // The largest corner is put together from both primitives: 100 and 50 come from the quad, 40
    // from the triangle.
    EXPECT_EQ(Box.Max, FVector(100, 50, 40));
}

TEST(RenderGltf, SkeletonPutsParentsFirstAndFindsTheSocket)
{
    FGltfContent Content;
    FString Error;
    ASSERT_TRUE(Read(MakeTurningArmFile(), Content, Error)) << *Error;
    ASSERT_TRUE(Content.bHasSkeleton);
    ASSERT_EQ(Content.Skeleton.Num(), 2);
    EXPECT_EQ(Content.Skeleton.Bones[0].Name, FName("root")) << "the skin lists the child first; parents come first";
    // The root is bone 0, so a parent index of 0 hangs the second bone under it. With parents
    // first, one forward pass can compose the pose.
    EXPECT_EQ(Content.Skeleton.Bones[1].ParentIndex, 0);
    // The vertex said joint 1 of the skin (root), which is bone 0 of ours; its weights 2:0 normalise to 1:0.
    EXPECT_EQ(Content.Geometry.Vertices[1].BoneIndices[0], 1);
    EXPECT_FLOAT_EQ(Content.Geometry.Vertices[1].BoneWeights[0], 1.0f);
    EXPECT_EQ(Content.Geometry.Vertices[0].BoneIndices[0], 0);
    // The weight is compared after reading, when a vertex's weights have been brought to a sum of
    // one, so half means that another bone holds the other half.
    EXPECT_FLOAT_EQ(Content.Geometry.Vertices[2].BoneWeights[0], 0.5f);
    // Bind pose: root (0, 0, 100); lower arm at (50, 0, 100) turned 90°; hand 10 cm along it: (50, 10, 100).
    const FVector Hand = SocketLocation(Content, Content.Skeleton.GetLocalBindPose());
    EXPECT_NEAR(Hand.X, 50.0, 1e-4);
    EXPECT_NEAR(Hand.Y, 10.0, 1e-4);
    EXPECT_NEAR(Hand.Z, 100.0, 1e-4);
}

TEST(RenderGltf, ClipSamplesTheTurnBetweenItsKeys)
{
    FGltfContent Content;
    FString Error;
    ASSERT_TRUE(Read(MakeTurningArmFile(), Content, Error)) << *Error;
    ASSERT_EQ(Content.Clips.Num(), 1);
    const FAnimClipData& Clip = Content.Clips[0];
    EXPECT_EQ(Clip.Name, FName("Turn"));
    EXPECT_FLOAT_EQ(Clip.Length, 2.0f);
    struct FCase
    {
        float Time;
        double AngleDegrees;
    };
    // The arm turns 45 degrees a second over the two seconds, so 1.5 seconds gives 67.5. The times
    // -1 and 9 lie outside the clip and have to hold its first and last key instead of running on
    // or wrapping round.
    const FCase Cases[] = {{-1.0f, 0.0}, {0.0f, 0.0}, {1.0f, 45.0}, {1.5f, 67.5}, {2.0f, 90.0}, {9.0f, 90.0}};
    for (const FCase& Case : Cases)
    {
        const FVector Hand = SocketLocation(Content, Clip.SampleLocalPose(Content.Skeleton, Case.Time));
        const double Radians = FMath::DegreesToRadians(Case.AngleDegrees);
        // The hand circles the lower arm's joint at X 50 with a radius of 10. At 0 degrees it is
        // at (60, 0), at 45 near (57.07, 7.07), and at 90 at (50, 10), which is also its place in
        // the bind pose.
        EXPECT_NEAR(Hand.X, 50.0 + 10.0 * std::cos(Radians), 1e-3) << Case.Time;
        EXPECT_NEAR(Hand.Y, 10.0 * std::sin(Radians), 1e-3) << Case.Time;
        EXPECT_NEAR(Hand.Z, 100.0, 1e-3) << Case.Time;
    }
}

TEST(RenderGltf, MalformedFilesAreRefusedWithTheReason)
{
    using FEdit = std::function<void(FGlbTestFile&)>;
    // A case is one change to an otherwise readable mesh file, with a piece of the message that
    // the change must lead to.
    struct FCase
    {
        const char* Name;
        FEdit Edit;
        const char* Reason;
    };
    // The edits run on a finished file, so they can both append data through the Add functions and
    // overwrite JSON that refers to older data. Accessor 0 and buffer view 0 come from the quad's
    // positions, the first data added.
    const FCase Cases[] = {
        {"an index past the last vertex",
         [](FGlbTestFile& F) { F.Json["meshes"][0]["primitives"][0]["indices"] = F.AddIndices({0, 1, 7}); },
         "out of range"},
        {"a buffer far larger than the file",
         [](FGlbTestFile& F) { F.Json["buffers"] = {{{"byteLength", 1000000000000LL}}}; }, "byteLength"},
        {"a buffer in another file",
         [](FGlbTestFile& F) { F.Json["buffers"] = {{{"byteLength", 64}, {"uri", "../../etc/passwd"}}}; },
         "external file"},
        {"an accessor past its view",
         [](FGlbTestFile& F) { F.Json["accessors"][0]["count"] = 5; }, "outside its buffer view"},
        {"a view past its buffer",
         [](FGlbTestFile& F) { F.Json["bufferViews"][0]["byteLength"] = 4096; }, "outside its buffer"},
        {"an accessor of the wrong type",
         [](FGlbTestFile& F) { F.Json["accessors"][0]["type"] = "VEC2"; }, "wrong type"},
        {"a missing accessor",
         [](FGlbTestFile& F) { F.Json["meshes"][0]["primitives"][0]["attributes"]["POSITION"] = 99; },
         "does not exist"},
        {"too many joints",
         [](FGlbTestFile& F) {
             nlohmann::json Joints = nlohmann::json::array();
             // 129 joints are one more than the limit of 128, so this is the smallest skin that
             // has to be refused for its size.
             for (int Node = 0; Node < 129; ++Node)
             {
                 F.Json["nodes"].push_back({{"name", "b" + std::to_string(Node)}});
                 // The number of the node just added is the size less one. Node 0 is the mesh's
                 // node, so the joints become nodes 1 to 129.
                 Joints.push_back(static_cast<int>(F.Json["nodes"].size()) - 1);
             }
             F.Json["skins"] = {{{"joints", Joints}}};
         },
         "more than the 128 bones"},
        {"a joint number the skin does not have",
         [](FGlbTestFile& F) {
             // The skin gets a single joint, so 0 is the only joint number a vertex may use.
             F.Json["nodes"].push_back({{"name", "only"}});
             F.Json["skins"] = {{{"joints", {static_cast<int>(F.Json["nodes"].size()) - 1}}}};
             auto& Attributes = F.Json["meshes"][0]["primitives"][0]["attributes"];
             // Four joint numbers for each of the four vertices. The fifth number, the first one
             // of vertex 1, is 3, while the skin stops at 0.
             Attributes["JOINTS_0"] = F.AddJoints({0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
             // Four weights of 0.25 add up to one for each vertex, so the weights give no cause
             // for refusal, and joint 3 really has an influence.
             Attributes["WEIGHTS_0"] = F.AddFloats(std::vector<float>(16, 0.25f), "VEC4", 4);
         },
         "names joint 3"},
        {"nodes in a cycle",
         [](FGlbTestFile& F) {
             // Node 0 is the parent of node 1 and node 1 the parent of node 0, so a walk down the
             // children would not end and neither node is a root.
             F.Json["nodes"] = {{{"children", {1}}}, {{"children", {0}}}};
         },
         "cycle"},
        {"lines instead of triangles",
         [](FGlbTestFile& F) { F.Json["meshes"][0]["primitives"][0]["mode"] = 1; }, "triangle list"},
        {"cubic spline keys",
         [](FGlbTestFile& F) {
             // Two keys with one value each would do for linear keys, so the name of the
             // interpolation is what has to be refused.
             const int Times = F.AddFloats({0, 1}, "SCALAR", 1);
             const int Values = F.AddFloats({0, 0, 0, 1, 1, 1}, "VEC3", 3);
             F.Json["animations"] = {
                 {{"samplers", {{{"input", Times}, {"output", Values}, {"interpolation", "CUBICSPLINE"}}}},
                  {"channels", {{{"sampler", 0}, {"target", {{"node", 0}, {"path", "translation"}}}}}}}};
         },
         "cubic spline"},
        {"key times that go backwards",
         [](FGlbTestFile& F) {
             // The second key is earlier than the first, which leaves no ordered span to look a
             // time up in. No interpolation is given, and glTF takes that as linear.
             const int Times = F.AddFloats({1, 0}, "SCALAR", 1);
             const int Values = F.AddFloats({0, 0, 0, 1, 1, 1}, "VEC3", 3);
             F.Json["animations"] = {{{"samplers", {{{"input", Times}, {"output", Values}}}},
                                      {"channels", {{{"sampler", 0}, {"target", {{"node", 0}, {"path", "scale"}}}}}}}};
         },
         "backwards"},
        {"a node with a matrix",
         [](FGlbTestFile& F) {
             // This is the identity matrix: the reader refuses the property itself, even where it
             // would move nothing.
             F.Json["nodes"][0]["matrix"] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
         },
         "matrix"},
    };
    for (const FCase& Case : Cases)
    {
        // The file is built anew for each case, so one edit cannot be the reason for the next
        // refusal.
        FGlbTestFile File = MakeMeshFile();
        Case.Edit(File);
        FGltfContent Content;
        FString Error;
        EXPECT_FALSE(Read(File, Content, Error)) << Case.Name;
        // Looking for the reason shows that the file failed on the edited part and not on
        // something met earlier.
        EXPECT_TRUE(Error.Contains(Case.Reason)) << Case.Name << ": " << *Error;
        EXPECT_FALSE(Content.bHasMesh) << Case.Name << ": nothing half-read is handed back";
    }
}

TEST(RenderGltf, BytesThatAreNoGlbAreRefused)
{
    using namespace std::string_literals;
    // Each input's bytes exactly, the NULs inside them included: the magic alone, JSON text, and a header that
    // claims 2^32 - 1 bytes before its JSON chunk.
    const std::string Inputs[] = {""s, "glTF"s, "{\"asset\":{\"version\":\"2.0\"}}"s,
                                  "glTF\x02\0\0\0\xff\xff\xff\xff\x10\0\0\0JSON{}      "s};
    for (const std::string& Bytes : Inputs)
    {
        FGltfContent Content;
        FString Error;
        // The length is passed on its own, because the last input has zero bytes inside that would
        // cut it short if it were read as a C string.
        EXPECT_FALSE(ReadGltf(reinterpret_cast<const uint8*>(Bytes.data()), static_cast<int64>(Bytes.size()), Content,
                              Error));
        // Here it is enough that some reason is given; its wording is left open.
        EXPECT_FALSE(Error.IsEmpty());
    }
}
