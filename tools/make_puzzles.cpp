// make_puzzles: draws each level's puzzle picture in code and cuts it into the board's slots,
// plus the sprites around the answer panel (nothing downloaded):
//   puzzle_<name>.png     the whole picture (300 x 300)
//   cells.json            the slots: sprite puzzle_<name>_<i> is slot i of the board, row by row
//                         from the top left, cut from the whole picture when it is drawn, with
//                         a frame of kSlotFrame pixels darkened to kSlotShade
//   shine.png             soft rays (the highlight behind a settling picture and a right answer)
//   emoji_sad.png         the face shown on a wrong answer
// Usage: make_puzzles [OUTPUT_DIR]   (default: the source tree's assets/sprites)

#include <array>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "PngWrite.h"

#include "PuzzlePlans.h"

namespace {

// Channels run from 0 to 1 and alpha is not premultiplied. The default value is fully transparent,
// which Render uses to start its sums and SadFace to leave its corners empty.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};
// Splits 0xRRGGBB into channels: 0xffd23f gives 255, 210 and 63, so about 1.0, 0.82 and 0.25.
// Opaque unless an alpha is passed.
constexpr Rgba C(int hex, float a = 1.0f) {
    return {float((hex >> 16) & 255) / 255.0f, float((hex >> 8) & 255) / 255.0f, float(hex & 255) / 255.0f, a};
}

// A picture: the colour at a point of the unit square, x to the right, y up.
using Painter = std::function<Rgba(float x, float y)>;

// Shapes, all as "is the point inside".
bool Disc(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) <= r; }
// Scales both axes by their radii, so the test becomes one against the unit circle. The radii must
// not be zero.
bool Ellipse(float x, float y, float cx, float cy, float rx, float ry) {
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0f;
}
// Takes the lower left corner, then the upper right one. Swapped corners would match no point. The
// borders count as inside, so boxes that share an edge leave no gap.
bool Box(float x, float y, float x0, float y0, float x1, float y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
// A point is outside exactly when it lies left of one edge and right of another. The corners may
// therefore be given in either winding order, and a point on an edge gives zero, which counts for
// neither side and so stays inside.
bool Triangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
    // Cross product of the edge p to q with the vector from p to the point: its sign tells on
    // which side of the edge the point lies.
    auto side = [&](float px, float py, float qx, float qy) { return (qx - px) * (y - py) - (qy - py) * (x - px); };
    const float d1 = side(ax, ay, bx, by), d2 = side(bx, by, cx, cy), d3 = side(cx, cy, ax, ay);
    const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}
// Measures the distance to the nearest point of the line from a to b. Clamping t to 0..1 keeps
// that point between the ends, which gives the stroke round caps. The width is the full thickness,
// and a and b must differ because their squared distance is the divisor.
bool Segment(float x, float y, float ax, float ay, float bx, float by, float width) {
    const float vx = bx - ax, vy = by - ay;
    const float t = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    return std::hypot(x - (ax + t * vx), y - (ay + t * vy)) <= width * 0.5f;
}
// Gives a at t = 0 and b at t = 1. t is not clamped, so a value slightly outside that range runs
// past the end colours; Render clamps the final result.
Rgba Mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Paler at the horizon (y = 0), deeper at the top.
Rgba Sky(float y) { return Mix(C(0x9fd8ff), C(0x4aa3e8), y); }

// Like the other painters, this tests shapes from front to back and returns at the first hit.
// Details such as the door and windows must come before the walls they sit on, and the background
// comes last so that each point gets a colour.
Rgba House(float x, float y) {
    if (Disc(x, y, 0.82f, 0.84f, 0.09f)) return C(0xffd23f);                                       // sun
    if (Box(x, y, 0.62f, 0.62f, 0.70f, 0.82f)) return C(0x6b2f25);                                 // chimney
    if (Triangle(x, y, 0.14f, 0.58f, 0.86f, 0.58f, 0.5f, 0.86f)) return C(0xc0392b);                // roof
    // Inside the door a second test picks the knob, so the knob can never show outside it.
    if (Box(x, y, 0.43f, 0.2f, 0.57f, 0.42f)) return Disc(x, y, 0.54f, 0.31f, 0.012f) ? C(0xf1c40f) : C(0x8e5a2b);  // door
    // Each pane is 0.15 wide; points within 0.008 of its middle lines become the white cross bars.
    for (float wx : {0.3f, 0.7f})
        if (Box(x, y, wx - 0.075f, 0.36f, wx + 0.075f, 0.5f))
            return (std::abs(x - wx) < 0.008f || std::abs(y - 0.43f) < 0.008f) ? C(0xffffff) : C(0xfff3a0);  // windows
    if (Box(x, y, 0.2f, 0.2f, 0.8f, 0.58f)) return C(0xf39c5a);                                    // walls
    // The ground reaches 0.22 while the walls start at 0.2, so no sky shows under the house.
    if (y < 0.22f) return Mix(C(0x3fa34d), C(0x2e7d32), 1.0f - y / 0.22f);                          // grass
    return Sky(y);
}

Rgba Boat(float x, float y) {
    // The waterline swings between 0.285 and 0.315, a little over six waves across the picture.
    const float wave = 0.3f + 0.015f * std::sin(x * 40.0f);
    if (Disc(x, y, 0.18f, 0.84f, 0.08f)) return C(0xffd23f);                                       // sun
    // Only the first entry spells out the array type; the others take it from there. Each entry
    // unpacks into a centre and a radius.
    for (auto [cx, cy, r] : {std::array<float, 3>{0.7f, 0.86f, 0.06f}, {0.77f, 0.88f, 0.07f}, {0.84f, 0.85f, 0.05f}})
        if (Disc(x, y, cx, cy, r)) return C(0xffffff);                                             // cloud
    if (Triangle(x, y, 0.52f, 0.8f, 0.52f, 0.9f, 0.62f, 0.85f)) return C(0xe74c3c);                  // flag
    if (Box(x, y, 0.505f, 0.36f, 0.525f, 0.9f)) return C(0x5d4037);                                // mast
    if (Triangle(x, y, 0.5f, 0.38f, 0.5f, 0.82f, 0.2f, 0.38f)) return C(0xfafafa);                  // big sail
    if (Triangle(x, y, 0.53f, 0.38f, 0.53f, 0.74f, 0.74f, 0.38f)) return C(0xffe082);               // small sail
    // Two triangles sharing a diagonal form the hull, 0.72 wide at the deck and 0.48 at the keel.
    // It dips below the waterline and is tested before the sea, so it is drawn whole.
    if (Triangle(x, y, 0.14f, 0.36f, 0.86f, 0.36f, 0.74f, 0.22f) || Triangle(x, y, 0.14f, 0.36f, 0.74f, 0.22f, 0.26f, 0.22f))
        return y > 0.31f ? C(0xffffff) : C(0x8d4e2a);                                              // hull with a stripe
    if (y < wave) return Mix(C(0x1565c0), C(0x42a5f5), y / 0.3f);                                  // sea
    return Sky(y);
}

