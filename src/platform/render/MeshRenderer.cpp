#include "platform/render/MeshRenderer.h"

#include <array>
#include <mutex>
#include <unordered_map>
#include <vector>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/ComponentRegistry.h"
#include "platform/log/Log.h"
#include "platform/render/RenderList.h"

namespace platform {

namespace {

constexpr std::array<std::string_view, 6> kMeshNames = {"cube", "cylinder", "sphere", "plane", "quad", "roundedCube"};

const Material& DefaultMaterial() {
    static const Material m;
    return m;
}

// The own-copy flags of slots past the in-place ones, of the few renderers that have such a slot.
struct MoreOwnCopies {
    std::mutex lock;
    std::unordered_map<const MeshRenderer*, std::vector<bool>> of;
};

MoreOwnCopies& MoreOwnCopiesTable() {
    static auto* table = new MoreOwnCopies;  // lives to the end of the program
    return *table;
}

}  // namespace

void FieldCodec<PrimitiveMesh>::Read(const nlohmann::json& j, PrimitiveMesh& out, SceneRefResolver&) {
    if (!j.is_string()) codec::Fail("a mesh name", j);
    const std::string name = j.get<std::string>();
    for (size_t i = 0; i < kMeshNames.size(); ++i) {
        if (kMeshNames[i] != name) continue;
        out = static_cast<PrimitiveMesh>(i);
        return;
    }
    throw FieldError("unknown mesh '" + name + "' (cube, cylinder, sphere, plane, quad or roundedCube)");
}

MeshRenderer::~MeshRenderer() {
    StopDrawing();
    if (ownCopy_ & kMoreOwnCopies) {
        MoreOwnCopies& more = MoreOwnCopiesTable();
        std::lock_guard<std::mutex> hold(more.lock);
        more.of.erase(this);
    }
}

void MeshRenderer::OnEnable() {
    transform().AddObserver(*this);
    watching_ = true;
    service<RenderList>().Add(*this);
}

void MeshRenderer::OnDisable() { StopDrawing(); }

void MeshRenderer::StopDrawing() {
    if (watching_) transform().RemoveObserver(*this);
    watching_ = false;
    if (list_) list_->Remove(*this);
}

void MeshRenderer::OnTransformChanged(Transform&) { MarkChanged(); }

void MeshRenderer::MarkChanged() {
    if (list_) list_->MarkChanged(*this);
}

SharedMaterial& MeshRenderer::Slot(size_t index) {
    if (index >= materials.size()) {
        if (!warned_)
            service<Log>().Warning("MeshRenderer on '" + gameObject().name() + "' has no material " +
                                   std::to_string(index) + "; using a default one");
        warned_ = true;
        materials.resize(index + 1);
    }
    SharedMaterial& slot = materials[index];
    if (!slot) {
        slot = std::make_shared<Material>();
        SetOwnCopy(index, true);  // nobody else can hold a material made here
    }
    return slot;
}

Material& MeshRenderer::material(size_t index) {
    MarkChanged();  // the caller is about to change it
    SharedMaterial& slot = Slot(index);
    if (!OwnCopy(index)) {
        slot = std::make_shared<Material>(*slot);
        SetOwnCopy(index, true);
    }
    return *slot;
}

const Material& MeshRenderer::sharedMaterial(size_t index) const {
    if (index >= materials.size() || !materials[index]) return DefaultMaterial();
    return *materials[index];
}

void MeshRenderer::SetSharedMaterial(size_t index, SharedMaterial m) {
    if (materials.size() <= index) materials.resize(index + 1);
    materials[index] = std::move(m);
    SetOwnCopy(index, false);
    MarkChanged();
}

bool MeshRenderer::hasOwnCopy(size_t index) const { return index < materials.size() && OwnCopy(index); }

bool MeshRenderer::OwnCopy(size_t index) const {
    if (index < kInPlaceSlots) return (ownCopy_ >> index) & 1u;
    if (!(ownCopy_ & kMoreOwnCopies)) return false;
    MoreOwnCopies& more = MoreOwnCopiesTable();
    std::lock_guard<std::mutex> hold(more.lock);
    const auto it = more.of.find(this);
    return it != more.of.end() && index - kInPlaceSlots < it->second.size() && it->second[index - kInPlaceSlots];
}

void MeshRenderer::SetOwnCopy(size_t index, bool own) {
    if (index < kInPlaceSlots) {
        const std::uint32_t bit = std::uint32_t{1} << index;
        ownCopy_ = own ? ownCopy_ | bit : ownCopy_ & ~bit;
        return;
    }
    if (!own && !(ownCopy_ & kMoreOwnCopies)) return;
    ownCopy_ |= kMoreOwnCopies;
    MoreOwnCopies& more = MoreOwnCopiesTable();
    std::lock_guard<std::mutex> hold(more.lock);
    std::vector<bool>& flags = more.of[this];
    if (flags.size() <= index - kInPlaceSlots) flags.resize(index - kInPlaceSlots + 1, false);
    flags[index - kInPlaceSlots] = own;
}

void RegisterMeshRenderer(ComponentRegistry& r) {
    r.Register<MeshRenderer>("MeshRenderer")
        .Field("mesh", &MeshRenderer::mesh)
        .Field("materials", &MeshRenderer::materials)
        .Field("castShadows", &MeshRenderer::castShadows)
        .Method("SetEnabled", &MeshRenderer::SetEnabled);
}

}  // namespace platform
