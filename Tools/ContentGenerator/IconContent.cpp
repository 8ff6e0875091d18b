// The HUD icons "T_<name>_128": 128-pixel white glyphs on clear ground for the ammunition, reload and the
// classes' abilities (the "icon" names of Data/classes/).
#include "ContentFiles.h"
#include "ContentGenerator.h"

#include "Core/MathUtility.h"
#include "Render/PngImage.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{
// Draws each HUD icon from a formula and saves it as a PNG. The table pairs a name with a test for
// whether a point lies inside the shape, built from boxes, discs, rings and triangles. Generate
// hands each test to Render, which samples it over the pixel grid, then encodes the image and
// writes it under the icon's name. Shapes use fractions of the image, so they do not depend on the
// pixel size.
constexpr int32 Size = 128;

// A glyph says for a point in [0, 1]² (y down) whether it is inside.
using FGlyph = std::function<bool(double X, double Y)>;

bool InBox(double X, double Y, double X0, double Y0, double X1, double Y1)
{
    return X >= X0 && X <= X1 && Y >= Y0 && Y <= Y1;
}
bool InDisc(double X, double Y, double CX, double CY, double R)
{
    return (X - CX) * (X - CX) + (Y - CY) * (Y - CY) <= R * R;
}
// The outer edge belongs to the ring and the inner edge does not.
bool InRing(double X, double Y, double CX, double CY, double R0, double R1)
{
    return InDisc(X, Y, CX, CY, R1) && !InDisc(X, Y, CX, CY, R0);
}
// Inside the triangle A, B, C (either winding).
bool InTriangle(double X, double Y, double AX, double AY, double BX, double BY, double CX, double CY)
{
    // The sign tells which side of an edge the point is on. Inside, all three signs agree; zero
    // counts for either, so edges are included.
    auto Side = [X, Y](double X0, double Y0, double X1, double Y1) { return (X1 - X0) * (Y - Y0) - (Y1 - Y0) * (X - X0); };
    const double D0 = Side(AX, AY, BX, BY), D1 = Side(BX, BY, CX, CY), D2 = Side(CX, CY, AX, AY);
    return (D0 >= 0 && D1 >= 0 && D2 >= 0) || (D0 <= 0 && D1 <= 0 && D2 <= 0);
}

struct FIcon
{
    const char* Name;
    FGlyph Glyph;
};

