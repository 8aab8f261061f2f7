#pragma once
// RenderDevice: what turns a RenderFrame into pixels. The window has the OpenGL one; the
// counting device stands in headless (benchmarks, tests) and reports what the GL device
// would issue: one draw call per 3D batch and per UI batch, one shadow draw per shadow-casting 3D batch, one
// instance upload per batch whose instances changed since the frame before.

#include "platform/render/RenderFrame.h"

namespace platform {

class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    virtual void Draw(const RenderFrame& frame) = 0;
};

struct RenderStats {
    int drawCalls = 0;               // 3D and UI draw calls of the last frame (shadow pass not included)
    int shadowDrawCalls = 0;         // depth-only draws of the sun's shadow pass: one per casting 3D batch
    int instanceUploads = 0;         // buffer uploads of instance data (changed 3D batches)
    long long instances = 0;         // instances drawn
    long long uploadedInstances = 0; // instances sent with those uploads
    long long uiQuads = 0;           // UI rectangles drawn
};

// Counts what a frame would cost on the GL device: mirrors its rules (empty batches skipped,
// no 3D without a camera, only the changed ranges of a batch uploaded), for a device that drew
// the frame built before this one.
RenderStats CountFrame(const RenderFrame& frame);

class CountingRenderDevice : public RenderDevice {
public:
    void Draw(const RenderFrame& frame) override { last = CountFrame(frame); ++frames; }
    RenderStats last;
    int frames = 0;
};

}  // namespace platform
