#include "publisher/PublisherServices.h"

#include "platform/analytics/FileProgressionAnalytics.h"
#include "publisher/BrindleSDK.h"

namespace game {

PublisherServices::PublisherServices(const std::filesystem::path& dataDir, platform::Log& log)
    : progression_(std::make_unique<platform::FileProgressionAnalytics>(dataDir, log)) {
    BrindleSDK::SetProgressionAnalytics(progression_.get());
}

PublisherServices::~PublisherServices() {
    if (BrindleSDK::progressionAnalytics() == progression_.get()) BrindleSDK::SetProgressionAnalytics(nullptr);
}

std::unique_ptr<PublisherServices> InstallPublisherServices(const std::filesystem::path& dataDir, platform::Log& log) {
    return std::make_unique<PublisherServices>(dataDir, log);
}

}  // namespace game
