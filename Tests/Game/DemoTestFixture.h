// The demo commands' tests: a test world with a player before whom the demos play, the commands entered at its
// console, time measured from the latest command, and the log lines and screenshot requests the demos leave.
#pragma once

#include "Console/ConsoleManager.h"
#include "Core/Paths.h"
#include "HCPlayerCharacter.h"
#include "HCTestWorld.h"
#include "Render/Screenshot.h"
#include "VerbosityLogCapture.h"
#include "World/ActorIterator.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The world's actors of class T, in the engine's actor order.
template <typename T>
TArray<T*> ActorsOf(UWorld* World)
{
    TArray<T*> Found;
    for (TActorIterator<T> It(World); It; ++It)
    {
        Found.Add(*It);
    }
    return Found;
}

class FDemoTest : public ::testing::Test
{
protected:
    FHCTestWorld TestWorld = MakeTestWorld();
    FVerbosityLogCapture Lines{ELogVerbosity::Display};
    FVerbosityLogCapture Warnings{ELogVerbosity::Warning};
    double CommandTime = 0.0;

    // Requests of earlier tests in this process are no business of this one.
    void SetUp() override { FScreenshotRequest::TakePending(); }

    void Command(const char* Line)
    {
        CommandTime = TestWorld.World->GetTimeSeconds();
        IConsoleManager::Get().Exec(Line, TestWorld.World);
    }

    double SinceCommand() const { return TestWorld.World->GetTimeSeconds() - CommandTime; }

    // Steps frames until at least Seconds have passed since the latest command. Frames are 1/60 s long, so a check
    // that something due at D has not happened yet steps to D - 0.02.
    void StepUntil(double Seconds)
    {
        while (SinceCommand() < Seconds)
        {
            TestWorld.Step();
        }
    }

    // The logged lines that begin with Prefix, in order.
    std::vector<std::string> LinesStartingWith(const std::string& Prefix) const
    {
        std::vector<std::string> Found;
        for (const std::string& Line : Lines.Lines)
        {
            if (Line.rfind(Prefix, 0) == 0)
            {
                Found.push_back(Line);
            }
        }
        return Found;
    }

    bool WarnedContaining(const std::string& Text) const
    {
        for (const std::string& Line : Warnings.Lines)
        {
            if (Line.find(Text) != std::string::npos)
            {
                return true;
            }
        }
        return false;
    }

    // The screenshot files asked for since the last call, as paths under Saved/, with whether each shows the HUD.
    std::vector<std::pair<std::string, bool>> TakeScreenshots()
    {
        std::vector<std::pair<std::string, bool>> Taken;
        const std::string Saved = *FPaths::ProjectSavedDir();
        for (const FScreenshotRequest::FPending& Request : FScreenshotRequest::TakePending())
        {
            std::string File = *Request.Filename;
            if (File.rfind(Saved, 0) == 0)
            {
                File = File.substr(Saved.size());
            }
            Taken.emplace_back(File, Request.bShowUI);
        }
        return Taken;
    }
};