// Also the picture PictureOf falls back to, so it has no entry of its own there.
Rgba Cat(float x, float y) {
    // Distance from the vertical middle line. A shape tested with mx instead of x needs describing
    // for one side only and appears mirrored on the other.
    const float mx = std::abs(x - 0.5f);  // the face is symmetric
    // The pupil is tested before the eye around it; the other way round it would be covered.
    for (float side : {-1.0f, 1.0f}) {
        const float ex = 0.5f + side * 0.15f;
        if (Ellipse(x, y, ex, 0.5f, 0.018f, 0.05f)) return C(0x111111);                            // pupils
        if (Ellipse(x, y, ex, 0.5f, 0.065f, 0.07f)) return C(0x7cd36b);                            // eyes
    }
    if (Triangle(x, y, 0.46f, 0.4f, 0.54f, 0.4f, 0.5f, 0.35f)) return C(0xff7aa2);                  // nose
    if (Segment(x, y, 0.5f, 0.35f, 0.5f, 0.3f, 0.012f) || Segment(x, y, 0.5f, 0.3f, 0.44f, 0.27f, 0.012f) ||
        Segment(x, y, 0.5f, 0.3f, 0.56f, 0.27f, 0.012f))
        return C(0x4e342e);                                                                        // mouth
    // All three start at height 0.36 beside the nose. Doubling dy fans out the far ends, to 0.30,
    // 0.36 and 0.42.
    for (float dy : {-0.03f, 0.0f, 0.03f})
        if (mx > 0.09f && mx < 0.36f && Segment(mx, y, 0.09f, 0.36f, 0.36f, 0.36f + dy * 2.0f, 0.008f))
            return C(0x3e2723);                                                                    // whiskers
    // The inner ear has to come before the ear, and both before the head, which overlaps their
    // base.
    if (Triangle(mx, y, 0.13f, 0.7f, 0.3f, 0.76f, 0.18f, 0.9f)) return C(0xffb3c6);                 // inner ears
    if (Triangle(mx, y, 0.08f, 0.62f, 0.34f, 0.74f, 0.16f, 0.95f)) return C(0xf08a24);              // ears
    if (Ellipse(x, y, 0.5f, 0.3f, 0.16f, 0.1f)) return C(0xffe0b2);                                // muzzle
    // The stripes repeat every 1/12 of the width and fill 18 % of each step, limited to the
    // forehead by the tests on y and mx.
    if (Ellipse(x, y, 0.5f, 0.45f, 0.34f, 0.3f)) return (std::fmod(x * 12.0f, 1.0f) < 0.18f && y > 0.62f && mx < 0.2f) ? C(0xd9731b) : C(0xf08a24);  // head
    if (y < 0.12f) return C(0x8e7cc3);
    return Mix(C(0xd1c4e9), C(0xb39ddb), y);
}

// Runs from the dark green at y = 0 to the light one at y = 0.2. Painters whose ground ends
// elsewhere may shift or scale y first, as Butterfly and Ball do.
Rgba Grass(float y) { return Mix(C(0x3fa34d), C(0x2e7d32), 1.0f - y / 0.2f); }

Rgba Tree(float x, float y) {
    if (Disc(x, y, 0.18f, 0.84f, 0.08f)) return C(0xffd23f);                                       // sun
    // Three overlapping discs make the crown. The first one that covers the point decides, and it
    // chooses between an apple up and left of its own centre and leaves.
    for (auto [cx, cy, r] : {std::array<float, 3>{0.5f, 0.66f, 0.2f}, {0.36f, 0.55f, 0.15f}, {0.64f, 0.55f, 0.15f}})
        if (Disc(x, y, cx, cy, r)) return Disc(x, y, cx - 0.05f, cy + 0.05f, 0.03f) ? C(0xe53935) : C(0x2e8b3a);  // crown, apples
    if (Box(x, y, 0.45f, 0.18f, 0.55f, 0.5f)) return C(0x6d4c41);                                  // trunk
    if (y < 0.2f) return Grass(y);
    return Sky(y);
}

Rgba Fish(float x, float y) {
    if (Disc(x, y, 0.62f, 0.55f, 0.025f)) return C(0x111111);                                      // eye
    // A darker band every 0.1 of the width, a quarter of that step wide.
    if (Ellipse(x, y, 0.5f, 0.5f, 0.22f, 0.13f)) return std::fmod(x * 10.0f, 1.0f) < 0.25f ? C(0xff8f00) : C(0xffb300);  // body
    // The tail's tip at 0.3 lies inside the body, which begins at 0.28, so the two join without a
    // gap.
    if (Triangle(x, y, 0.3f, 0.5f, 0.14f, 0.66f, 0.14f, 0.34f)) return C(0xff6f00);                 // tail
    // Comparing the distance with 0.025 instead of testing a disc leaves a thin ring, from 0.019
    // to 0.031, with the water visible inside.
    for (auto [cx, cy] : {std::array<float, 2>{0.78f, 0.7f}, {0.82f, 0.8f}, {0.76f, 0.88f}})
        if (std::abs(std::hypot(x - cx, y - cy) - 0.025f) < 0.006f) return C(0xe1f5fe);           // bubbles
    if (y < 0.1f) return C(0xd7c58e);                                                              // sand
    return Mix(C(0x0d47a1), C(0x4fc3f7), y);
}

