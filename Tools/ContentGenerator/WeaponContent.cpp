// The weapon meshes: rifle, SMG and cannon built of boxes around the grip, the barrel along +X; and their material.
#include "ContentFiles.h"
#include "ContentGenerator.h"
#include "GlbWriter.h"

#include "Render/ShapeGeometry.h"

namespace
{
struct FBoxPart
{
    FVector Min;
    FVector Max;
};

bool WriteWeapon(const FContentGeneratorContext& Context, const char* Name, std::initializer_list<FBoxPart> Parts,
                 std::string& OutError)
{
    FMeshGeometry Geometry;
    for (const FBoxPart& Part : Parts)
    {
        AppendBox(Geometry, Part.Min, Part.Max);
    }
    FGlbContent File;
    File.Geometry = &Geometry;
    File.Slots = {{"Metal", "/Game/Weapons/Materials/M_Weapon.M_Weapon"}};
    return WriteContentFile(Context, std::string("Weapons/") + Name + ".glb", WriteGlb(File), OutError);
}

bool Generate(const FContentGeneratorContext& Context, std::string& OutError)
{
    // The grip is at the origin; the muzzle is the mesh's front face (+X), which the character visual finds from
    // the bounds.
    return WriteWeapon(Context, "WPN_Rifle",
                       {{FVector(-2, -2.5, -12), FVector(4, 2.5, 0)},     // grip
                        {FVector(-24, -3, -4), FVector(30, 3, 5)},        // receiver and stock
                        {FVector(30, -1.5, 0), FVector(62, 1.5, 3)},      // barrel
                        {FVector(8, -2, -14), FVector(14, 2, -4)},        // magazine
                        {FVector(2, -1, 5), FVector(14, 1, 8)}},          // sight
                       OutError) &&
           WriteWeapon(Context, "WPN_SMG",
                       {{FVector(-2, -2.5, -11), FVector(4, 2.5, 0)},
                        {FVector(-10, -3, -3), FVector(22, 3, 5)},
                        {FVector(22, -1.5, 0), FVector(36, 1.5, 3)},
                        {FVector(6, -1.5, -20), FVector(10, 1.5, -3)}},
                       OutError) &&
           WriteWeapon(Context, "WPN_Cannon",
                       {{FVector(-2, -3, -12), FVector(5, 3, 0)},
                        {FVector(-30, -6, -6), FVector(24, 6, 8)},
                        {FVector(24, -5, -4), FVector(70, 5, 6)},
                        {FVector(-8, -4, 8), FVector(10, 4, 12)}},
                       OutError) &&
           WriteContentFile(Context, "Weapons/Materials/M_Weapon.json",
                            std::string("{\n  \"Type\": \"Material\",\n  \"VectorParameters\": {\"Color\": [0.09, 0.09, 0.1, 1]}\n}\n"),
                            OutError);
}
}

HC_REGISTER_CONTENT_GENERATOR(Weapons, &Generate);
