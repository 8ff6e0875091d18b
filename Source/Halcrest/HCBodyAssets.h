// The engine assets that the game's stand-in bodies are made of: a cylinder and a colourable opaque material.
#pragma once

class UMaterialInterface;
class UStaticMesh;

// The engine's cylinder, looked up on first use and kept for the process; null when the engine has none.
UStaticMesh* FindBodyCylinderMesh();

// The engine's debug material with its "Color" parameter; null when it cannot be loaded.
UMaterialInterface* LoadBodyMaterial();
