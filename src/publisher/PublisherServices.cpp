/*
 * Creates the file-backed services, lends raw pointers to them to BrindleSDK and takes those back
 * on destruction. PublisherServices stays the owner throughout, so the handle must outlive all use
 * of the installed pointers. A progression event sent to the installed service reaches the
 * announcing wrapper first, which forwards it to the file service and then logs it.
 */
#include "publisher/PublisherServices.h"

#include "platform/analytics/FileAnalytics.h"
#include "platform/analytics/FileAttribution.h"
#include "platform/analytics/FileProgressionAnalytics.h"
#include "platform/analytics/ProgressionAnalytics.h"
#include "platform/log/Log.h"
#include "publisher/BrindleSDK.h"

namespace game {
namespace {

// Passes every event on to the file service and tells the player's console about level events.
class AnnouncingProgression : public platform::ProgressionAnalytics {
public:
    // Both arguments are kept as references, so they must outlive this object.
    AnnouncingProgression(platform::ProgressionAnalytics& next, platform::Log& log) : next_(next), log_(log) {}

    void NewProgressionEvent(platform::ProgressionStatus status, const std::string& progression) override {
        next_.NewProgressionEvent(status, progression);
        log_.Info("level " + std::string(platform::ToString(status)) + ": " + progression);
    }
    void NewDesignEvent(const std::string& eventId) override { next_.NewDesignEvent(eventId); }

private:
    platform::ProgressionAnalytics& next_;
    platform::Log& log_;
};

}  // namespace

// The wrapper is built from `*progression_`, so `progression_` must stay declared before
// `announcer_`. Members are destroyed in reverse order, so the wrapper also goes first.
PublisherServices::PublisherServices(const std::filesystem::path& dataDir, platform::Log& log)
    : progression_(std::make_unique<platform::FileProgressionAnalytics>(dataDir, log)),
      analytics_(std::make_unique<platform::FileAnalytics>(dataDir, log)),
      attribution_(std::make_unique<platform::FileAttribution>(dataDir, log)),
      announcer_(std::make_unique<AnnouncingProgression>(*progression_, log)) {
    BrindleSDK::SetProgressionAnalytics(announcer_.get());
    BrindleSDK::SetAnalyticsService(analytics_.get());
    BrindleSDK::SetAttributionService(attribution_.get());
}

PublisherServices::~PublisherServices() {
    // A slot is cleared just when it still holds this object's service, so services installed
    // later by another handle stay in place. This runs before the members are destroyed, so
    // BrindleSDK is not left pointing at them.
    if (BrindleSDK::progressionAnalytics() == announcer_.get()) BrindleSDK::SetProgressionAnalytics(nullptr);
    if (BrindleSDK::analyticsService() == analytics_.get()) BrindleSDK::SetAnalyticsService(nullptr);
    if (BrindleSDK::attributionService() == attribution_.get()) BrindleSDK::SetAttributionService(nullptr);
}

std::unique_ptr<PublisherServices> InstallPublisherServices(const std::filesystem::path& dataDir, platform::Log& log) {
    return std::make_unique<PublisherServices>(dataDir, log);
}

}  // namespace game
