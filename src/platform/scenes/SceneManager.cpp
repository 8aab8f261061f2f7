#include "platform/scenes/SceneManager.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/core/BackgroundWork.h"
#include "platform/core/Scene.h"
#include "platform/log/Log.h"
#include "platform/time/OutsideTiming.h"

namespace platform {

namespace {
constexpr float kParsedProgress = 0.9f;  // loaded and parsed, waiting for activation
constexpr float kReadShare = 0.45f;      // reading the file takes the first half of that
}  // namespace

SceneManager::SceneManager(SceneStage& stage, Log& log, std::string assetsDir, FrameClock clock)
    : stage_(stage), log_(log), assetsDir_(std::move(assetsDir)), clock_(clock) {}

// Waits for the workers still reading (the futures join them).
SceneManager::~SceneManager() = default;

int SceneManager::GetActiveSceneIndex() const { return stage_.activeSceneIndex(); }

int SceneManager::sceneCount() const {
    ReadList();
    return static_cast<int>(files_.size());
}

std::string SceneManager::ScenePath(int index) const {
    ReadList();
    return index >= 0 && index < static_cast<int>(files_.size()) ? files_[static_cast<size_t>(index)] : "";
}

const std::string& SceneManager::listError() const {
    ReadList();
    return listError_;
}

void SceneManager::UseSceneList(const std::string& listPath) {
    listPath_ = listPath;
    listRead_ = false;
    ReadList();
}

void SceneManager::ReadList() const {
    if (listRead_) return;
    listRead_ = true;
    files_.clear();
    listError_.clear();
    if (listPath_.empty()) listPath_ = assetsDir_ + "/scenes/list.json";
    const std::filesystem::path dir = std::filesystem::path(listPath_).parent_path();
    try {
        std::ifstream in(listPath_);
        if (!in) throw SceneLoadError(listPath_ + ": cannot open the scene list");
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const nlohmann::json root = ParseSceneText(text, listPath_).root;
        auto scenes = root.is_object() ? root.find("scenes") : root.end();
        if (!root.is_object() || scenes == root.end() || !scenes->is_array())
            throw SceneLoadError(listPath_ + ": expected {\"scenes\": [file names]}");
        std::vector<std::string> files;
        for (const nlohmann::json& f : *scenes) {
            if (!f.is_string()) throw SceneLoadError(listPath_ + ": every scene in the list is a file name (a string)");
            files.push_back((dir / f.get<std::string>()).string());
        }
        files_ = std::move(files);
    } catch (const SceneLoadError& e) {
        listError_ = e.what();
    }
}

std::string SceneManager::SceneName(int index) const {
    return std::filesystem::path(ScenePath(index)).stem().string();
}

// The message names the scene list's own fault first when it could not be read; otherwise the
// index and the indexes there are. `operation` is the caller's name, kept out of the message.
bool SceneManager::CheckIndex(int index, const char* /*operation*/) {
    if (index >= 0 && index < sceneCount()) return true;
    if (!listError_.empty()) {
        lastError_ = listError_;
        return false;
    }
    lastError_ = "there is no scene " + std::to_string(index) + " (the scene list has " + std::to_string(files_.size()) +
                 " scenes: 0 to " + std::to_string(static_cast<int>(files_.size()) - 1) + ")";
    return false;
}

bool SceneManager::LoadScene(int index) {
    if (!CheckIndex(index, "LoadScene")) {
        Failed(lastError_, nullptr);
        return false;
    }
    std::shared_ptr<const SceneDocument> doc;
    try {
        doc = std::make_shared<const SceneDocument>(ReadSceneFile(ScenePath(index)));
    } catch (const SceneLoadError& e) {
        Failed(e.what(), nullptr);
        return false;
    }
    lastError_.clear();
    Request(index, std::move(doc), nullptr);
    return lastError_.empty();  // between frames the scene was built at once
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(int index) {
    auto load = std::make_shared<AsyncLoad>();
    load->sceneIndex = index;
    if (!CheckIndex(index, "LoadSceneAsync")) {
        Failed(lastError_, load.get());
        return load;
    }
    // The worker holds the handle's state only; the future stays here, so it is joined at
    // the latest when the manager goes away. On the fixed clock the worker leaves `progress`
    // alone: the frame count sets it (CountFrameEnd).
    const bool workerProgress = clock_ == FrameClock::Real;
    Pending p;
    p.load = load;
    // Without worker threads the parse runs on the frame's thread at the frame end it is due.
    const auto policy = WorkerThreads() ? std::launch::async : std::launch::deferred;
    p.parsing = std::async(policy, [load, workerProgress, path = ScenePath(index)] {
        SceneDocument doc = ReadSceneFile(path, [&](float f) {
            if (workerProgress) load->progress = kReadShare * f;
        });
        if (workerProgress) load->progress = kParsedProgress;
        return doc;
    });
    pending_.push_back(std::move(p));
    return load;
}

void SceneManager::LoadSceneNow(int index) {
    if (stage_.inFrame()) throw SceneLoadError("LoadSceneNow: called during a frame (use LoadScene)");
    if (!CheckIndex(index, "LoadSceneNow")) throw SceneLoadError(lastError_);
    auto doc = std::make_shared<const SceneDocument>(ReadSceneFile(ScenePath(index)));
    // No error handler: between frames RequestScene builds at once and lets the error through.
    auto build = [this, doc](Scene& s) mutable {
        BuildScene(*doc, s);
        Dispose(std::move(doc));
    };
    stage_.RequestScene(index, SceneName(index), build, nullptr);
    lastError_.clear();
}

void SceneManager::EndOfFrame() {
    if (clock_ == FrameClock::Fixed)
        for (Pending& p : pending_) CountFrameEnd(p);
    else
        MarkFinishedParses();
    for (size_t i = 0; i < pending_.size();) {
        Pending& p = pending_[i];
        if (!p.parsed && !ParseDue(p)) {
            ++i;
            continue;
        }
        if (!p.parsed && !TakeParsed(i)) continue;
        if (!p.load->allowSceneActivation) {
            ++i;
            continue;
        }
        std::shared_ptr<AsyncLoad> load = p.load;
        std::shared_ptr<const SceneDocument> doc = p.parsed;
        const int index = load->sceneIndex;
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
        Request(index, std::move(doc), std::move(load));
        return;  // one scene change per frame
    }
}

void SceneManager::CountFrameEnd(Pending& p) {
    if (p.parsed || p.framesEnded >= kFixedClockLoadFrames) return;
    p.framesEnded += 1;
    if (p.framesEnded < kFixedClockLoadFrames)  // 0.9 itself only once parsed (TakeParsed)
        p.load->progress = kParsedProgress * static_cast<float>(p.framesEnded) / kFixedClockLoadFrames;
}

void SceneManager::MarkFinishedParses() {
    std::uint32_t ready = 0;
    bool waiting = false;
    for (size_t i = 0; i < pending_.size() && i < kMaxLoadsTakenAtOnce; ++i) {
        const Pending& p = pending_[i];
        if (p.parsed) continue;
        waiting = true;
        if (p.parsing.wait_for(std::chrono::seconds(0)) != std::future_status::timeout) ready |= 1u << i;  // or deferred: due now
    }
    if (!waiting) return;
    if (OutsideTiming* outside = stage_.outsideTiming()) ready = outside->Take(OutsideChannel::SceneLoads, ready);
    for (size_t i = 0; i < pending_.size() && i < kMaxLoadsTakenAtOnce; ++i) pending_[i].due = (ready >> i) & 1u;
}

bool SceneManager::ParseDue(const Pending& p) const {
    if (clock_ == FrameClock::Fixed) return p.framesEnded >= kFixedClockLoadFrames;
    return p.due;
}

bool SceneManager::TakeParsed(size_t i) {
    Pending& p = pending_[i];
    try {
        p.parsed = std::make_shared<const SceneDocument>(p.parsing.get());  // waits for a slow worker
    } catch (const std::exception& e) {
        std::shared_ptr<AsyncLoad> load = p.load;
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
        Failed(e.what(), load.get());
        return false;
    }
    p.load->progress = kParsedProgress;
    return true;
}

void SceneManager::Request(int index, std::shared_ptr<const SceneDocument> doc, std::shared_ptr<AsyncLoad> async) {
    auto held = std::make_shared<std::shared_ptr<const SceneDocument>>(std::move(doc));
    auto build = [this, held, async](Scene& s) {
        std::shared_ptr<const SceneDocument> built = std::move(*held);
        BuildScene(*built, s);
        Dispose(std::move(built));
        if (!async) return;
        async->progress = 1.0f;
        async->isDone = true;
    };
    auto onError = [this, async](const std::exception& e) { Failed(e.what(), async.get()); };
    stage_.RequestScene(index, SceneName(index), build, onError);
}

void SceneManager::Dispose(std::shared_ptr<const SceneDocument> doc) {
    if (disposal_.valid()) disposal_.wait();
    if (!WorkerThreads()) return;  // freed here (if the call still holds it)
    try {
        disposal_ = std::async(std::launch::async, [d = std::move(doc)]() mutable { d.reset(); });
    } catch (const std::system_error&) {
        // No thread to be had: the document is freed here (if the call still holds it).
    }
}

void SceneManager::Failed(const std::string& message, AsyncLoad* async) {
    lastError_ = message;
    log_.Error(message);
    if (!async) return;
    async->error = message;
    async->failed = true;
}

}  // namespace platform