Rgba Car(float x, float y) {
    // Tested first, so the wheels lie over both the body and the road.
    for (float wx : {0.3f, 0.7f})
        if (Disc(x, y, wx, 0.28f, 0.08f)) return Disc(x, y, wx, 0.28f, 0.035f) ? C(0xbdbdbd) : C(0x212121);  // wheels
    if (Box(x, y, 0.36f, 0.46f, 0.49f, 0.58f) || Box(x, y, 0.52f, 0.46f, 0.64f, 0.58f)) return C(0xb3e5fc);  // windows
    // The lower body and the cabin overlap between 0.44 and 0.46, which hides the seam.
    if (Box(x, y, 0.15f, 0.28f, 0.85f, 0.46f) || Box(x, y, 0.32f, 0.44f, 0.68f, 0.62f)) return C(0xd32f2f);  // body
    if (y < 0.22f) return C(0x616161);                                                             // road
    return Sky(y);
}

Rgba Flower(float x, float y) {
    if (Disc(x, y, 0.5f, 0.62f, 0.07f)) return C(0xfbc02d);                                       // middle
    for (int i = 0; i < 6; ++i) {
        // 1.0472 radians is 60 degrees, so six petals close the circle. Neighbouring centres are
        // 0.12 apart and each radius is 0.07, so the petals overlap.
        const float a = float(i) * 1.0472f;
        if (Disc(x, y, 0.5f + 0.12f * std::cos(a), 0.62f + 0.12f * std::sin(a), 0.07f)) return C(0xec407a);  // petals
    }
    // Comes after the petals and so passes behind them, ending at the lower rim of the middle.
    if (Segment(x, y, 0.5f, 0.18f, 0.5f, 0.55f, 0.025f)) return C(0x388e3c);                       // stem
    if (Ellipse(x, y, 0.58f, 0.34f, 0.08f, 0.03f)) return C(0x43a047);                              // leaf
    if (y < 0.2f) return Grass(y);
    return Mix(C(0xfff8e1), C(0xffe0b2), y);
}

Rgba Rocket(float x, float y) {
    if (Disc(x, y, 0.5f, 0.6f, 0.05f)) return C(0x4fc3f7);                                        // window
    if (Triangle(x, y, 0.4f, 0.78f, 0.6f, 0.78f, 0.5f, 0.92f)) return C(0xe53935);                  // nose
    if (Triangle(x, y, 0.4f, 0.3f, 0.4f, 0.45f, 0.3f, 0.25f) || Triangle(x, y, 0.6f, 0.3f, 0.6f, 0.45f, 0.7f, 0.25f))
        return C(0xe53935);                                                                        // fins
    if (Box(x, y, 0.4f, 0.28f, 0.6f, 0.78f)) return C(0xeceff1);                                  // body
    if (Triangle(x, y, 0.43f, 0.28f, 0.57f, 0.28f, 0.5f, 0.1f)) return C(0xffa000);                 // flame
    // The fraction is below 0.02 along hair-thin slanted bands. They are narrower than the spacing
    // of Render's samples, so they appear as separate specks, not as lines.
    const float star = std::fmod(x * 37.0f + y * 53.0f, 1.0f);
    return star < 0.02f ? C(0xffffff) : Mix(C(0x1a237e), C(0x000033), y);                          // night sky
}

Rgba Apple(float x, float y) {
    if (Ellipse(x, y, 0.6f, 0.76f, 0.07f, 0.035f)) return C(0x43a047);                              // leaf
    if (Segment(x, y, 0.5f, 0.66f, 0.52f, 0.8f, 0.02f)) return C(0x5d4037);                        // stalk
    // Two discs side by side give the apple its notched outline; the highlight is chosen only
    // inside them.
    if (Disc(x, y, 0.42f, 0.46f, 0.2f) || Disc(x, y, 0.58f, 0.46f, 0.2f))
        return Disc(x, y, 0.38f, 0.54f, 0.05f) ? C(0xff8a80) : C(0xd32f2f);                      // the apple and its shine
    if (y < 0.2f) return C(0xa1887f);                                                              // table
    return Mix(C(0xe8f5e9), C(0xc8e6c9), y);
}

Rgba Snowman(float x, float y) {
    for (float ex : {0.46f, 0.54f})
        if (Disc(x, y, ex, 0.7f, 0.015f)) return C(0x111111);                                     // eyes
    if (Triangle(x, y, 0.5f, 0.67f, 0.5f, 0.65f, 0.6f, 0.66f)) return C(0xff7043);                  // nose
    // A tall box for the crown and a flat, wider one for the brim.
    if (Box(x, y, 0.42f, 0.78f, 0.58f, 0.9f) || Box(x, y, 0.38f, 0.78f, 0.62f, 0.8f)) return C(0x212121);  // hat
    for (float by : {0.5f, 0.42f})
        if (Disc(x, y, 0.5f, by, 0.015f)) return C(0x111111);                                     // buttons
    // Covers the place where the head and the middle ball meet, so it must precede the body test.
    if (Box(x, y, 0.4f, 0.58f, 0.6f, 0.61f)) return C(0xc62828);                                  // scarf
    if (Disc(x, y, 0.5f, 0.69f, 0.1f) || Disc(x, y, 0.5f, 0.45f, 0.15f) || Disc(x, y, 0.5f, 0.22f, 0.19f))
        return C(0xfafafa);                                                                        // body
    if (y < 0.15f) return C(0xe3f2fd);                                                             // snow
    return Mix(C(0x90caf9), C(0x5c6bc0), y);
}

Rgba Duck(float x, float y) {
    if (Disc(x, y, 0.66f, 0.66f, 0.02f)) return C(0x111111);                                      // eye
    if (Triangle(x, y, 0.72f, 0.64f, 0.84f, 0.6f, 0.72f, 0.58f)) return C(0xff8f00);                // beak
    if (Disc(x, y, 0.64f, 0.62f, 0.1f) || Ellipse(x, y, 0.46f, 0.42f, 0.24f, 0.13f)) return C(0xfdd835);  // head, body
    // The body reaches down to 0.29, below the pond's edge at 0.36, but it was tested earlier, so
    // the duck sits in front of the water. Mixing x and y in the pattern slants the ripples.
    if (y < 0.36f) return std::fmod(x * 8.0f + y * 20.0f, 1.0f) < 0.15f ? C(0x90caf9) : C(0x42a5f5);    // pond
    return Sky(y);
}

