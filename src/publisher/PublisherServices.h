#pragma once
// The outside services the publisher facades send to, as the app runs them: created from the
// data directory and installed into BrindleSDK (progression analytics, analytics, attribution);
// destroying the handle uninstalls them and writes out what is still queued.

#include <filesystem>
#include <memory>

namespace platform {
class Log;
class FileAnalytics;
class FileAttribution;
class FileProgressionAnalytics;
class ProgressionAnalytics;
}  // namespace platform

namespace game {

class PublisherServices {
public:
    PublisherServices(const std::filesystem::path& dataDir, platform::Log& log);
    ~PublisherServices();
    PublisherServices(const PublisherServices&) = delete;
    PublisherServices& operator=(const PublisherServices&) = delete;

    platform::FileProgressionAnalytics& progression() { return *progression_; }
    platform::FileAnalytics& analytics() { return *analytics_; }
    platform::FileAttribution& attribution() { return *attribution_; }

private:
    std::unique_ptr<platform::FileProgressionAnalytics> progression_;
    std::unique_ptr<platform::FileAnalytics> analytics_;
    std::unique_ptr<platform::FileAttribution> attribution_;
    std::unique_ptr<platform::ProgressionAnalytics> announcer_;  // file events plus a log line each
};

// Creates the file-backed services in `dataDir` and installs them; keep the handle for the
// lifetime of the game. Every level start and completion is also announced on `log`
// ("level start: level0002").
std::unique_ptr<PublisherServices> InstallPublisherServices(const std::filesystem::path& dataDir, platform::Log& log);

}  // namespace game