// The name becomes part of the file name: "reload" is written as UI/Icons/T_reload_128.png.
// Renaming an entry therefore renames the asset.
const FIcon Icons[] = {
    {"ammunition_magazine",
     [](double X, double Y) {
         // Three upright cartridges, each a box 0.14 wide with a pointed tip reaching up to 0.18.
         // The disc fills out the shoulder between the two.
         for (const double CX : {0.3, 0.5, 0.7})
         {
             if (InBox(X, Y, CX - 0.07, 0.4, CX + 0.07, 0.85) || InDisc(X, Y, CX, 0.4, 0.07) ||
                 InTriangle(X, Y, CX - 0.07, 0.4, CX + 0.07, 0.4, CX, 0.18))
             {
                 return true;
             }
         }
         return false;
     }},
    {"reload",
     [](double X, double Y) {
         // With y down, negative angles are the upper half. Dropping those up to -2.6 radians,
         // about -149°, opens a gap at the left just above the middle, and the downward arrowhead
         // sits over it.
         const double Angle = std::atan2(Y - 0.5, X - 0.5);
         return (InRing(X, Y, 0.5, 0.5, 0.24, 0.34) && Angle > -2.6) ||
                InTriangle(X, Y, 0.08, 0.34, 0.36, 0.34, 0.22, 0.56);
     }},
    {"GuardDome",
     [](double X, double Y) {
         return InBox(X, Y, 0.22, 0.18, 0.78, 0.5) || InTriangle(X, Y, 0.22, 0.5, 0.78, 0.5, 0.5, 0.88);
     }},
    {"Overcharge",
     [](double X, double Y) {
         return InTriangle(X, Y, 0.5, 0.12, 0.18, 0.5, 0.82, 0.5) || InBox(X, Y, 0.38, 0.5, 0.62, 0.88);
     }},
    {"RallyPulse",
     [](double X, double Y) { return InBox(X, Y, 0.4, 0.15, 0.6, 0.85) || InBox(X, Y, 0.15, 0.4, 0.85, 0.6); }},
    {"MendingField",
     [](double X, double Y) {
         return InRing(X, Y, 0.5, 0.5, 0.38, 0.45) || InBox(X, Y, 0.43, 0.25, 0.57, 0.75) ||
                InBox(X, Y, 0.25, 0.43, 0.75, 0.57);
     }},
    {"ReavingLunge",
     [](double X, double Y) {
         return InTriangle(X, Y, 0.55, 0.15, 0.9, 0.5, 0.55, 0.85) || InBox(X, Y, 0.12, 0.42, 0.6, 0.58);
     }},
    {"ShieldSurge",
     [](double X, double Y) {
         return InRing(X, Y, 0.5, 0.5, 0.36, 0.44) || InBox(X, Y, 0.34, 0.3, 0.66, 0.5) ||
                InTriangle(X, Y, 0.34, 0.5, 0.66, 0.5, 0.5, 0.72);
     }},
    {"RiftGrenade",
     [](double X, double Y) {
         const double Angle = std::atan2(Y - 0.5, X - 0.5);
         // The cosine peaks eight times per turn, giving eight spikes. The radius is 0.38 at angle
         // 0 and falls to 0.24 at 22.5°, where the negative cosine is clamped to zero.
         const double Radius = 0.24 + 0.14 * std::max(0.0, std::cos(8.0 * Angle));
         return InDisc(X, Y, 0.5, 0.5, Radius);
     }},
    {"SeamStep",
     [](double X, double Y) {
         // The triangles overlap between 0.45 and 0.55, which joins them into one jagged bolt.
         return InTriangle(X, Y, 0.6, 0.1, 0.25, 0.55, 0.55, 0.55) || InTriangle(X, Y, 0.45, 0.45, 0.75, 0.45, 0.4, 0.9);
     }},
    {"ShoulderCharge",
     [](double X, double Y) {
         // Two chevrons pointing right, with tips at 0.45 and 0.75. Each is a triangle and its
         // mirror image about the middle line.
         for (const double Offset : {0.0, 0.3})
         {
             const double X0 = 0.15 + Offset;
             if (InTriangle(X, Y, X0, 0.2, X0 + 0.3, 0.5, X0 + 0.12, 0.5) ||
                 InTriangle(X, Y, X0, 0.8, X0 + 0.3, 0.5, X0 + 0.12, 0.5))
             {
                 return true;
             }
         }
         return false;
     }},
};

// White where the glyph is, with 4×4 samples per pixel for smooth edges; clear elsewhere.
FRgbaImage Render(const FGlyph& Glyph)
{
    FRgbaImage Image;
    Image.Width = Size;
    Image.Height = Size;
    Image.Pixels.SetNumZeroed(Size * Size * 4);
    for (int32 Y = 0; Y < Size; ++Y)
    {
        for (int32 X = 0; X < Size; ++X)
        {
            int32 Covered = 0;
            for (int32 Sample = 0; Sample < 16; ++Sample)
            {
                // Samples sit at the centres of a 4×4 grid: the remainder picks the column and the
                // integer quotient the row. The first in a pixel is 0.125 of a pixel from its left
                // and top edges.
                const double U = (X + (Sample % 4 + 0.5) / 4.0) / Size;
                const double V = (Y + (Sample / 4 + 0.5) / 4.0) / Size;
                Covered += Glyph(U, V) ? 1 : 0;
            }
            uint8* Pixel = &Image.Pixels[(Y * Size + X) * 4];
            // Clear pixels are white as well, so blending between neighbours does not darken the
            // glyph's edge.
            Pixel[0] = Pixel[1] = Pixel[2] = 255;
            // Alpha is the covered share of 16 samples, rounded down: 8 gives 127 and 16 gives
            // 255.
            Pixel[3] = static_cast<uint8>(Covered * 255 / 16);
        }
    }
    return Image;
}

// Stops at the first icon that cannot be encoded or written; those already written stay on disk.
bool Generate(const FContentGeneratorContext& Context, std::string& OutError)
{
    for (const FIcon& Icon : Icons)
    {
        TArray<uint8> Bytes;
        FString Error;
        if (!EncodePng(Render(Icon.Glyph), Bytes, Error))
        {
            OutError = *Error;
            return false;
        }
        const std::vector<unsigned char> Data(Bytes.begin(), Bytes.end());
        if (!WriteContentFile(Context, std::string("UI/Icons/T_") + Icon.Name + "_128.png", Data, OutError))
        {
            return false;
        }
    }
    return true;
}
}

// The name given here is also what selects these icons on the command line.
HC_REGISTER_CONTENT_GENERATOR(Icons, &Generate);