Rgba Bird(float x, float y) {
    if (Disc(x, y, 0.62f, 0.62f, 0.02f)) return C(0x111111);                                      // eye
    if (Triangle(x, y, 0.68f, 0.62f, 0.78f, 0.58f, 0.68f, 0.56f)) return C(0xffa000);               // beak
    // Lies within the body's area and would vanish if it were tested after it.
    if (Triangle(x, y, 0.38f, 0.52f, 0.56f, 0.52f, 0.44f, 0.72f)) return C(0x1565c0);               // wing
    if (Disc(x, y, 0.6f, 0.58f, 0.09f) || Ellipse(x, y, 0.45f, 0.5f, 0.18f, 0.11f) ||
        Triangle(x, y, 0.3f, 0.5f, 0.16f, 0.58f, 0.18f, 0.44f))
        return C(0x1e88e5);                                                                        // head, body, tail
    // The branch's top at 0.39 is also the lowest point of the body, so the bird rests on it.
    if (Box(x, y, 0.1f, 0.36f, 0.9f, 0.39f)) return C(0x6d4c41);                                  // branch
    return Sky(y);
}

Rgba Turtle(float x, float y) {
    if (Disc(x, y, 0.77f, 0.42f, 0.015f)) return C(0x111111);                                     // eye
    // The limit on y cuts the ellipse flat underneath. Points below 0.3 fall through to the legs,
    // whose tops reach 0.32 and are hidden by the shell.
    if (Ellipse(x, y, 0.5f, 0.38f, 0.22f, 0.16f) && y > 0.3f)
        return std::fmod((x + y) * 12.0f, 1.0f) < 0.12f ? C(0x33691e) : C(0x689f38);               // shell
    if (Disc(x, y, 0.74f, 0.38f, 0.06f) || Box(x, y, 0.32f, 0.22f, 0.38f, 0.32f) || Box(x, y, 0.6f, 0.22f, 0.66f, 0.32f))
        return C(0xaed581);                                                                        // head, legs
    if (y < 0.22f) return C(0xd7c58e);                                                             // sand
    return Sky(y);
}

Rgba Rabbit(float x, float y) {
    for (float ex : {0.45f, 0.55f})
        if (Disc(x, y, ex, 0.52f, 0.015f)) return C(0x111111);                                    // eyes
    if (Disc(x, y, 0.5f, 0.47f, 0.015f)) return C(0xf06292);                                      // nose
    // Same centres as the outer ears with smaller radii, so a white rim remains when these are
    // tested first.
    if (Ellipse(x, y, 0.44f, 0.72f, 0.035f, 0.13f) || Ellipse(x, y, 0.56f, 0.72f, 0.035f, 0.13f))
        return C(0xf8bbd0);                                                                        // inner ears
    if (Ellipse(x, y, 0.44f, 0.72f, 0.055f, 0.16f) || Ellipse(x, y, 0.56f, 0.72f, 0.055f, 0.16f) ||
        Disc(x, y, 0.5f, 0.5f, 0.11f) || Ellipse(x, y, 0.5f, 0.28f, 0.16f, 0.14f))
        return C(0xeeeeee);                                                                        // ears, head, body
    if (y < 0.2f) return Grass(y);
    return Sky(y);
}

Rgba Butterfly(float x, float y) {
    if (Box(x, y, 0.49f, 0.3f, 0.51f, 0.7f)) return C(0x3e2723);                                  // body
    // Runs once for each side. The wings end 0.02 short of the middle line, so the two sides do
    // not compete for a point.
    for (float sx : {-1.0f, 1.0f}) {
        if (Disc(x, y, 0.5f + sx * 0.15f, 0.58f, 0.05f)) return C(0xfff176);                      // spots
        if (Disc(x, y, 0.5f + sx * 0.16f, 0.58f, 0.14f)) return C(0x8e24aa);                      // upper wings
        if (Disc(x, y, 0.5f + sx * 0.12f, 0.38f, 0.1f)) return C(0xab47bc);                       // lower wings
    }
    // The ground ends at 0.15 here; adding 0.05 brings that edge to 0.2, where Grass reaches its
    // light green.
    if (y < 0.15f) return Grass(y + 0.05f);
    return Mix(C(0xfff3e0), C(0xffccbc), y);
}

Rgba Sun(float x, float y) {
    const float r = std::hypot(x - 0.5f, y - 0.55f), a = std::atan2(y - 0.55f, x - 0.5f);
    if (r < 0.17f) return C(0xffca28);                                                             // the sun
    // The angle times 12 / 2 pi runs from -6 to 6. Adding 12 keeps it positive, because fmod of a
    // negative number is negative and would pass the test everywhere. Each of the twelve 30 degree
    // sectors is lit for 40 %, or 12 degrees.
    if (r < 0.28f && std::fmod(a * 12.0f / 6.2832f + 12.0f, 1.0f) < 0.4f) return C(0xffb300);       // rays
    if (y < 0.2f) return Grass(y);
    return Sky(y);
}

Rgba Umbrella(float x, float y) {
    if (Segment(x, y, 0.5f, 0.25f, 0.5f, 0.6f, 0.02f)) return C(0x4e342e);                        // handle
    // The lower half of a ring. Its centre is 0.06 to the right of the handle and its radius is
    // 0.06, so it begins exactly at the handle's foot.
    if (std::abs(std::hypot(x - 0.56f, y - 0.25f) - 0.06f) < 0.012f && y < 0.25f) return C(0x4e342e);  // hook
    // Only the upper half disc is used, so the angle lies between 0 and pi and needs no shift
    // before fmod. It is scaled to 0..4, which gives eight panels in alternating colours.
    if (y >= 0.58f && Disc(x, y, 0.5f, 0.58f, 0.28f))
        return std::fmod(std::atan2(y - 0.58f, x - 0.5f) * 4.0f / 3.1416f, 1.0f) < 0.5f ? C(0xe53935) : C(0xfdd835);  // canopy
    // Each drop is a short stroke from its listed point downwards and slightly to the left.
    for (auto [cx, cy] : {std::array<float, 2>{0.2f, 0.8f}, {0.3f, 0.45f}, {0.78f, 0.4f}, {0.82f, 0.85f}, {0.15f, 0.25f}})
        if (Segment(x, y, cx, cy, cx - 0.015f, cy - 0.06f, 0.012f)) return C(0x90caf9);         // rain drops
    return Mix(C(0x607d8b), C(0x90a4ae), y);
}

