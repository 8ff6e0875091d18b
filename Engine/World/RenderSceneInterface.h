// IWorldRenderScene: the world's drawing side (what its mesh components put on screen), given by the Render module.
#pragma once

// The world only owns it and lets it go with itself; Render knows what is inside.
class IWorldRenderScene
{
public:
    virtual ~IWorldRenderScene() = default;
};
