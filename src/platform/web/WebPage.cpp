#include "platform/web/WebPage.h"

#include <cstdlib>

#include <emscripten.h>

namespace platform::web {
namespace {

// location.search without the leading "?", as a malloc'ed string.
EM_JS(char*, PageQuery, (), {
    const text = location.search.length > 1 ? location.search.substring(1) : "";
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Undoes the address form: "+" is a space, "%xx" a byte; a broken escape stays as it is.
std::string Decode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() + 0 && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0) {
            out += char(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> QueryParameters() {
    char* raw = PageQuery();
    const std::string query = raw;
    std::free(raw);
    std::vector<std::pair<std::string, std::string>> out;
    size_t start = 0;
    while (start < query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        const std::string part = query.substr(start, end - start);
        const size_t eq = part.find('=');
        if (!part.empty())
            out.emplace_back(Decode(part.substr(0, eq)), eq == std::string::npos ? "" : Decode(part.substr(eq + 1)));
        start = end + 1;
    }
    return out;
}

void SetElementText(const std::string& id, const std::string& text) {
    EM_ASM({
        const id = UTF8ToString($0);
        let e = document.getElementById(id);
        if (!e) {
            e = document.createElement("pre");
            e.id = id;
            document.body.appendChild(e);
        }
        e.textContent = UTF8ToString($1);
    }, id.c_str(), text.c_str());
}

void SetBodyAttribute(const std::string& name, const std::string& value) {
    EM_ASM({ document.body.setAttribute(UTF8ToString($0), UTF8ToString($1)); }, name.c_str(), value.c_str());
}

void SetPageProgress(double frames, double gameTime) {
    EM_ASM({
        window.scraperFrame = $0;
        window.scraperTime = $1;
    }, frames, gameTime);
}

// Straight to the browser's clock (emscripten_get_now is performance.now()), without the
// argument packing of an inline script: a frame reads it a few times.
double PageTimeMs() { return emscripten_get_now(); }

void MarkPageTime(const char* name) {
    EM_ASM({ performance.mark(UTF8ToString($0)); }, name);
}

void TellPageStarted() {
    EM_ASM({
        if (Module.onGameStarted) Module.onGameStarted();
    });
}

glm::ivec2 ViewportSize() {
    // The page's screen element: the viewport less the safe areas, both sides in one number
    // (each below 65536). Measured once and again whenever the element or the window changes
    // size (reading an element's size every frame can make the browser lay the page out), and
    // written straight into `packed`: a frame reads it without a call into the page.
    static int packed = -1;
    if (packed < 0) {
        EM_ASM({
            const screen = document.getElementById("screen");
            const measure = function() {
                const w = screen ? screen.clientWidth : window.innerWidth;
                const h = screen ? screen.clientHeight : window.innerHeight;
                HEAP32[$0 >> 2] = (Math.min(w, 32767) << 16) | Math.min(h, 65535);
            };
            measure();
            if (screen && typeof ResizeObserver !== "undefined") new ResizeObserver(measure).observe(screen);
            window.addEventListener("resize", measure);
        }, &packed);
    }
    return {packed >> 16, packed & 0xffff};
}

}  // namespace platform::web