Rgba Key(float x, float y) {
    // Paints the background's own gradient first, so the bow looks pierced. Keep it equal to the
    // last line of this function.
    if (Disc(x, y, 0.32f, 0.5f, 0.06f)) return Mix(C(0xfff8e1), C(0xffe0b2), y);                   // the bow's hole
    if (Disc(x, y, 0.32f, 0.5f, 0.14f) || Box(x, y, 0.42f, 0.47f, 0.8f, 0.53f) || Box(x, y, 0.66f, 0.4f, 0.7f, 0.47f) ||
        Box(x, y, 0.74f, 0.42f, 0.78f, 0.47f))
        return C(0xffb300);                                                                        // bow, blade, teeth
    if (y < 0.2f) return C(0xa1887f);                                                              // table
    return Mix(C(0xfff8e1), C(0xffe0b2), y);
}

Rgba Bell(float x, float y) {
    if (Disc(x, y, 0.5f, 0.3f, 0.05f)) return C(0x6d4c41);                                        // clapper
    // The half-width grows in a straight line from 0.08 at y = 0.74 to 0.33 at y = 0.36; the box
    // adds the rim below.
    if (Box(x, y, 0.3f, 0.34f, 0.7f, 0.38f) || (y > 0.36f && y < 0.74f && std::abs(x - 0.5f) < 0.08f + 0.25f * (0.74f - y) / 0.38f))
        return std::abs(x - 0.44f) < 0.02f ? C(0xfff59d) : C(0xfbc02d);                           // bell and its shine
    if (Segment(x, y, 0.5f, 0.74f, 0.5f, 0.86f, 0.02f)) return C(0xc62828);                         // ribbon
    return Mix(C(0x1b5e20), C(0x2e7d32), y);
}

Rgba Cup(float x, float y) {
    if (Segment(x, y, 0.44f, 0.66f, 0.46f, 0.8f, 0.015f) || Segment(x, y, 0.54f, 0.66f, 0.52f, 0.8f, 0.015f))
        return C(0xeeeeee);                                                                        // steam
    // A ring of which the cup should cover the left part. It is tested first, but it has the cup's
    // colour and stays below the coffee at 0.58, so the overlap does not show.
    if (std::abs(std::hypot(x - 0.67f, y - 0.48f) - 0.07f) < 0.02f) return C(0x1976d2);            // handle
    if (Box(x, y, 0.33f, 0.3f, 0.65f, 0.62f)) return y > 0.58f ? C(0x6d4c41) : C(0x1976d2);       // cup, coffee
    if (Ellipse(x, y, 0.49f, 0.29f, 0.24f, 0.03f)) return C(0xfafafa);                             // saucer
    if (y < 0.28f) return C(0xa1887f);                                                             // table
    return Mix(C(0xfff8e1), C(0xffe0b2), y);
}

Rgba Ball(float x, float y) {
    if (Disc(x, y, 0.5f, 0.45f, 0.2f)) {
        const float a = std::atan2(y - 0.45f, x - 0.5f);
        // Scales the angle to -3..3 and adds 6 to keep it positive for fmod. The result is six
        // sectors of 60 degrees in alternating colours.
        return std::fmod(a * 3.0f / 3.1416f + 6.0f, 1.0f) < 0.5f ? C(0xe53935) : C(0xfafafa);    // the ball's stripes
    }
    if (Ellipse(x, y, 0.5f, 0.24f, 0.18f, 0.03f)) return C(0x2e7d32);                              // shadow
    // The ground reaches 0.26, and 0.26 * 0.77 is about 0.2, so the whole gradient of Grass is
    // spread over it.
    if (y < 0.26f) return Grass(y * 0.77f);
    return Sky(y);
}

Rgba Kite(float x, float y) {
    // Four triangles meet at (0.5, 0.62). Opposite quarters share a colour: upper left and lower
    // right here, the other two in the next test.
    if (Triangle(x, y, 0.5f, 0.85f, 0.35f, 0.62f, 0.5f, 0.62f) || Triangle(x, y, 0.5f, 0.38f, 0.65f, 0.62f, 0.5f, 0.62f))
        return C(0xe53935);                                                                        // kite, two colours
    if (Triangle(x, y, 0.5f, 0.85f, 0.65f, 0.62f, 0.5f, 0.62f) || Triangle(x, y, 0.5f, 0.38f, 0.35f, 0.62f, 0.5f, 0.62f))
        return C(0xfdd835);
    if (Segment(x, y, 0.5f, 0.38f, 0.42f, 0.12f, 0.008f)) return C(0x424242);                       // string
    for (float by : {0.3f, 0.22f})
        if (Ellipse(x, y, 0.47f + (0.3f - by), by, 0.025f, 0.012f)) return C(0x43a047);            // tail bows
    if (y < 0.12f) return Grass(y);
    return Sky(y);
}

Rgba Train(float x, float y) {
    for (float wx : {0.28f, 0.45f, 0.62f})
        if (Disc(x, y, wx, 0.26f, 0.05f)) return C(0x212121);                                     // wheels
    if (Box(x, y, 0.58f, 0.42f, 0.66f, 0.5f)) return C(0xb3e5fc);                                 // window
    if (Box(x, y, 0.3f, 0.5f, 0.36f, 0.62f)) return C(0x424242);                                  // chimney
    if (Box(x, y, 0.2f, 0.3f, 0.7f, 0.5f) || Box(x, y, 0.55f, 0.3f, 0.7f, 0.58f)) return C(0x2e7d32);  // engine, cab
    if (Disc(x, y, 0.36f, 0.7f, 0.04f) || Disc(x, y, 0.42f, 0.76f, 0.05f)) return C(0xeeeeee);      // smoke
    // Its top at 0.21 is where the wheels end (0.26 - 0.05). It has to come before the grass,
    // which covers the lower half of the same strip.
    if (Box(x, y, 0, 0.19f, 1, 0.21f)) return C(0x5d4037);                                        // rail
    if (y < 0.2f) return Grass(y);
    return Sky(y);
}

