/*
 * A frame stays open from one Sample to the next, so the decisions Take notes in between belong to
 * it. Closed frames are encoded into pending_, which AfterFrame, HandOver or Finish passes to the
 * file.
 */
#include "platform/replay/SessionRecorder.h"

#include "platform/ui/UiSystem.h"
#include "platform/world/World.h"

namespace platform {
namespace {
constexpr std::size_t kHandOverBytes = 4096;  // or once a second of frames
constexpr long long kHandOverFrames = 60;
}  // namespace

SessionRecorder::SessionRecorder(const std::string& path, const nlohmann::json& header, InputSource& live, Log& log)
    : path_(path), live_(live), file_(path, FileStart::Replace, "the session recording", log) {
    file_.Append(EncodeRecordingHeader(header));
}

void SessionRecorder::Sample(InputState& state, double time, long long frame) {
    live_.Sample(state, time, frame);
    // Closes the previous frame before current_ is overwritten.
    EndFrame();
    current_ = RecordedFrame{};
    current_.input = state;
    if (world_) {
        current_.deltaTime = world_->time().deltaTime;
        current_.screenSize = world_->ui().screenSize();
    }
    inFrame_ = true;
    ++frames_;
}

std::uint32_t SessionRecorder::Take(OutsideChannel channel, std::uint32_t ready) {
    // Zero is left out because replay answers 0 for a decision that was not noted.
    if (ready != 0 && inFrame_) current_.outside.emplace_back(channel, ready);
    return ready;
}

void SessionRecorder::EndFrame() {
    if (!inFrame_) return;
    encoder_.Add(current_, pending_);
    inFrame_ = false;
}

void SessionRecorder::AfterFrame() {
    if (pending_.size() >= kHandOverBytes || (frames_ % kHandOverFrames) == 0) {
        file_.Append(std::move(pending_));
        // A moved-from string has unspecified contents, so it is emptied before reuse.
        pending_.clear();
    }
}

void SessionRecorder::HandOver() {
    encoder_.EndRun(pending_);  // every frame so far, a run of like frames included
    file_.Append(std::move(pending_));
    pending_.clear();
}

void SessionRecorder::WaitForFile() { file_.Flush(); }

void SessionRecorder::Finish(const nlohmann::json& end) {
    if (finished_) return;
    finished_ = true;
    // The last frame and its run must be encoded before the end record, since decoding stops
    // there.
    EndFrame();
    encoder_.EndRun(pending_);
    pending_ += EncodeRecordingEnd(end);
    file_.Append(std::move(pending_));
    pending_.clear();
    file_.Flush();
}

}  // namespace platform
