// The HUD's notice feed (merged repeats, six lines at most) and its centre callouts.
#include "HCHud.h"

namespace
{
// Equal when they differ at most in the case of ASCII letters.
bool SameNoticeText(const FString& A, const FString& B)
{
    if (A.Len() != B.Len())
    {
        return false;
    }
    for (int32 Index = 0; Index < A.Len(); ++Index)
    {
        auto Lower = [](char C) { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C; };
        if (Lower(A[Index]) != Lower(B[Index]))
        {
            return false;
        }
    }
    return true;
}
}

void AHCHud::AddNotice(const FString& Text, const FColor& Color, uint8 Channel, float Seconds)
{
    const double Time = Now();
    Notices.RemoveAll([Time](const FHCHudNotice& Notice) { return Time > Notice.EndTime; });
    for (FHCHudNotice& Notice : Notices)
    {
        if (Notice.Channel == Channel && SameNoticeText(Notice.Text, Text))
        {
            ++Notice.Count;
            Notice.StartTime = Time;
            Notice.EndTime = Time + Seconds;
            return;
        }
    }
    Notices.Add(FHCHudNotice{Text, Color, Channel, Time, Time + Seconds, 1});
    if (Notices.Num() > MaxNotices)
    {
        Notices.RemoveAt(0, Notices.Num() - MaxNotices);
    }
}

void AHCHud::AddSystemNotice(const FString& Text, const FColor& Color, float Seconds)
{
    AddNotice(Text, Color, 2, Seconds);
}

void AHCHud::AddCallout(const FString& Text, float Seconds)
{
    // Expired callouts go here as well as at drawing, so the list stays short in a world that never draws.
    const double Time = Now();
    Callouts.RemoveAll([Time](const FHCHudCallout& Callout) { return Time > Callout.EndTime; });
    Callouts.Add(FHCHudCallout{Text, Time + Seconds});
}
