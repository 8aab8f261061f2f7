/*
 * Each frame is stored as its difference from the one before, so encoder and decoder both start
 * from a default RecordedFrame and go through the records in the same order. FrameEncoder::Add
 * holds back like frames as a count, which EndRun must write before an end record is added.
 * DecodeRecording checks the magic line, reads the header strictly, then rebuilds frames through a
 * Reader. Damage in the header throws a RecordingError, while damage after it only ends the list
 * of frames.
 */
#include "platform/replay/Recording.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace platform {
namespace {

// These seven flags leave the top bit of a frame's first byte clear. The run and end tags have it
// set, so one byte tells the three kinds of record apart.
enum Bits : std::uint8_t {
    kDeltaTime = 1 << 0,
    kHeld = 1 << 1,
    kPressed = 1 << 2,
    kPosition = 1 << 3,
    kStick = 1 << 4,
    kScreen = 1 << 5,
    kOutside = 1 << 6,
};
constexpr std::uint8_t kRunTag = 0x80;
constexpr std::uint8_t kEndTag = 0x81;

// Copies the bits instead of converting the value, so a float comes back from Float32 exactly as
// it was.
std::uint32_t Bits32(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

float Float32(std::uint32_t u) {
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// Writes seven bits a byte, lowest first, with the top bit set on every byte but the last. 300
// becomes AC 02: its low seven bits 2C with 80 added, then 300 >> 7 = 2. Zero still takes one
// byte.
void PutVarint(std::uint64_t v, std::string& out) {
    while (v >= 0x80) {
        out.push_back(static_cast<char>((v & 0x7F) | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}

// The change from one float to the next, as a zigzag varint of their bits' difference.
void PutFloatChange(float before, float after, std::string& out) {
    // Both sides are widened to 64 bits first, so the difference of two 32-bit patterns cannot
    // overflow.
    const std::int64_t d = std::int64_t(Bits32(after)) - std::int64_t(Bits32(before));
    // Zigzag puts the sign in the lowest bit, so small steps either way stay short: a difference
    // of 1 is stored as 2, and -1 as 1, each in one byte.
    PutVarint((static_cast<std::uint64_t>(d) << 1) ^ static_cast<std::uint64_t>(d >> 63), out);
}

void PutFloatChanges(glm::vec2 before, glm::vec2 after, std::string& out) {
    PutFloatChange(before.x, after.x, out);
    PutFloatChange(before.y, after.y, out);
}

// The length counts bytes, not characters, and Reader::Text relies on that.
void PutText(const std::string& text, std::string& out) {
    PutVarint(text.size(), out);
    out += text;
}

// Reads the bytes of a recording; Truncated when they run out inside a record.
class Reader {
public:
    struct Truncated {};

    // Keeps a reference to the bytes, so the string must outlive the Reader.
    explicit Reader(const std::string& bytes, std::size_t at) : bytes_(bytes), at_(at) {}
    bool done() const { return at_ >= bytes_.size(); }
    std::uint8_t Byte() {
        if (done()) throw Truncated{};
        return static_cast<std::uint8_t>(bytes_[at_++]);
    }
    std::uint64_t Varint() {
        std::uint64_t v = 0;
        // Ten bytes cover 64 bits. If the tenth still announces another, the value is treated as
        // damaged and the loop ends in Truncated.
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t b = Byte();
            v |= std::uint64_t(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        throw Truncated{};
    }
    float FloatAfter(float before) {
        const std::uint64_t z = Varint();
        // Undoes the zigzag: 2 gives 1 ^ 0 = 1, and 1 gives 0 ^ -1 = -1.
        const std::int64_t d = static_cast<std::int64_t>(z >> 1) ^ -static_cast<std::int64_t>(z & 1);
        return Float32(static_cast<std::uint32_t>(std::int64_t(Bits32(before)) + d));
    }
    glm::vec2 VecAfter(glm::vec2 before) {
        const float x = FloatAfter(before.x);
        return {x, FloatAfter(before.y)};
    }
    std::string Text() {
        const std::uint64_t n = Varint();
        // Compares with what is left instead of adding n to at_, since a huge damaged length could
        // wrap the sum around and pass.
        if (n > bytes_.size() - at_) throw Truncated{};
        std::string s = bytes_.substr(at_, n);
        at_ += n;
        return s;
    }
    std::size_t at() const { return at_; }

private:
    const std::string& bytes_;
    std::size_t at_;
};

// Reads the fields in the order FrameEncoder::Add writes them; a change to one side needs the same
// change to the other. A field whose flag is clear is taken from `before`, but held and pressed
// are stored as they are, not as changes.
RecordedFrame ReadFrame(std::uint8_t flags, const RecordedFrame& before, Reader& in) {
    RecordedFrame f;
    f.deltaTime = (flags & kDeltaTime) ? in.FloatAfter(before.deltaTime) : before.deltaTime;
    f.input.pointerHeld = flags & kHeld;
    f.input.pointerPressed = flags & kPressed;
    f.input.pointerPosition = (flags & kPosition) ? in.VecAfter(before.input.pointerPosition) : before.input.pointerPosition;
    f.input.stickAxes = (flags & kStick) ? in.VecAfter(before.input.stickAxes) : before.input.stickAxes;
    f.screenSize = (flags & kScreen) ? in.VecAfter(before.screenSize) : before.screenSize;
    if (flags & kOutside) {
        const std::uint64_t n = in.Varint();
        // A damaged count needs no check of its own: each event takes at least two bytes, so the
        // Reader throws once the input runs out.
        for (std::uint64_t i = 0; i < n; ++i) {
            const auto channel = static_cast<OutsideChannel>(in.Byte());
            f.outside.emplace_back(channel, static_cast<std::uint32_t>(in.Varint()));
        }
    }
    return f;
}

// The frame a run repeats: the one before, with nothing pressed and no outside events.
RecordedFrame Repeated(const RecordedFrame& before) {
    RecordedFrame f = before;
    f.input.pointerPressed = false;
    f.outside.clear();
    return f;
}

}  // namespace

void FrameEncoder::Add(const RecordedFrame& frame, std::string& out) {
    const RecordedFrame& p = previous_;
    std::uint8_t flags = 0;
    if (Bits32(frame.deltaTime) != Bits32(p.deltaTime)) flags |= kDeltaTime;
    if (frame.input.pointerHeld) flags |= kHeld;
    if (frame.input.pointerPressed) flags |= kPressed;
    if (frame.input.pointerPosition != p.input.pointerPosition) flags |= kPosition;
    if (frame.input.stickAxes != p.input.stickAxes) flags |= kStick;
    if (frame.screenSize != p.screenSize) flags |= kScreen;
    if (!frame.outside.empty()) flags |= kOutside;
    // kHeld is a state and not a change, so it is masked out and compared separately. A pointer
    // held still therefore joins a run, and so does the frame after a press if it differs only in
    // no longer being pressed.
    const bool repeat = (flags & ~kHeld) == 0 && frame.input.pointerHeld == p.input.pointerHeld;
    if (repeat) {
        ++run_;
        previous_ = frame;
        return;
    }
    // The open run goes out before this record, or the repeated frames would be decoded after it
    // and repeat the wrong frame.
    EndRun(out);
    out.push_back(static_cast<char>(flags));
    if (flags & kDeltaTime) PutFloatChange(p.deltaTime, frame.deltaTime, out);
    if (flags & kPosition) PutFloatChanges(p.input.pointerPosition, frame.input.pointerPosition, out);
    if (flags & kStick) PutFloatChanges(p.input.stickAxes, frame.input.stickAxes, out);
    if (flags & kScreen) PutFloatChanges(p.screenSize, frame.screenSize, out);
    if (flags & kOutside) {
        PutVarint(frame.outside.size(), out);
        for (const auto& [channel, value] : frame.outside) {
            out.push_back(static_cast<char>(channel));
            PutVarint(value, out);
        }
    }
    previous_ = frame;
}

void FrameEncoder::EndRun(std::string& out) {
    // With no open run nothing is written, so this may be called at any time. Closing a run early
    // only splits it: like frames that follow start a new count.
    if (run_ == 0) return;
    out.push_back(static_cast<char>(kRunTag));
    PutVarint(run_, out);
    run_ = 0;
}

std::string EncodeRecordingHeader(const nlohmann::json& header) {
    std::string out = kRecordingMagic;
    PutText(header.dump(), out);
    return out;
}

std::string EncodeRecordingEnd(const nlohmann::json& end) {
    std::string out(1, static_cast<char>(kEndTag));
    PutText(end.dump(), out);
    return out;
}

Recording DecodeRecording(const std::string& bytes, const std::string& name) {
    const std::string magic = kRecordingMagic;
    // Input shorter than the magic line compares unequal too, so an empty file is rejected here.
    if (bytes.compare(0, magic.size(), magic) != 0) throw RecordingError(name + " is not a scraper recording");
    Recording r;
    Reader in(bytes, magic.size());
    try {
        r.header = nlohmann::json::parse(in.Text());
    } catch (const Reader::Truncated&) {
        throw RecordingError(name + " ends inside its header");
    } catch (const nlohmann::json::exception&) {
        throw RecordingError(name + ": its header is not JSON");
    }
    if (!r.header.is_object()) throw RecordingError(name + ": its header is not a JSON object");
    RecordedFrame last;
    try {
        while (!in.done()) {
            const std::uint8_t tag = in.Byte();
            if (tag == kEndTag) {
                // Parsing without exceptions yields a discarded value for bad JSON, so a damaged
                // end record does not cost the frames already read.
                r.end = nlohmann::json::parse(in.Text(), nullptr, false);
                break;
            }
            if (tag == kRunTag) {
                const std::uint64_t n = in.Varint();
                // The count is bounded before the insert allocates anything. A file of 5000 bytes
                // may hold runs of up to 6,000,000 frames each.
                if (n > bytes.size() * 1000 + 1000000) throw Reader::Truncated{};  // no sane recording
                r.frames.insert(r.frames.end(), n, Repeated(last));
                last = Repeated(last);
                continue;
            }
            if (tag & 0x80) throw Reader::Truncated{};  // not a record: what follows is lost
            // If the record is cut short, ReadFrame throws before `last` or the list is touched,
            // so no half-read frame gets in.
            last = ReadFrame(tag, last, in);
            r.frames.push_back(last);
        }
    } catch (const Reader::Truncated&) {
        // The file ends inside a record: the frames before it stand.
    }
    // An end record that did not parse is reported like a missing one.
    if (r.end && r.end->is_discarded()) r.end.reset();
    return r;
}

Recording ReadRecording(const std::string& path) {
    // Binary mode keeps the bytes from being altered by line-ending conversion.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw RecordingError("cannot read the recording " + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return DecodeRecording(bytes.str(), path);
}

}  // namespace platform
