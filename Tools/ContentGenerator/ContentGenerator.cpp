// The content generator's registry and its entry: runs every generator (or the ones named) into Content/.
#include "ContentGenerator.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Collects generators before main starts and then runs them by name, stopping at the first
// failure. Registration objects in other source files append to one list during static
// initialisation, and main reads sorted copies of it. The list is a local static, built on first
// use, so the order in which those files initialise does not matter.
std::vector<FContentGenerator>& Registry()
{
    static std::vector<FContentGenerator> Generators;
    return Generators;
}

void PrintUsage()
{
    std::fprintf(stderr, "usage: halcrest-content CONTENT_DIR [GENERATOR ...]\n  generators:");
    for (const FContentGenerator& Generator : GetContentGenerators())
    {
        std::fprintf(stderr, " %s", Generator.Name);
    }
    std::fprintf(stderr, "\n");
}
}

FContentGeneratorRegistration::FContentGeneratorRegistration(const char* Name, FContentGeneratorFunction Generate)
{
    Registry().push_back({Name, Generate});
}

std::vector<FContentGenerator> GetContentGenerators()
{
    std::vector<FContentGenerator> Sorted = Registry();
    std::sort(Sorted.begin(), Sorted.end(),
              [](const FContentGenerator& A, const FContentGenerator& B) { return std::strcmp(A.Name, B.Name) < 0; });
    return Sorted;
}

int main(int ArgC, char** ArgV)
{
    if (ArgC < 2)
    {
        PrintUsage();
        return 2;
    }
    const std::vector<std::string> Wanted(ArgV + 2, ArgV + ArgC);
    // Names are checked before anything runs, so a mistyped one writes no files. Exit code 2 means
    // bad arguments, 1 a generator that failed.
    for (const std::string& Name : Wanted)
    {
        const std::vector<FContentGenerator> All = GetContentGenerators();
        if (std::none_of(All.begin(), All.end(), [&Name](const FContentGenerator& G) { return Name == G.Name; }))
        {
            std::fprintf(stderr, "halcrest-content: no generator named %s\n", Name.c_str());
            PrintUsage();
            return 2;
        }
    }

    std::vector<std::filesystem::path> Written;
    const FContentGeneratorContext Context{ArgV[1], &Written};
    // The loop walks the registry, not the arguments: generators run in name order, and one named
    // twice runs once.
    for (const FContentGenerator& Generator : GetContentGenerators())
    {
        if (!Wanted.empty() && std::find(Wanted.begin(), Wanted.end(), Generator.Name) == Wanted.end())
        {
            continue;
        }
        // Written is shared by the generators, so the difference in size is this one's count.
        const size_t Before = Written.size();
        std::string Error;
        if (!Generator.Generate(Context, Error))
        {
            std::fprintf(stderr, "halcrest-content: %s failed: %s\n", Generator.Name, Error.c_str());
            return 1;
        }
        std::printf("%s: %zu files\n", Generator.Name, Written.size() - Before);
    }
    return 0;
}
