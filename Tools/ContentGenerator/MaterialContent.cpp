// The stand-alone materials: the code effects' quad material, the boss's glow and trim, and the arena's surfaces.
#include "ContentFiles.h"
#include "ContentGenerator.h"

namespace
{
struct FMaterialFile
{
    const char* Path;
    const char* Text;
};

const FMaterialFile Materials[] = {
    // Each instance's colour and alpha are its four custom floats; alpha 0 leaves nothing on screen.
    {"FX/M_HCFx.json", R"({
  "Type": "Material",
  "BlendMode": "Translucent",
  "Unlit": true,
  "ColorFromCustomData": true
}
)"},
    {"Room/Materials/M_HCGlow.json", R"({
  "Type": "Material",
  "BlendMode": "Additive",
  "Unlit": true,
  "ColorParameter": "Colour",
  "IntensityParameter": "Intensity",
  "VectorParameters": {"Colour": [1, 0.5, 0.1, 1]},
  "ScalarParameters": {"Intensity": 1}
}
)"},
    {"Room/Materials/MI_trim_girder_s0.json", R"({
  "Type": "Material",
  "VectorParameters": {"Color": [0.32, 0.3, 0.28, 1]}
}
)"},
    {"Maps/Materials/M_Floor.json", R"({
  "Type": "Material",
  "VectorParameters": {"Color": [0.2, 0.19, 0.18, 1]}
}
)"},
    {"Maps/Materials/M_Wall.json", R"({
  "Type": "Material",
  "VectorParameters": {"Color": [0.5, 0.42, 0.34, 1]}
}
)"},
    {"Maps/Materials/M_Cover.json", R"({
  "Type": "Material",
  "VectorParameters": {"Color": [0.25, 0.4, 0.45, 1]}
}
)"},
    {"Maps/Materials/M_Light.json", R"({
  "Type": "Material",
  "Unlit": true,
  "VectorParameters": {"Color": [4, 3.4, 2.6, 1]}
}
)"},
};

bool Generate(const FContentGeneratorContext& Context, std::string& OutError)
{
    for (const FMaterialFile& Material : Materials)
    {
        if (!WriteContentFile(Context, Material.Path, std::string(Material.Text), OutError))
        {
            return false;
        }
    }
    return true;
}
}

HC_REGISTER_CONTENT_GENERATOR(Materials, &Generate);
