// What the game registers before the engine starts: the build target's name, the game and rules modules, and
// console commands with their help texts.
#include "Console/ConsoleManager.h"
#include "Core/ModuleManager.h"
#include "Core/TargetName.h"

#include <gtest/gtest.h>

// Reads the process-wide target, module and console registries without creating a world, so what
// the tests find was registered before their bodies ran. The first test compares names and loaded
// modules, and the second finds each command by name and checks its help text.
TEST(GameRegistration, NamesTheTargetAndRegistersTheGameAndRulesModules)
{
    EXPECT_EQ(GetTargetName().ToStdString(), "Halcrest");
    EXPECT_EQ(FModuleManager::Get().GetProjectName().ToStdString(), "Halcrest");
    EXPECT_TRUE(FModuleManager::Get().IsModuleLoaded("Halcrest"));
    EXPECT_TRUE(FModuleManager::Get().IsModuleLoaded("HalcrestCore"));
}

TEST(GameRegistration, ConsoleCommandsCarryTheirHelpTexts)
{
    // Help texts are compared whole, so rewording a command's help means changing its row here.
    // Adjacent string literals join with nothing between them, which is why the first piece of the
    // hc.BotMatch row ends in a space.
    const struct
    {
        const char* Name;
        const char* Help;
    } Commands[] = {
        {"hc.At", "hc.At <seconds> <command ...>: run a console command after a delay"},
        {"hc.BotMatch", "Starts a bot-only match: hc.BotMatch <seconds> [report path or -] [keep]; the process quits "
                        "when it ends unless keep is given"},
        {"hc.Capture",
         "hc.Capture <seconds> <dir> [first | x y z pitch yaw]: one screenshot per frame from a spectator camera"},
        {"hc.HandOffset", "hc.HandOffset pitch yaw roll x y z: weapon placement in the hand"},
        {"hc.PlaySession",
         "hc.PlaySession [countdown seconds]: the playable raid around the local player (one at a time)"},
        {"hc.Record", "hc.Record <fps> <seconds> <dir>: one screenshot (UI shown) per frame into <dir>"},
        {"hc.Shot", "hc.Shot <name> <after seconds> [x y z yaw pitch]: screenshot, optionally from a fixed camera"},
        {"hc.Squad", "hc.Squad <n> [forward cm]: bots in a row in front of the player, for look reviews"},
    };
    for (const auto& Command : Commands)
    {
        IConsoleObject* Object = IConsoleManager::Get().FindConsoleObject(Command.Name);
        // Both checks are ASSERTs because the lines after them dereference the result; the first
        // missing command therefore ends the test.
        ASSERT_NE(Object, nullptr) << Command.Name;
        ASSERT_NE(Object->AsCommand(), nullptr) << Command.Name;
        EXPECT_EQ(Object->GetHelp().ToStdString(), Command.Help) << Command.Name;
    }
}
