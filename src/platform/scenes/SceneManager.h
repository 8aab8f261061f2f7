#pragma once
// The scene list and loading by index (synchronous and asynchronous).

namespace platform {

class World;

class SceneManager {
public:
    explicit SceneManager(World& world) : world_(world) {}
    ~SceneManager();

private:
    World& world_;
};

}  // namespace platform
