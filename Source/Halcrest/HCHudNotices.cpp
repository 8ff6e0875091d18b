// The HUD's notice feed (merged repeats, six lines at most) and its centre callouts.
#include "HCHud.h"

#include "World/Engine.h"
#include "World/Font.h"

namespace
{
// Equal when they differ at most in the case of ASCII letters.
bool SameNoticeText(const FString& A, const FString& B)
{
    // Equal lengths let the loop below index both strings by A's length.
    if (A.Len() != B.Len())
    {
        return false;
    }
    for (int32 Index = 0; Index < A.Len(); ++Index)
    {
        // Characters outside A to Z pass through unchanged: "Loot" equals "LOOT", but accented
        // letters have to match exactly.
        auto Lower = [](char C) { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C; };
        if (Lower(A[Index]) != Lower(B[Index]))
        {
            return false;
        }
    }
    return true;
}
}

// Expired notices are dropped before the search, so a repeat of one starts a new line at count 1
// instead of reviving the old one. A live match on the same channel keeps its place, colour and
// first spelling.
void AHCHud::AddNotice(const FString& Text, const FColor& Color, uint8 Channel, float Seconds)
{
    const double Time = Now();
    Notices.RemoveAll([Time](const FHCHudNotice& Notice) { return Time > Notice.EndTime; });
    for (FHCHudNotice& Notice : Notices)
    {
        if (Notice.Channel == Channel && SameNoticeText(Notice.Text, Text))
        {
            ++Notice.Count;
            // Resetting the start makes the line fade in again. The end counts from now and can
            // come sooner than before: a line with 8 seconds left, repeated with 2, ends in 2.
            Notice.StartTime = Time;
            Notice.EndTime = Time + Seconds;
            return;
        }
    }
    Notices.Add(FHCHudNotice{Text, Color, Channel, Time, Time + Seconds, 1});
    if (Notices.Num() > MaxNotices)
    {
        // New lines join at the end, so the front goes first: one line over the limit removes
        // index 0. A merged repeat does not move its line back, so a refreshed one can still be
        // the next to go.
        Notices.RemoveAt(0, Notices.Num() - MaxNotices);
    }
}

void AHCHud::AddSystemNotice(const FString& Text, const FColor& Color, float Seconds)
{
    // Channel 2 gets the "SYS" label in DrawNotices.
    AddNotice(Text, Color, 2, Seconds);
}

void AHCHud::AddCallout(const FString& Text, float Seconds)
{
    // Expired callouts go here as well as at drawing, so the list stays short in a world that never draws.
    const double Time = Now();
    Callouts.RemoveAll([Time](const FHCHudCallout& Callout) { return Time > Callout.EndTime; });
    Callouts.Add(FHCHudCallout{Text, Time + Seconds});
}

void AHCHud::DrawCallouts()
{
    const double Time = Now();
    Callouts.RemoveAll([Time](const FHCHudCallout& Callout) { return Time > Callout.EndTime; });
    const float U = HudScale;
    float Y = 150.0f * U;
    for (const FHCHudCallout& Callout : Callouts)
    {
        // Allows 23 units a character plus 20 of padding on either side: 10 characters give 270
        // units before scaling.
        const float BoxWidth = (static_cast<float>(Callout.Text.Len()) * 23.0f + 40.0f) * U;
        const float X = (Width() - BoxWidth) * 0.5f;
        DrawRect(PanelColor, X, Y - 8.0f * U, BoxWidth, 46.0f * U);
        DrawText(Callout.Text, AlertColor, X + 20.0f * U, Y, GEngine->GetMediumFont(), 1.76f * U);
        // The box is 46 units high, so a step of 54 leaves a gap of 8 between callouts.
        Y += 54.0f * U;
    }
}

void AHCHud::DrawNotices()
{
    const double Time = Now();
    Notices.RemoveAll([Time](const FHCHudNotice& Notice) { return Time > Notice.EndTime; });
    const float U = HudScale;
    float Y = 0.36f * Height();
    for (const FHCHudNotice& Notice : Notices)
    {
        // The factor is 1 / 0.15, so a line reaches full strength after 0.15 seconds; at 0.075 it
        // is half visible. The second factor fades it out over its last second: 0.4 seconds left
        // gives 0.4.
        const float FadeIn = FMath::Clamp(static_cast<float>(Time - Notice.StartTime) * 6.6666665f, 0.0f, 1.0f);
        const float Alpha = FadeIn * FMath::Clamp(static_cast<float>(Notice.EndTime - Time), 0.0f, 1.0f);
        const TCHAR* Label = Notice.Channel == 0 ? TEXT("LOOT") : Notice.Channel == 1 ? TEXT("PARTY") : TEXT("SYS");
        const FString LabelText(Label);
        const FString Line =
            Notice.Count < 2 ? Notice.Text : FString::Printf(TEXT("%s x%d"), *Notice.Text, Notice.Count);
        // A "LOOT" label with a 20-character line gives 25 * 10.5 + 40 = 302.5 units. "SYS" with
        // 10 characters would give 187, so the minimum of 260 applies.
        const float BoxWidth =
            FMath::Max(static_cast<float>(LabelText.Len() + Line.Len() + 1) * 10.5f + 40.0f, 260.0f) * U;
        const float X = Width() - 28.0f * U - BoxWidth;
        FLinearColor Background = PanelColor;
        Background.A = Alpha;
        DrawRect(Background, X, Y, BoxWidth, 32.0f * U);
        FLinearColor Strip = FLinearColor::FromSRGBColor(Notice.Color);
        Strip.A = Alpha;
        DrawRect(Strip, X, Y, 5.0f * U, 32.0f * U);
        FLinearColor LabelColor = TextColor;
        LabelColor.A = 0.45f * Alpha;
        DrawText(LabelText, LabelColor, X + 18.0f * U, Y + 4.0f * U, GEngine->GetMediumFont(), 1.04f * U);
        FLinearColor LineColor = TextColor;
        LineColor.A = Alpha;
        // 28.5 is the label's inset of 18 plus one character of 10.5, the gap that the + 1 in the
        // box width pays for.
        DrawText(Line, LineColor, X + (static_cast<float>(LabelText.Len()) * 10.5f + 28.5f) * U, Y + 4.0f * U,
                 GEngine->GetMediumFont(), 1.04f * U);
        Y += 38.0f * U;
    }
}
