/*
 * Turns JSON text into an nlohmann::json tree by recursive descent, and returns false at the first
 * thing it will not handle itself. The parsing methods share one cursor, p_: Value looks at the
 * next character and hands over to the method for that form, while Object and Array call Value
 * again for what they hold. When a store for lists is given, Object first offers an entry's
 * "positions" to PackedPositions, which either consumes the whole list or puts the cursor back so
 * that Value reads it the ordinary way. A false result travels straight up to the caller and
 * leaves the output partly filled.
 */
#include "platform/scenes/QuickJson.h"

#include "platform/core/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>

namespace platform {

namespace {

using nlohmann::json;

// Bounds the recursion of Value, Object and Array, so that deeply nested text is declined before
// it can exhaust the stack.
constexpr int kMaxDepth = 256;

class QuickReader {
public:
    QuickReader(std::string_view text, std::vector<std::vector<glm::vec3>>* lists)
        : p_(text.data()), end_(text.data() + text.size()), lists_(lists) {}

    // Only white space may follow the value: for `{} x` the cursor stops at x, short of end_, and
    // the text is declined.
    bool Document(json& out) {
        if (!Value(out, 0)) return false;
        SkipSpace();
        return p_ == end_;
    }

private:
    void SkipSpace() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    bool Value(json& out, int depth) {
        SkipSpace();
        if (p_ == end_) return false;
        switch (*p_) {
            case '{': return Object(out, depth + 1);
            case '[': return Array(out, depth + 1);
            case '"': {
                std::string s;
                if (!String(s)) return false;
                out = std::move(s);
                return true;
            }
            case 't': return Word("true", out, json(true));
            case 'f': return Word("false", out, json(false));
            case 'n': return Word("null", out, json(nullptr));
            default: return Number(out);
        }
    }

    // The length is compared before the view is made, so a text ending in `tru` is not read past
    // its end. What follows the word is left to the caller: in `[truex]` Array finds x where a
    // comma or bracket must be.
    bool Word(std::string_view word, json& out, json value) {
        if (static_cast<size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
        p_ += word.size();
        out = std::move(value);
        return true;
    }

    // `depth` counts the containers open, this one included: the root object is 1, its "objects"
    // list 2 and an entry in that list 3, which is the depth the "positions" test below looks for.
    bool Object(json& out, int depth) {
        if (depth > kMaxDepth) return false;
        ++p_;
        out = json::object();
        auto& members = out.get_ref<json::object_t&>();
        SkipSpace();
        if (p_ < end_ && *p_ == '}') {
            ++p_;
            return true;
        }
        for (;;) {
            SkipSpace();
            if (p_ == end_ || *p_ != '"') return false;
            std::string key;
            if (!String(key)) return false;
            SkipSpace();
            if (p_ == end_ || *p_ != ':') return false;
            ++p_;
            // A repeated key keeps its last value, as with the full parser.
            const bool positions = lists_ && depth == 3 && key == "positions";
            // The key is moved away here, so the test for "positions" has to come before this
            // line.
            json& value = members[std::move(key)];
            if (!(positions && PackedPositions(value)) && !Value(value, depth)) return false;
            SkipSpace();
            if (p_ == end_) return false;
            // After a comma the loop wants another quoted key, so a trailing comma as in
            // `{"a":1,}` is declined.
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            if (*p_ != '}') return false;
            ++p_;
            return true;
        }
    }

    bool Array(json& out, int depth) {
        if (depth > kMaxDepth) return false;
        ++p_;
        out = json::array();
        auto& items = out.get_ref<json::array_t&>();
        SkipSpace();
        if (p_ < end_ && *p_ == ']') {
            ++p_;
            return true;
        }
        for (;;) {
            // The new element is filled in place. The reference stays valid during the call,
            // because nested values add to their own containers and not to `items`.
            if (!Value(items.emplace_back(), depth)) return false;
            SkipSpace();
            if (p_ == end_) return false;
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            if (*p_ != ']') return false;
            ++p_;
            return true;
        }
    }

    // Copies stretches of plain characters in one go; `run` marks the start of the part not copied
    // yet. For `a\nb` it appends "a", then a newline for the escape, then "b" at the closing
    // quote.
    bool String(std::string& out) {
        ++p_;
        const char* run = p_;
        while (p_ < end_) {
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                out.append(run, p_);
                ++p_;
                return true;
            }
            // Raw control characters are not allowed in a JSON string, and bytes from 0x80 up
            // would need a UTF-8 check that is not made here. The unsigned type of `c` matters: as
            // a signed char such a byte would be negative.
            if (c < 0x20 || c >= 0x80) return false;
            if (c != '\\') {
                ++p_;
                continue;
            }
            out.append(run, p_);
            if (++p_ == end_) return false;
            switch (*p_) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                default: return false;  // \u and faults: the full parser's
            }
            run = ++p_;
        }
        return false;
    }

