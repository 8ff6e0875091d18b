// The mannequin: a skeletal mesh of boxes on a fifteen-bone skeleton with the "hand_r" socket, its two body
// materials, and the animation clips the character visual plays.
#include "ContentFiles.h"
#include "ContentGenerator.h"
#include "GlbWriter.h"

#include "Core/MathUtility.h"
#include "Core/Transform.h"
#include "Render/ShapeGeometry.h"

#include <cmath>
#include <functional>

namespace
{
// Builds a box figure with its skeleton, two materials and a set of clips, and writes them below
// this folder. The bone enumeration ties the parts together: the skeleton table, the body boxes
// and the pose functions all use it as the bone index. Generate makes the skeleton once and shares
// it between the mesh file and each clip file, so their bones agree. A clip starts as a pose
// function, which MakeClip samples into tracks for WriteGlb.
const std::string Root = "Characters/Mannequins/";

// The mannequin stands on its origin facing +Y with its right side towards -X, as the character's body expects
// (it is attached turned by -90° of yaw). Every bind rotation is identity, so a bone's component-space place is
// the sum of its chain's offsets.
enum EBone : int32
{
    // These values are positions in the skeleton's bone array. A bone added or moved here needs
    // the same change in MakeSkeleton's table, or boxes and poses attach to the wrong bone.
    Bone_Root,
    Bone_Pelvis,
    Bone_Spine01,
    Bone_Spine03,
    Bone_Head,
    Bone_UpperArmL,
    Bone_LowerArmL,
    Bone_UpperArmR,
    Bone_LowerArmR,
    Bone_ThighL,
    Bone_CalfL,
    Bone_FootL,
    Bone_ThighR,
    Bone_CalfR,
    Bone_FootR,
};

// Offsets are relative to the parent. Adding up a chain gives the place in the body: spine_03 is
// at height 95 + 20 + 25 = 140, and a foot at 95 - 45 - 45 = 5. The socket's quarter turn about Z
// takes its +X axis to the body's +Y, which is forward.
FReferenceSkeleton MakeSkeleton()
{
    struct FBoneSpec
    {
        const char* Name;
        int32 Parent;
        FVector Offset;
    };
    // Rows follow the order of EBone, with parents ahead of their children.
    const FBoneSpec Bones[] = {
        {"root", INDEX_NONE, FVector(0, 0, 0)},      {"pelvis", Bone_Root, FVector(0, 0, 95)},
        {"spine_01", Bone_Pelvis, FVector(0, 0, 20)}, {"spine_03", Bone_Spine01, FVector(0, 0, 25)},
        {"head", Bone_Spine03, FVector(0, 0, 18)},    {"upperarm_l", Bone_Spine03, FVector(18, 0, 10)},
        {"lowerarm_l", Bone_UpperArmL, FVector(0, 0, -28)}, {"upperarm_r", Bone_Spine03, FVector(-18, 0, 10)},
        {"lowerarm_r", Bone_UpperArmR, FVector(0, 0, -28)}, {"thigh_l", Bone_Pelvis, FVector(10, 0, 0)},
        {"calf_l", Bone_ThighL, FVector(0, 0, -45)},  {"foot_l", Bone_CalfL, FVector(0, 0, -45)},
        {"thigh_r", Bone_Pelvis, FVector(-10, 0, 0)}, {"calf_r", Bone_ThighR, FVector(0, 0, -45)},
        {"foot_r", Bone_CalfR, FVector(0, 0, -45)},
    };
    FReferenceSkeleton Skeleton;
    for (const FBoneSpec& Spec : Bones)
    {
        Skeleton.Bones.Add(FMeshBone{FName(Spec.Name), Spec.Parent, FTransform(Spec.Offset)});
    }
    // The hand at the end of the forearm, which points forward; a held weapon's +X points forward too.
    Skeleton.Sockets.Add(
        FMeshSocket{FName("hand_r"), Bone_LowerArmR, FTransform(FQuat(FVector(0, 0, 1), UE_DOUBLE_PI / 2), FVector(0, 25, 0))});
    return Skeleton;
}

FMeshGeometry MakeBody()
{
    struct FPart
    {
        int32 Bone;
        FVector Min;
        FVector Max;
    };
    // Boxes are given in the body's own space at the bind pose, not relative to their bone. The
    // left upper arm, for example, spans heights 122 to 152 around a bone at (18, 0, 150). When a
    // bone's offsets change, its box has to be moved by hand.
    const FPart Parts[] = {
        {Bone_Pelvis, FVector(-15, -9, 88), FVector(15, 9, 112)},
        {Bone_Spine01, FVector(-16, -10, 112), FVector(16, 10, 135)},
        {Bone_Spine03, FVector(-19, -11, 135), FVector(19, 11, 156)},
        {Bone_Head, FVector(-10, -11, 158), FVector(10, 11, 182)},
        {Bone_UpperArmL, FVector(14, -5, 122), FVector(24, 5, 152)},
        {Bone_LowerArmL, FVector(14, -4, 117), FVector(23, 27, 126)},
        {Bone_UpperArmR, FVector(-24, -5, 122), FVector(-14, 5, 152)},
        {Bone_LowerArmR, FVector(-23, -4, 117), FVector(-14, 27, 126)},
        {Bone_ThighL, FVector(4, -7, 50), FVector(16, 7, 92)},
        {Bone_CalfL, FVector(5, -6, 8), FVector(15, 6, 50)},
        {Bone_FootL, FVector(4, -7, 0), FVector(16, 16, 8)},
        {Bone_ThighR, FVector(-16, -7, 50), FVector(-4, 7, 92)},
        {Bone_CalfR, FVector(-15, -6, 8), FVector(-5, 6, 50)},
        {Bone_FootR, FVector(-16, -7, 0), FVector(-4, 16, 8)},
    };
    FMeshGeometry Body;
    for (const FPart& Part : Parts)
    {
        // Taken before the box is appended, so the loop below touches only that box's new
        // vertices.
        const int32 First = Body.Vertices.Num();
        AppendBox(Body, Part.Min, Part.Max);
        for (int32 Vertex = First; Vertex < Body.Vertices.Num(); ++Vertex)
        {
            // Each vertex follows a single bone at full weight, so the parts move rigidly and do
            // not bend at the joints.
            Body.Vertices[Vertex].BoneIndices[0] = static_cast<uint8>(Part.Bone);
            Body.Vertices[Vertex].BoneWeights[0] = 1.0f;
        }
    }
    return Body;
}

// A clip sampled from Pose(time, bone) → rotation and translation offsets over Keys keys.
using FPoseFunction = std::function<void(double Phase, int32 Bone, FQuat& OutRotation, FVector& OutOffset)>;

// Samples the pose at evenly spaced keys, both ends included, so Keys must be at least 2. Nine
// keys over 0.8 seconds fall at 0, 0.1 and so on up to 0.8.
FAnimClipData MakeClip(const char* Name, double Length, int32 Keys, const FReferenceSkeleton& Skeleton,
                       const FPoseFunction& Pose)
{
    FAnimClipData Clip;
    Clip.Name = FName(Name);
    Clip.Length = static_cast<float>(Length);
    for (int32 Bone = 0; Bone < Skeleton.Num(); ++Bone)
    {
        FBoneTrack Track;
        Track.BoneName = Skeleton.Bones[Bone].Name;
        bool bMoves = false;
        for (int32 Key = 0; Key < Keys; ++Key)
        {
            const double Phase = double(Key) / (Keys - 1);
            // Pose functions write only to the bones they move, so each key has to start from no
            // rotation and no offset.
            FQuat Rotation = FQuat::Identity;
            FVector Offset(0.0);
            Pose(Phase, Bone, Rotation, Offset);
            // One key away from the bind pose is enough to keep the track. Bones that stay still
            // throughout get none, which keeps the clip files small.
            bMoves = bMoves || !Rotation.Equals(FQuat::Identity, 1e-9) || !Offset.IsNearlyZero(1e-9);
            Track.RotationTimes.Add(static_cast<float>(Phase * Length));
            Track.Rotations.Add(Rotation);
            Track.PositionTimes.Add(static_cast<float>(Phase * Length));
            // Tracks hold full local positions, so the bind offset is added: the pelvis at the
            // first jog key is 95 + 3 = 98 high. Rotations need no such step because the bind
            // rotations are identity.
            Track.Positions.Add(Skeleton.Bones[Bone].LocalBindPose.GetTranslation() + Offset);
        }
        if (bMoves)
        {
            Clip.Tracks.Add(Track);
        }
    }
    return Clip;
}

// A gait cycle: legs and arms swing about the axis across Direction (degrees from forward, clockwise seen from
// above), the pelvis bobs.
FPoseFunction Gait(double DirectionDegrees, double SwingDegrees, double Bob)
{
    const double Direction = FMath::DegreesToRadians(DirectionDegrees);
    // Forward is +Y, right is -X in the mannequin's space.
    const FVector Move(-std::sin(Direction), std::cos(Direction), 0.0);
    // Perpendicular to the movement and level, chosen so that a positive angle swings a hanging
    // leg towards Move. Forward gives the axis (1, 0, 0), and 90° to the right gives (0, 1, 0).
    const FVector Axis(Move.Y, -Move.X, 0.0);
    const double Swing = FMath::DegreesToRadians(SwingDegrees);
    // Captures by value, since the returned function is called after Gait's locals are gone.
    return [=](double Phase, int32 Bone, FQuat& OutRotation, FVector& OutOffset) {
        // One full sine per clip, so the first and last keys match and the cycle can loop. At
        // phase 0.25 of a 40° jog, the left thigh is at +40° and the right at -40°.
        const double S = std::sin(2.0 * UE_DOUBLE_PI * Phase);
        switch (Bone)
        {
        case Bone_ThighL: OutRotation = FQuat(Axis, Swing * S); break;
        case Bone_ThighR: OutRotation = FQuat(Axis, -Swing * S); break;
        // A calf bends only while its own thigh is swung back, by up to 0.6 of the swing: 24° for
        // a 40° jog.
        case Bone_CalfL: OutRotation = FQuat(Axis, -0.6 * Swing * std::max(0.0, -S)); break;
        case Bone_CalfR: OutRotation = FQuat(Axis, -0.6 * Swing * std::max(0.0, S)); break;
        // The left upper arm moves against the left leg. The right arm has no case and keeps its
        // bind pose.
        case Bone_UpperArmL: OutRotation = FQuat(Axis, -0.3 * Swing * S); break;
        // The doubled frequency gives two bobs per cycle, one for each step: highest at phases 0
        // and 0.5, lowest at 0.25 and 0.75.
        case Bone_Pelvis: OutOffset = FVector(0, 0, Bob * std::cos(4.0 * UE_DOUBLE_PI * Phase)); break;
        default: break;
        }
    };
}

// Moves one bone by a share of a fixed turn and offset. The caller works out that share as Curve,
// so Phase has no effect here. Other bones are left alone, which means MakeClip keeps a single
// track.
void OneSided(double Phase, int32 Bone, FQuat& OutRotation, FVector& OutOffset, int32 TargetBone, FVector Axis,
              double Degrees, FVector Offset, double Curve)
{
    if (Bone == TargetBone)
    {
        OutRotation = FQuat(Axis, FMath::DegreesToRadians(Degrees) * Curve);
        OutOffset = Offset * Curve;
    }
    (void)Phase;
}

// Writes the mesh, the materials and then the clips: 1 + 2 + 21 = 24 files when all succeed. The
// first failure ends the run with earlier files left in place.
bool Generate(const FContentGeneratorContext& Context, std::string& OutError)
{
    const FReferenceSkeleton Skeleton = MakeSkeleton();
    const FMeshGeometry Body = MakeBody();
    FGlbContent Mesh;
    Mesh.Geometry = &Body;
    Mesh.Skeleton = &Skeleton;
    // The single slot points at the first of the two materials written below. The path must stay
    // in step with that file's folder and name.
    Mesh.Slots = {{"Body", "/Game/Characters/Mannequins/Materials/Manny/MI_Manny_01_New.MI_Manny_01_New"}};
    if (!WriteContentFile(Context, Root + "Meshes/SKM_Manny_Simple.glb", WriteGlb(Mesh), OutError))
    {
        return false;
    }
    const struct
    {
        const char* Name;
        const char* Color;
    } Materials[] = {{"MI_Manny_01_New", "[0.16, 0.30, 0.75, 1]"}, {"MI_Manny_02_New", "[0.78, 0.22, 0.16, 1]"}};
    for (const auto& Material : Materials)
    {
        const std::string Text = std::string("{\n  \"Type\": \"Material\",\n  \"VectorParameters\": {\"Color\": ") +
                                 Material.Color + "}\n}\n";
        if (!WriteContentFile(Context, Root + "Materials/Manny/" + Material.Name + ".json", Text, OutError))
        {
            return false;
        }
    }

    struct FClipSpec
    {
        std::string Path;
        double Length;
        FPoseFunction Pose;
    };
    std::vector<FClipSpec> Clips;
    // The order matters: the index times 45° is the direction handed to Gait, clockwise from
    // forward. "Right" is entry 2, so 90°.
    const char* const Directions[] = {"Fwd", "Fwd_Right", "Right", "Bwd_Right", "Bwd", "Bwd_Left", "Left", "Fwd_Left"};
    for (int32 Sector = 0; Sector < 8; ++Sector)
    {
        const std::string Direction = Directions[Sector];
        Clips.push_back({"Rifle/Jog/MF_Rifle_Jog_" + Direction, 0.8, Gait(45.0 * Sector, 40.0, 3.0)});
        Clips.push_back({"Rifle/Walk/MF_Rifle_Walk_" + Direction, 1.2, Gait(45.0 * Sector, 22.0, 1.5)});
    }
    // A whole sine wave returns to its start, so the small sway of the upper body can repeat
    // without a jump.
    Clips.push_back({"Rifle/MF_Rifle_Idle_ADS", 2.0, [](double Phase, int32 Bone, FQuat& R, FVector& O) {
                         OneSided(Phase, Bone, R, O, Bone_Spine03, FVector(1, 0, 0), 2.0, FVector(0, 0, 0.5),
                                  std::sin(2.0 * UE_DOUBLE_PI * Phase));
                     }});
    // Half a sine wave starts and ends at the bind pose, with the full -50° reached midway at 0.75
    // seconds. The hit reaction uses the same curve.
    Clips.push_back({"Rifle/MM_Rifle_Reload", 1.5, [](double Phase, int32 Bone, FQuat& R, FVector& O) {
                         OneSided(Phase, Bone, R, O, Bone_UpperArmL, FVector(1, 0, 0), -50.0, FVector(0.0),
                                  std::sin(UE_DOUBLE_PI * Phase));
                     }});
    Clips.push_back({"Rifle/HitReact/MM_HitReact_Front_Lgt_01", 0.6, [](double Phase, int32 Bone, FQuat& R, FVector& O) {
                         OneSided(Phase, Bone, R, O, Bone_Spine03, FVector(1, 0, 0), 18.0, FVector(0.0),
                                  std::sin(UE_DOUBLE_PI * Phase));
                     }});
    // The curve hovers around 1, holding the arm out between 31.5° and 38.5°. The clip never
    // passes through the bind pose, so it suits looping in mid-air.
    Clips.push_back({"Rifle/Jump/MM_Rifle_Jump_Fall_Loop", 1.0, [](double Phase, int32 Bone, FQuat& R, FVector& O) {
                         OneSided(Phase, Bone, R, O, Bone_UpperArmL, FVector(0, 1, 0), 35.0, FVector(0.0),
                                  1.0 + 0.1 * std::sin(2.0 * UE_DOUBLE_PI * Phase));
                     }});
    // The squared phase speeds the fall up: 22° at half time and 88° at the end. The last key
    // stays there, with the root shifted by the full offset.
    Clips.push_back({"Death/MM_Death_Front_01", 1.2, [](double Phase, int32 Bone, FQuat& R, FVector& O) {
                         // Falls on its back: the whole body turns about the left-right axis at the feet.
                         OneSided(Phase, Bone, R, O, Bone_Root, FVector(1, 0, 0), 88.0, FVector(0, -8, 12),
                                  Phase * Phase);
                     }});
    for (const FClipSpec& Spec : Clips)
    {
        // The clip is named after the last part of its path, so "Rifle/Jog/MF_Rifle_Jog_Fwd" gives
        // "MF_Rifle_Jog_Fwd".
        const std::string Name = Spec.Path.substr(Spec.Path.rfind('/') + 1);
        const FAnimClipData Clip = MakeClip(Name.c_str(), Spec.Length, 9, Skeleton, Spec.Pose);
        // Without geometry the file holds only the bone and socket nodes and the animation. The
        // skeleton is still needed to resolve track names to nodes.
        FGlbContent File;
        File.Skeleton = &Skeleton;
        File.Clips = {&Clip};
        if (!WriteContentFile(Context, Root + "Anims/" + Spec.Path + ".glb", WriteGlb(File), OutError))
        {
            return false;
        }
    }
    return true;
}
}

HC_REGISTER_CONTENT_GENERATOR(Mannequin, &Generate);
