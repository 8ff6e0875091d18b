// The code-effect library is read once per process: the game tests read it from the project's own data before any
// test runs, so that a test which points the project folder elsewhere first cannot leave it empty for the rest.
#include "HCCodeFx.h"

#include <gtest/gtest.h>

namespace
{
class FCodeFxLibraryEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { LoadCodeEffects(); }
};

const ::testing::Environment* const CodeFxLibraryEnvironment =
    ::testing::AddGlobalTestEnvironment(new FCodeFxLibraryEnvironment);
}
