#include "platform/render/RenderList.h"

#include "platform/render/MeshRenderer.h"

namespace platform {

RenderList::~RenderList() {
    for (MeshRenderer* r : live_) r->list_ = nullptr;  // renderers outliving the world let go quietly
}

void RenderList::Add(MeshRenderer& r) {
    if (r.list_) return;
    r.list_ = this;
    r.liveIndex_ = static_cast<std::uint32_t>(live_.size());
    r.batch_ = -1;
    live_.push_back(&r);
    MarkChanged(r);
}

void RenderList::Remove(MeshRenderer& r) {
    if (r.list_ != this) return;
    MeshRenderer* last = live_.back();
    live_[r.liveIndex_] = last;
    last->liveIndex_ = r.liveIndex_;
    live_.pop_back();
    Unqueue(r);
    if (r.batch_ >= 0) removed_.push_back({r.batch_, r.batchIndex_});
    r.batch_ = -1;
    r.list_ = nullptr;
}

void RenderList::MarkChanged(MeshRenderer& r) {
    // Until a batcher reads the list (a headless run never has one), there is nothing to tell:
    // the first read places every live renderer anew.
    if (!reader_ || r.list_ != this || r.changedIndex_ != MeshRenderer::kNotQueued) return;
    r.changedIndex_ = static_cast<std::uint32_t>(changed_.size());
    changed_.push_back(&r);
}

void RenderList::Unqueue(MeshRenderer& r) {
    if (r.changedIndex_ == MeshRenderer::kNotQueued) return;
    changed_[r.changedIndex_] = nullptr;
    r.changedIndex_ = MeshRenderer::kNotQueued;
}

}  // namespace platform