Rgba Plane(float x, float y) {
    for (float wx : {0.42f, 0.5f, 0.58f})
        if (Disc(x, y, wx, 0.56f, 0.015f)) return C(0x4fc3f7);                                    // windows
    // Tested before the body, so the wing's root lies over the fuselage.
    if (Triangle(x, y, 0.45f, 0.52f, 0.58f, 0.52f, 0.42f, 0.34f) || Triangle(x, y, 0.25f, 0.56f, 0.3f, 0.56f, 0.22f, 0.7f))
        return C(0x90a4ae);                                                                        // wing, tail
    if (Ellipse(x, y, 0.48f, 0.56f, 0.26f, 0.05f)) return C(0xeceff1);                             // body
    if (Ellipse(x, y, 0.75f, 0.8f, 0.1f, 0.04f) || Ellipse(x, y, 0.2f, 0.3f, 0.12f, 0.04f)) return C(0xfafafa);  // clouds
    return Sky(y);
}

Rgba Mushroom(float x, float y) {
    for (auto [cx, cy] : {std::array<float, 2>{0.42f, 0.58f}, {0.56f, 0.62f}, {0.5f, 0.52f}})
        if (Disc(x, y, cx, cy, 0.03f)) return C(0xfafafa);                                        // spots
    // The upper half of an ellipse, cut at 0.46, where the stem's box ends.
    if (y >= 0.46f && Ellipse(x, y, 0.5f, 0.46f, 0.2f, 0.2f)) return C(0xd32f2f);                 // cap
    if (Box(x, y, 0.44f, 0.2f, 0.56f, 0.46f)) return C(0xfff3e0);                                 // stem
    if (y < 0.22f) return Grass(y);
    return Mix(C(0xc8e6c9), C(0x81c784), y);
}

Rgba Balloon(float x, float y) {
    const float bx[] = {0.35f, 0.5f, 0.65f};
    const int colours[] = {0xe53935, 0x1e88e5, 0xfdd835};
    for (int i = 0; i < 3; ++i) {
        // i % 2 lifts the middle balloon: the centres are at 0.62, 0.68 and 0.62.
        const float by = 0.62f + 0.06f * float(i % 2);
        if (Ellipse(x, y, bx[i], by, 0.09f, 0.11f)) return C(colours[i]);                          // balloons
        // Starts at this balloon's lowest point; all three strings meet at (0.5, 0.2).
        if (Segment(x, y, bx[i], by - 0.11f, 0.5f, 0.2f, 0.006f)) return C(0x424242);               // strings
    }
    if (y < 0.18f) return Grass(y);
    return Sky(y);
}

Rgba Lighthouse(float x, float y) {
    if (Box(x, y, 0.44f, 0.64f, 0.56f, 0.72f)) return C(0xfff176);                                // lamp
    if (Triangle(x, y, 0.42f, 0.72f, 0.58f, 0.72f, 0.5f, 0.8f)) return C(0xc62828);                 // roof
    // The tower tapers: its half-width is 0.1 at the foot (y = 0.25) and 0.05 below the lamp (y =
    // 0.64).
    if (y > 0.25f && y < 0.64f && std::abs(x - 0.5f) < 0.05f + 0.05f * (0.64f - y) / 0.39f)
        return std::fmod(y * 10.0f, 1.0f) < 0.5f ? C(0xc62828) : C(0xfafafa);                     // tower
    // A triangle with its tip by the lamp that widens to the right. Tested after the tower, so it
    // stays behind it.
    if (Triangle(x, y, 0.58f, 0.7f, 0.95f, 0.78f, 0.95f, 0.62f)) return C(0xfff9c4);                // beam
    if (y < 0.25f) return std::fmod(x * 9.0f + y * 25.0f, 1.0f) < 0.15f ? C(0x90caf9) : C(0x1565c0);  // sea
    return Mix(C(0x283593), C(0x0d1b4a), y);
}

Rgba Cake(float x, float y) {
    if (Ellipse(x, y, 0.5f, 0.76f, 0.015f, 0.03f)) return C(0xffa000);                              // flame
    if (Box(x, y, 0.49f, 0.62f, 0.51f, 0.73f)) return C(0x42a5f5);                                 // candle
    if (Box(x, y, 0.3f, 0.54f, 0.7f, 0.62f)) return C(0xf8bbd0);                                  // icing
    // Cream fills the first 30 % of every 1/12 of the height, which makes level bands through the
    // sponge.
    if (Box(x, y, 0.3f, 0.3f, 0.7f, 0.54f)) return std::fmod(y * 12.0f, 1.0f) < 0.3f ? C(0xfafafa) : C(0x8d6e63);  // layers
    if (Ellipse(x, y, 0.5f, 0.29f, 0.26f, 0.03f)) return C(0xeeeeee);                              // plate
    if (y < 0.28f) return C(0xa1887f);                                                             // table
    return Mix(C(0xfff8e1), C(0xffe0b2), y);
}

