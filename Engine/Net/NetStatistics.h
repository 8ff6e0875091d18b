// Running totals of a net driver's traffic, as the game's reporter reads them.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/String.h"

struct FNetStatistics
{
    // Bytes as they cross the wire: payload, the transport's framing, and the UDP and IP headers.
    uint64 BytesIn = 0;
    uint64 BytesOut = 0;
    uint64 PacketsIn = 0;
    uint64 PacketsOut = 0;
    // Unreliable packets the peer sent that never arrived, known from gaps in their sequence numbers.
    uint64 PacketsLost = 0;
    // Packets that did not read, and remote calls refused (not owned, wrong kind, failed validation).
    uint64 PacketsRejected = 0;
    uint64 CallsRefused = 0;
    // Moves of a client's character whose result the server corrected (sent by a server, applied by a client).
    uint64 MoveCorrections = 0;

    // "in=<bytes> out=<bytes> packets_in=… packets_out=… lost=… rejected=… refused=… corrections=…"
    FString ToString() const;
};
