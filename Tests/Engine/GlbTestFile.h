// FGlbTestFile: a binary glTF built by hand in a test: a JSON document, one buffer of data, and the bytes of both.
#pragma once

#include "Core/Array.h"

#include <nlohmann/json.hpp>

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
