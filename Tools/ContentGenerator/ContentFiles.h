// Writing one generated file under Content/ and recording it in the generator's summary.
#pragma once

#include "ContentGenerator.h"

#include <string>
#include <vector>

// Relative is a '/' path under Content/ ("Weapons/WPN_Rifle.glb"); its folders are made as needed.
bool WriteContentFile(const FContentGeneratorContext& Context, const std::string& Relative,
                      const std::vector<unsigned char>& Bytes, std::string& OutError);
bool WriteContentFile(const FContentGeneratorContext& Context, const std::string& Relative, const std::string& Text,
                      std::string& OutError);
