// Looking up the engine assets of the game's stand-in bodies.
#include "HCBodyAssets.h"

#include "Object/ObjectPtr.h"
#include "Render/MaterialInterface.h"
#include "Render/ObjectLoading.h"
#include "Render/StaticMesh.h"

UStaticMesh* FindBodyCylinderMesh()
{
    // The engine keeps its built-in shapes rooted, so the weak reference stays valid.
    static const TWeakObjectPtr<UStaticMesh> Cylinder =
        LoadObject<UStaticMesh>(nullptr, TEXT("/Engine/BasicShapes/Cylinder.Cylinder"));
    return Cylinder.Get();
}

UMaterialInterface* LoadBodyMaterial()
{
    return LoadObject<UMaterialInterface>(nullptr, TEXT("/Engine/EngineDebugMaterials/M_SimpleOpaque.M_SimpleOpaque"));
}
