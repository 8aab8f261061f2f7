#pragma once
// The analytics service: named events with typed parameters. Calls come from the game thread and
// return at once; an implementation does its own queueing (and writes off the frame thread).

#include <string>
#include <variant>
#include <vector>

namespace platform {

// The service's predefined event and parameter names.
namespace analytics {
inline constexpr char kEventAdImpression[] = "ad_impression";
inline constexpr char kParameterAdPlatform[] = "ad_platform";
inline constexpr char kParameterAdUnitName[] = "ad_unit_name";
inline constexpr char kParameterAdFormat[] = "ad_format";
inline constexpr char kParameterAdSource[] = "ad_source";
inline constexpr char kParameterCurrency[] = "currency";
inline constexpr char kParameterValue[] = "value";
}  // namespace analytics

struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, double> value;
    bool operator==(const AnalyticsParameter&) const = default;
};

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    // Parameters are kept in the order given.
    virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
};

}  // namespace platform
