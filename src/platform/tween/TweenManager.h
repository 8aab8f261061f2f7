#pragma once
// Runs every live tween and sequence; the World advances it in step 4 of each frame.

namespace platform {

class World;

class TweenManager {
public:
    explicit TweenManager(World& world) : world_(world) {}
    ~TweenManager();
    // Advances all tweens by `deltaTime` seconds; completion actions run inside.
    void Update(float deltaTime);

private:
    World& world_;
};

}  // namespace platform