    static bool Digit(char c) { return c >= '0' && c <= '9'; }

    // [[x, y, z], ...] straight into a list of vec3 (see ReadSceneJsonQuickly); false, with
    // nothing read, for anything else.
    bool PackedPositions(json& out) {
        const char* start = p_;
        SkipSpace();
        std::vector<glm::vec3> list;
        if (p_ == end_ || *p_ != '[') return Rewind(start);
        ++p_;
        SkipSpace();
        if (p_ < end_ && *p_ == ']') return Rewind(start);  // an empty list reads as it is
        for (;;) {
            SkipSpace();
            if (p_ == end_ || *p_ != '[') return Rewind(start);
            ++p_;
            glm::vec3 v;
            for (int k = 0; k < 3; ++k) {
                SkipSpace();
                double d = 0;
                if (!NumberAsDouble(d)) return Rewind(start);
                v[k] = static_cast<float>(d);  // as a float field reads a number
                SkipSpace();
                // A comma must follow x and y and a closing bracket z, so an element with two or
                // four numbers sends the whole list back to the ordinary path.
                if (p_ == end_ || *p_ != (k < 2 ? ',' : ']')) return Rewind(start);
                ++p_;
            }
            list.push_back(v);
            SkipSpace();
            if (p_ == end_) return Rewind(start);
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            if (*p_ != ']') return Rewind(start);
            ++p_;
            break;
        }
        // The size before the push is the index the list is about to get: 0 for the first list, 1
        // for the second. Taken after the push it would be one too high.
        out = json::binary({}, static_cast<std::uint64_t>(lists_->size()));
        lists_->push_back(std::move(list));
        return true;
    }

    bool Rewind(const char* to) {
        p_ = to;
        return false;
    }

    // A number, as a field reads it: through the json value Number would make.
    bool NumberAsDouble(double& out) {
        json n;
        if (p_ == end_ || !(*p_ == '-' || Digit(*p_)) || !Number(n)) return false;
        out = n.get<double>();
        return std::isfinite(out);
    }

    // JSON's number grammar exactly: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    bool Number(json& out) {
        // `q` runs ahead over the grammar and p_ moves only once the whole number fits it. A
        // leading zero ends the integer part, so `01` reads as 0 and the caller then stumbles over
        // the 1.
        const char* start = p_;
        const char* q = p_;
        const bool negative = q < end_ && *q == '-';
        if (negative) ++q;
        if (q == end_ || !Digit(*q)) return false;
        if (*q == '0') ++q;
        else
            while (q < end_ && Digit(*q)) ++q;
        bool whole = true;
        if (q < end_ && *q == '.') {
            whole = false;
            if (++q == end_ || !Digit(*q)) return false;
            while (q < end_ && Digit(*q)) ++q;
        }
        if (q < end_ && (*q == 'e' || *q == 'E')) {
            whole = false;
            ++q;
            if (q < end_ && (*q == '+' || *q == '-')) ++q;
            if (q == end_ || !Digit(*q)) return false;
            while (q < end_ && Digit(*q)) ++q;
        }
        p_ = q;
        // The json number type follows the spelling, as in the full parser: `-5` is signed, `5`
        // unsigned, and `5.0` or `5e0` a float.
        if (whole && negative) return Convert<json::number_integer_t>(start, q, out);
        if (whole) return Convert<json::number_unsigned_t>(start, q, out);
        return Convert<json::number_float_t>(start, q, out);
    }

    template <class T>
    static bool Convert(const char* from, const char* to, json& out) {
        T value{};
        if constexpr (std::is_floating_point_v<T>) {
            // Through ParseDouble: the browser build's library has no floating-point from_chars.
            if (!ParseDouble(std::string_view(from, std::size_t(to - from)), value) || !std::isfinite(value))
                return false;  // out of range: the full parser's rules
        } else {
            // Too large an integer is a fault here: 18446744073709551616, one above the largest
            // 64-bit value, is declined, whereas the full parser turns it into a double.
            const auto [at, fault] = std::from_chars(from, to, value);
            if (fault != std::errc() || at != to) return false;  // out of range: the full parser's rules
        }
        out = value;
        return true;
    }

    const char* p_;
    const char* end_;
    std::vector<std::vector<glm::vec3>>* lists_;  // null: no compact lists
};

}  // namespace

bool ReadJsonQuickly(std::string_view text, nlohmann::json& out) { return QuickReader(text, nullptr).Document(out); }

bool ReadSceneJsonQuickly(std::string_view text, nlohmann::json& out, std::vector<std::vector<glm::vec3>>& lists) {
    // The document stores list indexes counted from the start of `lists`, so nothing from an
    // earlier read may remain in front.
    lists.clear();
    return QuickReader(text, &lists).Document(out);
}

}  // namespace platform