Rgba Star(float x, float y) {
    // Folded into the half point between a tip (angle 0) and the notch beside it (36 degrees).
    const float r = std::hypot(x - 0.5f, y - 0.52f);
    // Subtracting a quarter turn puts a tip at the top, and adding 12.5664 (two full turns) keeps
    // the value positive for fmod, which then folds all five points into one 72 degree sector. A
    // point straight above the centre ends up at about 0.
    float t = std::fmod(std::atan2(y - 0.52f, x - 0.5f) - 1.5708f + 12.5664f, 1.2566f);
    // Mirrors the second half of the sector onto the first, so a single edge describes the whole
    // star: 1.0 becomes 0.2566.
    if (t > 0.6283f) t = 1.2566f - t;
    // In the folded frame the tip lies on the x axis at radius 0.27 and the notch at radius 0.11
    // and 36 degrees, whose cosine and sine are 0.809 and 0.5878.
    const float px = r * std::cos(t), py = r * std::sin(t), tipX = 0.27f, notchX = 0.11f * 0.809f, notchY = 0.11f * 0.5878f;
    // The sign tells on which side of the edge from tip to notch the point lies. The centre gives
    // a positive value, so zero and above is inside.
    if ((notchX - tipX) * py - notchY * (px - tipX) >= 0.0f) return C(0xffd600);                   // the star
    for (auto [cx, cy] : {std::array<float, 2>{0.15f, 0.85f}, {0.8f, 0.8f}, {0.2f, 0.2f}, {0.85f, 0.25f}, {0.6f, 0.9f}})
        if (Disc(x, y, cx, cy, 0.012f)) return C(0xffffff);                                       // little stars
    return Mix(C(0x311b92), C(0x1a237e), y);                                                       // night sky
}

Rgba Moon(float x, float y) {
    // A disc with a second, shifted disc taken out of it; points in the bite go on to the sky
    // tests.
    if (Disc(x, y, 0.5f, 0.58f, 0.18f) && !Disc(x, y, 0.58f, 0.64f, 0.15f)) return C(0xfff59d);   // crescent
    if (y < 0.22f) return Mix(C(0x1b5e20), C(0x0b3d0f), 1.0f - y / 0.22f);                        // hills
    for (auto [cx, cy] : {std::array<float, 2>{0.15f, 0.8f}, {0.82f, 0.55f}, {0.3f, 0.4f}, {0.75f, 0.88f}})
        if (Disc(x, y, cx, cy, 0.012f)) return C(0xffffff);                                       // stars
    return Mix(C(0x0d47a1), C(0x000033), y);                                                       // night sky
}

// Finds the painter by its exact, case-sensitive name. A name found in neither list gets the cat
// instead of an error, so a new puzzle needs an entry here as well as its painter.
Painter PictureOf(const std::string& name) {
    if (name == "House") return House;
    if (name == "Boat") return Boat;
    if (name == "Tree") return Tree;
    if (name == "Fish") return Fish;
    if (name == "Car") return Car;
    if (name == "Flower") return Flower;
    if (name == "Rocket") return Rocket;
    if (name == "Apple") return Apple;
    if (name == "Snowman") return Snowman;
    // A table instead of further ifs. It is rebuilt on each call, which costs little because
    // WritePuzzle asks once per picture.
    const std::pair<const char*, Painter> more[] = {
        {"Duck", Duck},   {"Bird", Bird},     {"Turtle", Turtle}, {"Rabbit", Rabbit},     {"Butterfly", Butterfly},
        {"Sun", Sun},     {"Umbrella", Umbrella}, {"Key", Key},   {"Bell", Bell},         {"Cup", Cup},
        {"Ball", Ball},   {"Kite", Kite},     {"Train", Train},   {"Plane", Plane},       {"Mushroom", Mushroom},
        {"Balloon", Balloon}, {"Lighthouse", Lighthouse}, {"Cake", Cake}, {"Star", Star}, {"Moon", Moon}};
    for (const auto& [n, paint] : more)
        if (name == n) return paint;
    return Cat;
}

// Renders `paint` over the pixel window [x0, x0 + w) x [y0, y0 + h) of a `size` square image,
// 3 x 3 samples a pixel.
std::vector<std::uint8_t> Render(const Painter& paint, int size, int x0, int y0, int w, int h) {
    std::vector<std::uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int py = 0; py < h; ++py)
        for (int px_ = 0; px_ < w; ++px_) {
            // Colours are summed weighted by their alpha, so transparent samples add nothing to
            // the colour and edges do not turn dark.
            Rgba sum;
            for (int sy = 0; sy < 3; ++sy)
                for (int sx = 0; sx < 3; ++sx) {
                    // Samples sit at the middles of a 3 x 3 subdivision. In a 300 pixel image the
                    // first one is at (0.5 / 3) / 300, about 0.0006.
                    const float x = (float(x0 + px_) + (float(sx) + 0.5f) / 3.0f) / float(size);
                    // Image rows run downwards while painters have y upwards, so row 0 maps to y
                    // just below 1.
                    const float y = 1.0f - (float(y0 + py) + (float(sy) + 0.5f) / 3.0f) / float(size);
                    const Rgba c = paint(x, y);
                    sum = {sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a};
                }
            std::uint8_t* p = &px[(size_t(py) * size_t(w) + size_t(px_)) * 4];
            const float a = sum.a / 9.0f;
            // Undoes the alpha weighting. A pixel that no sample covers has a zero sum, so the
            // division is skipped and it becomes transparent black.
            const float inv = sum.a > 0 ? 1.0f / sum.a : 0.0f;
            // Adding 0.5 turns the cut to an integer into rounding. A full channel gives 255.5,
            // which still becomes 255.
            p[0] = std::uint8_t(std::clamp(sum.r * inv, 0.0f, 1.0f) * 255.0f + 0.5f);
            p[1] = std::uint8_t(std::clamp(sum.g * inv, 0.0f, 1.0f) * 255.0f + 0.5f);
            p[2] = std::uint8_t(std::clamp(sum.b * inv, 0.0f, 1.0f) * 255.0f + 0.5f);
            // The mean alpha is the coverage: 4 opaque samples of 9 give 113.
            p[3] = std::uint8_t(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    return px;
}

// px must hold w * h * 4 bytes, row by row from the top; the last argument of the call is the
// length of a row in bytes. Returns false when the file could not be written.
bool Write(const std::filesystem::path& path, int w, int h, const std::vector<std::uint8_t>& px) {
    return stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4) != 0;
}

// The board shows a picture at 288 UI pixels (about 400 once it settles after a right answer):
// 300 pixels keep it sharp on a phone at half the bytes of 600.
constexpr int kPictureSize = 300;  // divisible by every slot grid used (2, 3 and 4)

