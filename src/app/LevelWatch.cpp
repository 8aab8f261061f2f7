#include "app/LevelWatch.h"

#include <optional>

#include "app/SessionRecording.h"
#include "game/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/log/Log.h"
#include "platform/scenes/SceneFile.h"
#include "platform/scenes/SceneManager.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/world/World.h"

namespace game {
namespace {

constexpr auto kCheckEvery = std::chrono::milliseconds(200);
constexpr int kOnTopOfEverything = 1000;

platform::RectTransform& AddRect(platform::Scene& scene, const std::string& name, platform::GameObject* parent,
                                 glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position,
                                 glm::vec2 size) {
    platform::GameObject& o = scene.CreateObject(name, parent);
    auto& rt = o.UseTransform<platform::RectTransform>();
    rt.SetAnchorMin(anchorMin);
    rt.SetAnchorMax(anchorMax);
    rt.SetPivot(pivot);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(position);
    return rt;
}

}  // namespace

LevelWatch::LevelWatch(platform::World& world) : world_(world) {
    platform::Scene& scene = world.persistentScene();
    platform::GameObject& root = scene.CreateObject("LevelWatch");
    root.UseTransform<platform::RectTransform>();
    root.AddComponent<platform::Canvas>().sortingOrder = kOnTopOfEverything;
    platform::RectTransform& bar = AddRect(scene, "Scene Error", &root, {0, 1}, {1, 1}, {0.5f, 1}, {0, -250}, {0, 90});
    auto& back = bar.gameObject().AddComponent<platform::Image>();
    back.color = {0.45f, 0.05f, 0.05f, 0.9f};
    back.raycastTarget = false;
    platform::RectTransform& label = AddRect(scene, "Label", &bar.gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0},
                                             {-40, 0});
    auto& text = label.gameObject().AddComponent<platform::Text>();
    text.fontSize = 24;
    text.alignment = platform::TextAlignment::MiddleLeft;
    banner_ = platform::Ref<platform::GameObject>(&bar.gameObject());
    text_ = platform::Ref<platform::Text>(&text);
    bar.gameObject().SetActive(false);
}

LevelWatch::Stamp LevelWatch::StampOf(const std::string& path) {
    std::error_code ec;
    Stamp s;
    s.time = std::filesystem::last_write_time(path, ec);
    s.size = std::filesystem::file_size(path, ec);
    return s;
}

void LevelWatch::AfterFrame() {
    const auto now = std::chrono::steady_clock::now();
    if (now < nextCheck_) return;
    nextCheck_ = now + kCheckEvery;
    CheckNow();
}

void LevelWatch::CheckNow() {
    const int index = world_.scenes().GetActiveSceneIndex();
    if (index != index_) {  // another level: watch its file from now on
        index_ = index;
        path_ = index >= 0 ? world_.scenes().ScenePath(index) : std::string();
        stamp_ = path_.empty() ? Stamp{} : StampOf(path_);
        Show("");
        return;
    }
    if (path_.empty()) return;
    const Stamp now = StampOf(path_);
    if (now == stamp_) return;
    stamp_ = now;
    Reload();
}

void LevelWatch::Reload() {
    try {
        (void)platform::ReadSceneFile(path_);  // a bad edit must not touch the running level
    } catch (const std::exception& e) {
        world_.log().Warning(std::string("--watch: ") + e.what());
        return Show(e.what());
    }
    const std::optional<glm::vec3> player = PlayerPosition(world_);
    world_.store().Commit();
    if (!world_.scenes().LoadScene(index_)) return Show(world_.scenes().lastError());  // built between frames: at once
    if (player)
        if (platform::GameObject* p = world_.scene().FindWithTag(tags::kPlayer)) p->transform().SetPosition(*player);
    world_.log().Info("--watch: reloaded " + path_);
    Show("");
}

// The screen is narrow: the line names the file without its folder.
void LevelWatch::Show(const std::string& line) {
    std::string shown = line;
    if (!path_.empty() && shown.rfind(path_, 0) == 0)
        shown = std::filesystem::path(path_).filename().string() + shown.substr(path_.size());
    if (text_) text_->SetText(shown);
    if (banner_) banner_->SetActive(!line.empty());
}

std::string LevelWatch::shownError() const { return banner_ && banner_->activeSelf() && text_ ? text_->text : ""; }

}  // namespace game
