// Debug lines: recorded in their world with what was asked, kept for their lifetime, one frame, or until flushed.
#include "WorldTestFixture.h"

#include "World/DebugDraw.h"

#include <gtest/gtest.h>

// Draws lines with different lifetimes into one world and then steps it, watching the list shrink
// as each kind runs out. A second world shows that lines stay in the world they were drawn in. The
// other test shows that a dedicated server records none.
TEST(WorldDebugDraw, LinesAreRecordedPerWorldAndExpireByLifetime)
{
    FWorldTestWorld Test;
    FWorldTestWorld Other(FURL(), FName("OtherDebugWorld"));
    const FColor Team(120, 190, 255);
    DrawDebugLine(Test.World, FVector(0, 0, 0), FVector(100, 0, 0), Team, false, 0.1f, 0, 1.6f);
    DrawDebugLine(Test.World, FVector(0, 0, 0), FVector(0, 100, 0), FColor::White);
    DrawDebugLine(Test.World, FVector(0, 0, 0), FVector(0, 0, 100), FColor::Red, true);
    DrawDebugLine(nullptr, FVector::ZeroVector, FVector::OneVector, FColor::Red);

    // Held by reference, so the later counts see the world's own list change.
    const TArray<FDebugLine>& Lines = Test.World->GetDebugLines().GetLines();
    // Four calls but three lines: the one with a null world is ignored.
    ASSERT_EQ(Lines.Num(), 3);
    EXPECT_EQ(Lines[0].End, FVector(100, 0, 0));
    EXPECT_EQ(Lines[0].Color, Team);
    EXPECT_FLOAT_EQ(Lines[0].Thickness, 1.6f);
    EXPECT_EQ(Other.World->GetDebugLines().GetLines().Num(), 0);

    Test.Step(); // the one-frame line goes
    EXPECT_EQ(Lines.Num(), 2);
    Test.Step(6); // 0.1 s later the timed line goes
    ASSERT_EQ(Lines.Num(), 1);
    EXPECT_TRUE(Lines[0].bPersistent);
    Test.Step(600);
    EXPECT_EQ(Lines.Num(), 1);
    FlushPersistentDebugLines(Test.World);
    EXPECT_EQ(Lines.Num(), 0);
}

TEST(WorldDebugDraw, ADedicatedServerDrawsNothing)
{
    FWorldTestWorld Test;
    Test.World->SetNetMode(NM_DedicatedServer);
    DrawDebugLine(Test.World, FVector::ZeroVector, FVector::OneVector, FColor::Red, true);
    // No step runs between the draw and this count, so an empty list means the line was refused,
    // not expired.
    EXPECT_EQ(Test.World->GetDebugLines().GetLines().Num(), 0);
    Test.World->SetNetMode(NM_Standalone);
}
