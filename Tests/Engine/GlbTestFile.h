// FGlbTestFile: a binary glTF built by hand in a test: a JSON document, one buffer of data, and the bytes of both.
#pragma once

#include "Core/Array.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

class FGlbTestFile
{
public:
    nlohmann::json Json = {{"asset", {{"version", "2.0"}}}};

    // Appends floats as one accessor of Type ("SCALAR", "VEC3"…) and returns its index.
    int AddFloats(const std::vector<float>& Values, const char* Type, int Components)
    {
        return AddAccessor(Values.data(), Values.size() * sizeof(float), 5126,
                           static_cast<int>(Values.size()) / Components, Type);
    }
    int AddIndices(const std::vector<uint16_t>& Values)
    {
        return AddAccessor(Values.data(), Values.size() * sizeof(uint16_t), 5123, static_cast<int>(Values.size()),
                           "SCALAR");
    }
    int AddJoints(const std::vector<uint8_t>& Values)
    {
        return AddAccessor(Values.data(), Values.size(), 5121, static_cast<int>(Values.size()) / 4, "VEC4");
    }

    // The .glb bytes (one buffer over all the data unless Json sets "buffers"): header, JSON chunk (space padded) and BIN chunk (zero padded).
    TArray<uint8> Bytes() const
    {
        nlohmann::json Document = Json;
        if (!Document.contains("buffers"))
        {
            Document["buffers"] = nlohmann::json::array({{{"byteLength", Bin.size()}}});
        }
        std::string Text = Document.dump();
        while (Text.size() % 4 != 0)
        {
            Text += ' ';
        }
        std::vector<uint8_t> Data = Bin;
        while (Data.size() % 4 != 0 || Data.empty())
        {
            Data.push_back(0);
        }
        std::vector<uint8_t> Out;
        auto Put32 = [&Out](uint32_t Value) {
            for (int Shift = 0; Shift < 32; Shift += 8)
            {
                Out.push_back(static_cast<uint8_t>(Value >> Shift));
            }
        };
        Put32(0x46546C67);
        Put32(2);
        Put32(static_cast<uint32_t>(12 + 8 + Text.size() + 8 + Data.size()));
        Put32(static_cast<uint32_t>(Text.size()));
        Put32(0x4E4F534A);
        Out.insert(Out.end(), Text.begin(), Text.end());
        Put32(static_cast<uint32_t>(Data.size()));
        Put32(0x004E4942);
        Out.insert(Out.end(), Data.begin(), Data.end());
        TArray<uint8> Result;
        for (uint8_t Byte : Out)
        {
            Result.Add(Byte);
        }
        return Result;
    }

private:
    int AddAccessor(const void* Data, size_t Size, int ComponentType, int Count, const char* Type)
    {
        while (Bin.size() % 4 != 0)
        {
            Bin.push_back(0);
        }
        const size_t Offset = Bin.size();
        Bin.resize(Offset + Size);
        std::memcpy(Bin.data() + Offset, Data, Size);
        Json["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", Offset}, {"byteLength", Size}});
        Json["accessors"].push_back({{"bufferView", static_cast<int>(Json["bufferViews"].size()) - 1},
                                     {"componentType", ComponentType},
                                     {"count", Count},
                                     {"type", Type}});
        return static_cast<int>(Json["accessors"].size()) - 1;
    }

    std::vector<uint8_t> Bin;
};

// A root joint 100 cm up, a lower arm 50 cm forward of it turned 90° about Z, the socket "hand_r" 10 cm along
// the lower arm, and one skinned triangle. The clip turns the lower arm from 0° to 90° over two seconds.
inline FGlbTestFile MakeTurningArmFile()
{
    FGlbTestFile File;
    const double Half = std::sqrt(0.5);
    File.Json["nodes"] = {
        {{"name", "root"}, {"translation", {0, 0, 100}}, {"children", {1}}},
        {{"name", "lowerarm_r"}, {"translation", {50, 0, 0}}, {"rotation", {0, 0, Half, Half}}, {"children", {2}}},
        {{"name", "hand_r"}, {"translation", {10, 0, 0}}},
        {{"mesh", 0}, {"skin", 0}}};
    File.Json["skins"] = {{{"joints", {1, 0}}}};
    const int Positions = File.AddFloats({0, 0, 0, 10, 0, 0, 0, 10, 0}, "VEC3", 3);
    const int Joints = File.AddJoints({1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0});
    const int Weights = File.AddFloats({1, 0, 0, 0, 2, 0, 0, 0, 1, 1, 0, 0}, "VEC4", 4);
    File.Json["meshes"] = {{{"primitives",
                             {{{"attributes", {{"POSITION", Positions}, {"JOINTS_0", Joints}, {"WEIGHTS_0", Weights}}}}}}}};
    const int Times = File.AddFloats({0, 2}, "SCALAR", 1);
    const int Rotations = File.AddFloats({0, 0, 0, 1, 0, 0, float(Half), float(Half)}, "VEC4", 4);
    File.Json["animations"] = {{{"name", "Turn"},
                                {"samplers", {{{"input", Times}, {"output", Rotations}, {"interpolation", "LINEAR"}}}},
                                {"channels", {{{"sampler", 0}, {"target", {{"node", 1}, {"path", "rotation"}}}}}}}};
    return File;
}
