// Another machine's pawn on a client moves smoothly between snapshots and shows where the server had it 100 ms ago.
#include "NetTestFixture.h"

#include "Net/NetProxyInterpolation.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(NetProxyInterpolation, AnotherPawnMovesSmoothlyAndLagsTheServerByTheDelay)
{
    FNetLinkSettings Link;
    Link.DelaySeconds = 0.05;
    Link.JitterSeconds = 0.02;
    Link.Seed = 11;
    FNetTestSession Session(Link);
    ASSERT_TRUE(Session.Join(1));
    FNetTestWorld& Watcher = *Session.Clients[0];
    // A pawn the server moves at an even speed along X, the way a bot walks.
    ANetTestCharacter* ServerPawn =
        Session.Server->World->SpawnActor<ANetTestCharacter>(FVector(0.0, 600.0, 100.0), FRotator::ZeroRotator);
    ASSERT_NE(ServerPawn, nullptr);
    ASSERT_TRUE(Session.StepUntil(
        [&] { return Watcher.FindCopyOf<ANetTestCharacter>(ServerPawn, *Session.Server->Driver) != nullptr; }));
    const double Speed = 450.0;
    const FVector Start = ServerPawn->GetActorLocation();
    auto Walk = [&](int32 Frames, std::vector<double>* Steps, std::vector<double>* Lags) {
        const AActor* Watched = Watcher.FindCopyOf<ANetTestCharacter>(ServerPawn, *Session.Server->Driver);
        double Previous = Watched->GetActorLocation().X;
        for (int32 Frame = 0; Frame < Frames; ++Frame)
        {
            ServerPawn->SetActorLocation(Start + FVector(Speed * Session.Server->World->GetTimeSeconds(), 0.0, 0.0),
                                         false, nullptr, ETeleportType::TeleportPhysics);
            Session.Step();
            Watched = Watcher.FindCopyOf<ANetTestCharacter>(ServerPawn, *Session.Server->Driver);
            ASSERT_NE(Watched, nullptr);
            const double Now = Watched->GetActorLocation().X;
            if (Steps != nullptr)
            {
                Steps->push_back((Now - Previous) / (Speed * FNetTestSession::FrameSeconds));
                Lags->push_back((ServerPawn->GetActorLocation().X - Now) / Speed);
            }
            Previous = Now;
        }
    };
    Walk(60, nullptr, nullptr);
    std::vector<double> Steps;
    std::vector<double> LagSeconds;
    Walk(120, &Steps, &LagSeconds);

    // Placed at each snapshot (30 a second at 60 frames a second), every other frame would not move and the ones
    // between would move twice as far.
    const auto [Slowest, Fastest] = std::minmax_element(Steps.begin(), Steps.end());
    EXPECT_GT(*Slowest, 0.8) << "a frame's step, as a share of the server's";
    EXPECT_LT(*Fastest, 1.2);
    const auto [LeastLag, MostLag] = std::minmax_element(LagSeconds.begin(), LagSeconds.end());
    EXPECT_GT(*LeastLag, FNetProxyInterpolator::DelaySeconds - 0.03);
    EXPECT_LT(*MostLag, FNetProxyInterpolator::DelaySeconds + 0.03);
    EXPECT_EQ(Watcher.Driver->GetStatistics().PacketsRejected, 0u);
}
