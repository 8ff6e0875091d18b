// Binary glTF files: a refused file hands back nothing and says why; an accepted one holds only indices, bones
// and keys that are in range, so everything built from it can be walked without a check.
#include "FuzzSupport.h"

#include "Render/GltfReader.h"

#include <cmath>

// Passes the raw bytes to ReadGltf, then checks the content in order of dependence: indices
// against vertices, sections against indices and material slots, bones against their parents, then
// vertex influences and clips against the bone count. The first broken rule aborts the process.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    FGltfContent Content;
    FString Error;
    if (!ReadGltf(Data, static_cast<int64>(Size), Content, Error))
    {
        FUZZ_REQUIRE(!Error.IsEmpty());
        FUZZ_REQUIRE(!Content.bHasMesh && !Content.bHasSkeleton && Content.Clips.IsEmpty());
        return 0;
    }
    const FMeshGeometry& Geometry = Content.Geometry;
    for (const uint32 Index : Geometry.Indices)
    {
        FUZZ_REQUIRE(Index < static_cast<uint32>(Geometry.Vertices.Num()));
    }
    for (const FMeshSection& Section : Geometry.Sections)
    {
        // Indices come in whole triangles, and a section with FirstIndex 6 and NumIndices 3 needs
        // an index buffer of at least 9.
        FUZZ_REQUIRE(Section.FirstIndex >= 0 && Section.NumIndices % 3 == 0);
        FUZZ_REQUIRE(Section.FirstIndex + Section.NumIndices <= Geometry.Indices.Num());
        FUZZ_REQUIRE(Section.MaterialIndex >= 0 && Section.MaterialIndex < Content.MaterialSlotNames.Num());
    }
    const int32 Bones = Content.Skeleton.Num();
    FUZZ_REQUIRE(Bones <= FReferenceSkeleton::MaxBones);
    for (int32 Bone = 0; Bone < Bones; ++Bone)
    {
        // Bone 0 passes only with a negative parent, and bone 5 only with a parent below 5, so one
        // forward walk meets parents before their children.
        FUZZ_REQUIRE(Content.Skeleton.Bones[Bone].ParentIndex < Bone);
    }
    for (const FMeshVertex& Vertex : Geometry.Vertices)
    {
        for (int32 Influence = 0; Influence < 4; ++Influence)
        {
            FUZZ_REQUIRE(!Content.bHasSkeleton || Vertex.BoneIndices[Influence] < Bones);
            FUZZ_REQUIRE(std::isfinite(Vertex.BoneWeights[Influence]));
        }
    }
    for (const FAnimClipData& Clip : Content.Clips)
    {
        FUZZ_REQUIRE(std::isfinite(Clip.Length) && Clip.Length >= 0.0f);
        for (const FBoneTrack& Track : Clip.Tracks)
        {
            FUZZ_REQUIRE(Track.PositionTimes.Num() == Track.Positions.Num());
            FUZZ_REQUIRE(Track.RotationTimes.Num() == Track.Rotations.Num());
            FUZZ_REQUIRE(Track.ScaleTimes.Num() == Track.Scales.Num());
        }
        if (Content.bHasSkeleton)
        {
            // The pose halfway through the clip needs one entry per bone, even where the clip has
            // no track for a bone.
            FUZZ_REQUIRE(Clip.SampleLocalPose(Content.Skeleton, Clip.Length * 0.5f).Num() == Bones);
        }
    }
    return 0;
}
