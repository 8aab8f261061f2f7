#include "scraping/LevelAuthoring.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"

namespace game {

void ChangeScarpeObjectMaterials::ChangeMaterials() {
    if (materials.empty()) return;
    size_t next = 0;
    for (platform::Transform* child : transform().children()) {
        platform::MeshRenderer* renderer = child->gameObject().GetComponent<platform::MeshRenderer>();
        if (!renderer) continue;
        renderer->SetSharedMaterial(0, materials[next++ % materials.size()]);
    }
}

void RegisterLevelAuthoring(platform::ComponentRegistry& r) {
    r.Register<TextureToLevel>("TextureToLevel")
        .Field("texture", &TextureToLevel::texture)
        .Field("columns", &TextureToLevel::columns);
    r.Register<MeshToLevel>("MeshToLevel")
        .Field("mesh", &MeshToLevel::mesh)
        .Field("columns", &MeshToLevel::columns)
        .Method("Generate", &MeshToLevel::Generate);
    r.Register<ChangeScarpeObjectMaterials>("ChangeScarpeObjectMaterials")
        .Field("materials", &ChangeScarpeObjectMaterials::materials)
        .Method("ChangeMaterials", &ChangeScarpeObjectMaterials::ChangeMaterials);
}

}  // namespace game
