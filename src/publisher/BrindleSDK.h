#pragma once
// BrindleSDK: the publisher's static analytics facade. Process-wide state only; the services
// it sends to are installed by the app at start-up (or by a test) and may be absent, in which
// case the events go nowhere.

#include <string>

namespace platform {
class ProgressionAnalytics;
}

namespace game {

enum class LevelEvents : int { Start = 0, Fail = 1, Complete = 2 };

class BrindleSDK {
public:
    BrindleSDK() = delete;

    // Sends one progression event named ProgressionName(levelIndex) with the status that
    // matches `eventType`; a value outside LevelEvents sends nothing. Returns at once.
    static void TrackLevelEvents(LevelEvents eventType, int levelIndex);

    // "level" and the index in decimal, zero-padded to at least four digits: 2 -> "level0002".
    static std::string ProgressionName(int levelIndex);

    // The progression-analytics service events go to (null: none). Must outlive its use.
    static void SetProgressionAnalytics(platform::ProgressionAnalytics* service);
    static platform::ProgressionAnalytics* progressionAnalytics();

private:
    static platform::ProgressionAnalytics* progression_;
};

}  // namespace game
