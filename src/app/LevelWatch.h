#pragma once
// LevelWatch (`scraper --watch`, for level designers): between frames, about every 0.2 s, looks
// whether the active scene's file has changed on disk. A changed file that reads well replaces
// the running level at once, keeping the saved progress (the store commits first, and the level
// reads it as it starts) and where the vehicle was. A file that does not read (bad JSON, an
// unknown component, a bad field) leaves the running level as it is and shows the error in one
// line at the top of the screen until a good edit (or another level) comes.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/core/Ref.h"

namespace platform {
class GameObject;
class Text;
class World;
}  // namespace platform

namespace game {

class LevelWatch {
public:
    // Adds the error line (hidden) to the world's persistent scene.
    explicit LevelWatch(platform::World& world);
    // Between frames: reloads the level when its file has changed.
    void AfterFrame();
    // Checks now, however recently it last did (tests).
    void CheckNow();
    // The error line on the screen ("" while hidden).
    std::string shownError() const;

private:
    struct Stamp {
        std::filesystem::file_time_type time{};
        std::uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp StampOf(const std::string& path);
    void Reload();
    void Show(const std::string& line);

    platform::World& world_;
    int index_ = -1;
    std::string path_;
    Stamp stamp_;
    std::chrono::steady_clock::time_point nextCheck_{};
    platform::Ref<platform::GameObject> banner_;
    platform::Ref<platform::Text> text_;
};

}  // namespace game
