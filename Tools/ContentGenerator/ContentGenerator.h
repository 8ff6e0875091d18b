// The content generator's registry: each kind of stand-in content (meshes, maps, sounds…) registers one generator.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Where a generator writes. Generators are deterministic: the same program writes the same bytes every run.
struct FContentGeneratorContext
{
    // The project's Content/ folder.
    std::filesystem::path ContentDir;
    // Every file a generator writes is added here (relative to ContentDir), for the program's summary.
    std::vector<std::filesystem::path>* WrittenFiles = nullptr;
};

// Returns false with OutError when the content could not be made.
using FContentGeneratorFunction = bool (*)(const FContentGeneratorContext& Context, std::string& OutError);

struct FContentGenerator
{
    const char* Name;
    FContentGeneratorFunction Generate;
};

// The registered generators, in name order.
std::vector<FContentGenerator> GetContentGenerators();

struct FContentGeneratorRegistration
{
    FContentGeneratorRegistration(const char* Name, FContentGeneratorFunction Generate);
};

// At namespace scope in the generator's file: HC_REGISTER_CONTENT_GENERATOR(Sounds, &GenerateSounds);
#define HC_REGISTER_CONTENT_GENERATOR(Name, Function)                                                                \
    static const FContentGeneratorRegistration ContentGeneratorRegistration_##Name(#Name, Function)