// A slot's outline: its outer pixels darkened, so that the board's slots read as tiles.
constexpr int kSlotFrame = 3;
// Not applied to any pixel here: WriteSlots passes it on in cells.json together with the frame's
// width.
constexpr float kSlotShade = 0.7f;

// Renders the picture as one window covering the whole image, because the slots are described as
// rectangles of this file and not drawn one by one.
bool WritePuzzle(const std::filesystem::path& dir, const tools::PuzzlePlan& plan) {
    return Write(dir / (tools::PuzzleSprite(plan) + ".png"), kPictureSize, kPictureSize,
                 Render(PictureOf(plan.name), kPictureSize, 0, 0, kPictureSize, kPictureSize));
}

// The slots of every puzzle as cells of its picture, one line a slot. A slot PNG left from an
// older run is removed: it would be drawn instead of its cell.
bool WriteSlots(const std::filesystem::path& dir) {
    // Binary mode keeps the line ends the same on each platform, and an existing file is emptied
    // first.
    std::FILE* out = std::fopen((dir / "cells.json").c_str(), "wb");
    if (!out) return false;
    std::fprintf(out, "{");
    // Written before an entry, not after it: the first gets just a line break, later ones a comma
    // as well, so no comma is left at the end, which JSON would not allow.
    const char* separator = "\n";
    for (const tools::PuzzlePlan& plan : tools::PuzzlePlans()) {
        // Whole-number division: it covers the picture fully only when columns and rows divide
        // kPictureSize, as 2, 3 and 4 do.
        const int w = kPictureSize / plan.columns, h = kPictureSize / plan.rows;
        for (int slot = 0; slot < plan.columns * plan.rows; ++slot) {
            // Slots are counted along the rows. With 3 columns slot 5 is column 2, row 1, so its
            // cell starts at (200, 100) and is 100 wide.
            const int col = slot % plan.columns, row = slot / plan.columns;
            // Names go into the JSON without escaping, so a puzzle's name must not contain quotes
            // or backslashes.
            std::fprintf(out, "%s  \"%s\": {\"source\": \"%s\", \"rect\": [%d, %d, %d, %d], \"frame\": %d, \"shade\": %.2f}",
                         separator, tools::PuzzleSlotSprite(plan, slot).c_str(), tools::PuzzleSprite(plan).c_str(),
                         col * w, row * h, w, h, kSlotFrame, double(kSlotShade));
            separator = ",\n";
            // With an error code the removal does not throw, and the usual case, in which there is
            // no such file, passes silently.
            std::error_code ignored;
            std::filesystem::remove(dir / (tools::PuzzleSlotSprite(plan, slot) + ".png"), ignored);
        }
    }
    std::fprintf(out, "\n}\n");
    // Closing flushes what is still buffered, so a full disk may only show up here.
    return std::fclose(out) == 0;
}

// White throughout; the shape lies entirely in the alpha. It fades from the centre to nothing at
// the middle of each side, so no square edge is visible.
Rgba Shine(float x, float y) {
    const float dx = x - 0.5f, dy = y - 0.5f, d = std::hypot(dx, dy) * 2.0f;
    // Twelve rays, as the cosine peaks twelve times a turn. Squaring it below narrows them, and
    // the base of 0.35 keeps a glow between: halfway out alpha is 0.5 on a ray and 0.175 beside
    // it.
    const float rays = 0.5f + 0.5f * std::cos(std::atan2(dy, dx) * 12.0f);
    const float a = std::clamp(1.0f - d, 0.0f, 1.0f) * (0.35f + 0.65f * rays * rays);
    return {1, 1, 1, a};
}

Rgba SadFace(float x, float y) {
    // Everything outside the face is transparent, so Render's averaging gives the disc a soft
    // edge.
    if (!Disc(x, y, 0.5f, 0.5f, 0.47f)) return {};
    if (Ellipse(x, y, 0.34f, 0.6f, 0.05f, 0.08f) || Ellipse(x, y, 0.66f, 0.6f, 0.05f, 0.08f)) return C(0x3e2723);
    // The mouth is the top of a circle centred below it, so it peaks at 0.35 in the middle and its
    // ends turn down. The limits on y keep just that arc of the ring.
    const float mouth = std::hypot(x - 0.5f, y - 0.13f);
    if (y > 0.26f && y < 0.4f && std::abs(mouth - 0.22f) < 0.03f) return C(0x3e2723);
    if (Ellipse(x, y, 0.72f, 0.46f, 0.03f, 0.06f)) return C(0x64b5f6);  // a tear
    // The outer 0.04 of the disc is painted darker as a rim.
    return Disc(x, y, 0.5f, 0.5f, 0.43f) ? C(0xffd54f) : C(0xf9a825);
}

}  // namespace

// Writes the pictures, then the slot list that refers to them, then the two extra sprites. Returns
// 1 if any of these fails.
int main(int argc, char** argv) {
    // The default path is joined by the compiler, so SCRAPER_SOURCE_ASSETS must be a string
    // literal.
    const std::filesystem::path dir = argc > 1 ? argv[1] : SCRAPER_SOURCE_ASSETS "/sprites";
    std::filesystem::create_directories(dir);
    bool ok = true;
    int written = 0, slots = 0;
    for (const tools::PuzzlePlan& plan : tools::PuzzlePlans()) {
        // ok comes first in the condition, so after a failure nothing more is written. The
        // counters still run on, but they are printed only on success.
        ok = ok && WritePuzzle(dir, plan);
        ++written;
        slots += plan.columns * plan.rows;
    }
    ok = ok && WriteSlots(dir);
    const struct {
        const char* file;
        // Both extra painters are plain functions; Render's parameter wraps the pointer in a
        // Painter.
        Rgba (*paint)(float, float);
    } extras[] = {{"shine.png", Shine}, {"emoji_sad.png", SadFace}};
    for (const auto& e : extras) {
        ok = ok && Write(dir / e.file, 256, 256, Render(e.paint, 256, 0, 0, 256, 256));
        ++written;
    }
    if (!ok) {
        std::fprintf(stderr, "make_puzzles: cannot write to %s\n", dir.c_str());
        return 1;
    }
    std::printf("make_puzzles: wrote %d sprites and %d slot cells to %s\n", written, slots, dir.c_str());
    return 0;
}
