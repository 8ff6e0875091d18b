// Finding the net driver a world plays through.
#pragma once

class UNetDriver;
class UWorld;

// The driver whose remote calls the world sends, or null for a standalone world (or one whose driver shut down).
UNetDriver* GetWorldNetDriver(const UWorld* World);
