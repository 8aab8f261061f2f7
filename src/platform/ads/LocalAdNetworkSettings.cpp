/*
 * Turns the command-line ad list into settings: it splits the text at commas and each item at its
 * first equals sign, then hands key and value to the parser chosen by the key. Values are checked
 * as they are read, so the first bad item ends the parse with an AdSettingsError and nothing after
 * it is looked at. Keys that are not given keep the value they had in the base settings.
 */
#include "platform/ads/LocalAdNetworkSettings.h"

#include <charconv>
#include <cmath>
#include <set>

#include "platform/core/NumberText.h"

namespace platform {
namespace {

// The longest delay or ad a setting may ask for: a day. Longer would overflow the countdown's
// whole seconds and means nothing to a test run.
constexpr double kMaxSeconds = 86'400.0;

// Without a max only the lower bound holds, as for revenue, so the finite check keeps infinity out
// there. The message cuts both bounds to int, which reads right only while they are whole numbers:
// fill=1.5 reports a range from 0 to 1.
double ParseNumber(std::string_view key, std::string_view value, double min, std::optional<double> max) {
    double v = 0.0;
    const bool ok = ParseDouble(value, v) && std::isfinite(v) && v >= min &&
                    (!max || v <= *max);
    if (ok) return v;
    std::string range = max ? "from " + std::to_string(int(min)) + " to " + std::to_string(int(*max))
                            : "of at least " + std::to_string(int(min));
    throw AdSettingsError("--ads " + std::string(key) + " needs a number " + range + ", not '" +
                          std::string(value) + "'");
}

AdErrorCode ParseErrorCode(std::string_view value) {
    for (AdErrorCode code : {AdErrorCode::NoFill, AdErrorCode::NetworkError, AdErrorCode::NetworkTimeout,
                             AdErrorCode::NoNetwork, AdErrorCode::AdLoadFailed})
        if (AdErrorCodeName(code) == value) return code;
    throw AdSettingsError("--ads error needs NoFill, NetworkError, NetworkTimeout, NoNetwork or AdLoadFailed, not '" +
                          std::string(value) + "'");
}

bool ParseSwitch(std::string_view key, std::string_view value) {
    if (value == "1") return true;
    if (value == "0") return false;
    throw AdSettingsError("--ads " + std::string(key) + " needs 0 or 1, not '" + std::string(value) + "'");
}

void Apply(LocalAdNetworkSettings& s, std::string_view key, std::string_view value) {
    if (key == "fill") s.fill = ParseNumber(key, value, 0.0, 1.0);
    else if (key == "latency") s.latency = ParseNumber(key, value, 0.0, kMaxSeconds);
    else if (key == "init") s.initLatency = ParseNumber(key, value, 0.0, kMaxSeconds);
    else if (key == "error") s.error = ParseErrorCode(value);
    else if (key == "displayfail") s.displayFail = ParseNumber(key, value, 0.0, 1.0);
    else if (key == "watch") s.watch = ParseNumber(key, value, 0.0, kMaxSeconds);
    else if (key == "close") s.autoClose = ParseNumber(key, value, 0.0, kMaxSeconds);
    else if (key == "revenue") s.revenue = ParseNumber(key, value, 0.0, std::nullopt);
    else if (key == "second") s.secondNetworkReady = ParseSwitch(key, value);
    else
        throw AdSettingsError("--ads has no key '" + std::string(key) +
                              "' (keys: fill, latency, init, error, displayfail, watch, close, revenue, second)");
}

}  // namespace

// `base` is filled in as a local copy, so a throw halfway hands no partly changed settings to the
// caller.
LocalAdNetworkSettings ParseLocalAdNetworkSettings(std::string_view text, LocalAdNetworkSettings base) {
    if (text.empty()) throw AdSettingsError("--ads needs key=value pairs, such as fill=1,latency=0.5");
    std::set<std::string, std::less<>> seen;
    std::size_t start = 0;
    // For `fill=1,latency=2` the first item ends at 6 and start becomes 7; the second ends at the
    // size, 16, so start becomes 17 and the loop stops. A start equal to the size still enters, so
    // a trailing comma gives an empty item, which is refused below.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view item = text.substr(start, comma - start);
        const std::size_t eq = item.find('=');
        if (eq == std::string_view::npos || eq == 0)
            throw AdSettingsError("--ads needs key=value pairs separated by commas, not '" + std::string(item) + "'");
        const std::string_view key = item.substr(0, eq);
        if (!seen.emplace(key).second) throw AdSettingsError("--ads gives '" + std::string(key) + "' twice");
        Apply(base, key, item.substr(eq + 1));
        start = comma + 1;
    }
    return base;
}

}  // namespace platform
