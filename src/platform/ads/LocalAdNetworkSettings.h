#pragma once
// How the local ad network behaves: fill rate, latencies, error code, watch time, revenue.
// A headless run picks them on the command line as one comma-separated list of key=value:
//   --ads fill=0.5,latency=2,error=NetworkError,watch=3,close=4
// Keys (each at most once; values checked when read):
//   fill=F         chance in 0..1 that a load fills (default 1)
//   latency=S      game seconds from a load to its loaded or load-failed event (default 1)
//   init=S         game seconds from SDK initialisation to its initialised event (default 0.5)
//   error=NAME     error code of a load that does not fill: NoFill, NetworkError, NetworkTimeout,
//                  NoNetwork or AdLoadFailed (default NoFill)
//   displayfail=F  chance in 0..1 that a shown ad fails to display (default 0)
//   watch=S        seconds a full-screen ad plays before its close button and reward (default 5)
//   close=S        the ad closes by itself S seconds after it appeared (default: the player closes it)
//   revenue=USD    revenue of each paid impression, in US dollars (default 0.002)
//   second=0|1     the second ad network answers that it has ads ready (default 0)

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/ads/AdMediationSdk.h"

namespace platform {

struct LocalAdNetworkSettings {
    double fill = 1.0;
    double latency = 1.0;
    double initLatency = 0.5;
    AdErrorCode error = AdErrorCode::NoFill;
    double displayFail = 0.0;
    double watch = 5.0;
    std::optional<double> autoClose;  // empty: only the close button (or CloseAd) ends an ad
    double revenue = 0.002;
    bool secondNetworkReady = false;
    std::string networkName = "LocalNetwork";  // AdInfo::networkName of every ad
    std::uint64_t seed = 1;                    // seeds the fill and display-failure draws
    // True: DeliverPending waits for the worker, so delivery depends only on the calls and the
    // game time (headless runs, scripted runs, tests). False: it takes what the worker has
    // finished so far (the window on the real clock).
    bool waitForWorker = true;
};

// A bad --ads value; what() is one line naming the key.
struct AdSettingsError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Parses the key=value list above on top of `base`; throws AdSettingsError.
LocalAdNetworkSettings ParseLocalAdNetworkSettings(std::string_view text, LocalAdNetworkSettings base = {});

}  // namespace platform
