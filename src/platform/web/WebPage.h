#pragma once
// WebPage: what the browser build asks of its page: the address's query parameters, text put
// into elements (results a test reads back), the page clock and the viewport. Main thread only.

#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

namespace platform::web {

// The query parameters of the page's address (?a=1&b=x), decoded, in order.
std::vector<std::pair<std::string, std::string>> QueryParameters();
// Sets the text of the element with `id`, a <pre> added to the body when there is none.
void SetElementText(const std::string& id, const std::string& text);
// Sets attribute `name` of the page's <body> (data-done tells a test the run is over).
void SetBodyAttribute(const std::string& name, const std::string& value);
// Sets window.scraperFrame and window.scraperTime (the frames played and the game time, which
// a test waits for); one call a frame, no strings to convert.
void SetPageProgress(double frames, double gameTime);
// Milliseconds since the page began to load (performance.now()).
double PageTimeMs();
// Puts a mark called `name` on the page's performance timeline (performance.mark): the steps
// of the start, which scripts/test-web prints as a timeline of the first frame.
void MarkPageTime(const char* name);
// Tells the page that the game has drawn its first frame or ended (Module.onGameStarted, when
// the page has one): the page then registers its service worker.
void TellPageStarted();
// The size of the page's game screen (the element "screen": the viewport less the phone's
// safe areas; the whole viewport on a page without it), in CSS pixels.
glm::ivec2 ViewportSize();

}  // namespace platform::web
