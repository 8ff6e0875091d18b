// hc.FxDemo and hc.FxLw: too few arguments do nothing, a template reads as missing, hc.FxDemo's picture comes at
// its time, and hc.FxLw refuses a colour that is not a plain number before anything else.
#include "DemoTestFixture.h"

namespace
{
using FParticleTemplateDemoTest = FDemoTest;
}

TEST_F(FParticleTemplateDemoTest, FxDemoReportsTheTemplateMissingAndTakesItsPicture)
{
    // With only the template name the command returns without even logging that the template is
    // missing.
    Command("hc.FxDemo Fountain");
    EXPECT_TRUE(Lines.Lines.empty());

    // The fourth argument is the time of the picture in seconds, here 0.5. The wait below to 0.48
    // ends just short of it.
    Command("hc.FxDemo Fountain 3 1 0.5");
    ASSERT_EQ(LinesStartingWith("HC_FX").size(), 1u);
    EXPECT_EQ(LinesStartingWith("HC_FX")[0], "HC_FX template Fountain NOT FOUND");
    StepUntil(0.48);
    EXPECT_TRUE(TakeScreenshots().empty());
    StepUntil(2.0);
    const auto Shots = TakeScreenshots();
    // Exactly one picture by 2.0: it is taken once and not repeated, and the missing template does
    // not stop it.
    ASSERT_EQ(Shots.size(), 1u);
    EXPECT_EQ(Shots[0].first, "fx_Fountain.png");
    EXPECT_FALSE(Shots[0].second);
    EXPECT_EQ(LinesStartingWith("HC_FX").size(), 1u);
}

TEST_F(FParticleTemplateDemoTest, FxDemoWithoutAPictureTimeCancelsThePreviousPicture)
{
    Command("hc.FxDemo Fountain 3 1 0.5");
    // A new command drops the pending picture even when it asks for none itself.
    Command("hc.FxDemo Fountain 3");
    StepUntil(1.0);
    EXPECT_TRUE(TakeScreenshots().empty());
}

TEST_F(FParticleTemplateDemoTest, FxLwNeedsFourArgumentsAndReportsTheTemplateMissing)
{
    Command("hc.FxLw Sparks 1 0");
    EXPECT_TRUE(Lines.Lines.empty());
    // All of these pass the number check: signs, a leading dot, a template given as a path and a
    // surplus fifth argument. Each therefore gets as far as the template lookup.
    for (const char* Line : {"hc.FxLw Sparks 1 0.5 0", "hc.FxLw /Game/Effects/Sparks.Sparks 0 0 1",
                             "hc.FxLw Sparks -1 +2 .5 extra"})
    {
        // Cleared for each command, so that the count of one belongs to this command alone.
        Lines.Lines.clear();
        Command(Line);
        ASSERT_EQ(Lines.Lines.size(), 1u) << Line;
        EXPECT_EQ(Lines.Lines[0], "HC_FX_LW template not found") << Line;
        EXPECT_TRUE(Warnings.Lines.empty()) << Line;
    }
    StepUntil(3.0);
    EXPECT_TRUE(TakeScreenshots().empty());
}

TEST_F(FParticleTemplateDemoTest, FxLwRefusesAColourThatIsNotAPlainNumber)
{
    // Several of these, such as 1e3, inf, nan and 0x10, are numbers to the C library's parser. The
    // command accepts less: an optional sign, digits and at most one dot.
    for (const char* Colour : {"1),Mode=Other", "abc", "1e3", "inf", "nan", "0x10", "1.0.0", "-"})
    {
        Lines.Lines.clear();
        Warnings.Lines.clear();
        const std::string Line = std::string("hc.FxLw Sparks 1 ") + Colour + " 0";
        Command(Line.c_str());
        // No "template not found" line appears, which shows that the colour is checked before the
        // template is looked up.
        EXPECT_TRUE(Lines.Lines.empty()) << Line;
        EXPECT_TRUE(WarnedContaining(std::string("HC_FX_LW refused: the colour '") + Colour + "' is not a number"))
            << Line;
    }
}
