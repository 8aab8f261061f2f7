#pragma once
// Private to src/platform/physics/: static trigger boxes square to the axes (a level's floor
// pieces), kept out of Bullet. Each is a centre and half size in a flat grid of cells (by its
// centre's x and z), which the few moving colliders query on every step. A piece costs about
// forty bytes here (its half size is kept once among the grid's sizes: a floor's pieces share
// one), where a Bullet object with its tree leaves and broadphase proxy costs about six hundred.
// The boxes of a cell are chained through the boxes themselves, and the cells are one
// open-addressed table, so a floor of any size is a few allocations. `Item` is what a box
// stands for (the collision world's collider, which has no body of its own while it is a box);
// the boxes only hand it back.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace platform {

template <class Item>
class StaticBoxes {
public:
    // A box as the queries hand it out.
    struct Box {
        glm::vec3 centre{0.0f};
        glm::vec3 half{0.0f};
        Item* item = nullptr;
    };

    // Makes room for `more` boxes (a floor joining at once).
    void Reserve(size_t more);
    // Adds a box for `item`; returns its place, which Remove takes.
    std::uint32_t Add(Item& item, glm::vec3 centre, glm::vec3 half);
    void Remove(std::uint32_t place);
    // The box stops standing for its item, in a few instructions, but stays in its cell until
    // Clear (the world's colliders leaving all at once); queries pass over it.
    void Forget(std::uint32_t place) { boxes_.at(place).item = nullptr; }
    // Calls fn(place, box) for every box standing for an item, in place order.
    template <class Fn>
    void ForEach(Fn fn) const;
    // Every box out at once (the grid's cell size and reach stay, as when the last box leaves).
    void Clear();
    Box At(std::uint32_t place) const { return View(boxes_.at(place)); }
    // Calls fn(box) for every box whose bounds overlap [lo, hi] (a box may be offered though it
    // only touches the bounds: the caller tests the shapes).
    template <class Fn>
    void Query(glm::vec3 lo, glm::vec3 hi, Fn fn) const;
    size_t size() const { return boxes_.size() - free_.size(); }

private:
    // A box as kept: 32 bytes.
    struct Stored {
        glm::vec3 centre{0.0f};
        std::uint32_t half = 0;  // its half size's place in halves_
        Item* item = nullptr;    // null: a free place
        std::uint32_t next = 0;  // the next box of its cell (kNoBox: the last)
    };
    Box View(const Stored& b) const { return {b.centre, halves_[b.half], b.item}; }
    // The place of `half` in halves_ (added if new).
    std::uint32_t HalfOf(glm::vec3 half);

    using CellKey = std::uint64_t;
    static constexpr std::uint32_t kNoBox = 0xffffffffu;
    // A cell of the table; a cell once used stays (empty when its last box left).
    struct Cell {
        CellKey key = 0;
        std::uint32_t head = kNoBox;  // its first box
        bool used = false;
    };
    glm::ivec2 CellOf(float x, float z) const;
    static CellKey KeyOf(glm::ivec2 cell);
    static size_t Hash(CellKey key);
    static constexpr size_t kNoCell = static_cast<size_t>(-1);
    // The table's place of the cell for `key`, or kNoCell.
    size_t Find(CellKey key) const;
    Cell& FindOrAdd(CellKey key);
    void Grow();
    template <class Fn>
    void Visit(std::uint32_t head, glm::vec3 lo, glm::vec3 hi, Fn& fn) const;

    std::vector<Stored> boxes_;
    std::vector<std::uint32_t> free_;
    // Every half size a box had since the last Clear (few: a floor's pieces are of a size or two).
    std::vector<glm::vec3> halves_;
    std::uint32_t lastHalf_ = 0;
    std::vector<Cell> cells_;  // a power of two long, at most three quarters used
    size_t cellsUsed_ = 0;
    float cellSize_ = 0.0f;  // set by the first box: four times its larger half width
    float reach_ = 0.0f;     // the largest half width (x or z) of any box so far
};

template <class Item>
glm::ivec2 StaticBoxes<Item>::CellOf(float x, float z) const {
    auto at = [&](float v) {
        const float c = std::floor(v / cellSize_);
        return static_cast<int>(std::clamp(c, -1.0e9f, 1.0e9f));
    };
    return {at(x), at(z)};
}

template <class Item>
typename StaticBoxes<Item>::CellKey StaticBoxes<Item>::KeyOf(glm::ivec2 cell) {
    return (static_cast<CellKey>(static_cast<std::uint32_t>(cell.x)) << 32) | static_cast<std::uint32_t>(cell.y);
}

template <class Item>
size_t StaticBoxes<Item>::Hash(CellKey key) {
    key ^= key >> 29;  // neighbouring cells spread over the table
    key *= 0x9e3779b97f4a7c15ull;
    return static_cast<size_t>(key ^ (key >> 32));
}

template <class Item>
size_t StaticBoxes<Item>::Find(CellKey key) const {
    if (cells_.empty()) return kNoCell;
    const size_t mask = cells_.size() - 1;
    for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
        const Cell& c = cells_[i];
        if (!c.used) return kNoCell;
        if (c.key == key) return i;
    }
}

template <class Item>
typename StaticBoxes<Item>::Cell& StaticBoxes<Item>::FindOrAdd(CellKey key) {
    if ((cellsUsed_ + 1) * 4 > cells_.size() * 3) Grow();
    const size_t mask = cells_.size() - 1;
    for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
        Cell& c = cells_[i];
        if (c.used && c.key == key) return c;
        if (c.used) continue;
        c.used = true;
        c.key = key;
        cellsUsed_ += 1;
        return c;
    }
}

template <class Item>
void StaticBoxes<Item>::Grow() {
    std::vector<Cell> old;
    old.swap(cells_);
    cells_.resize(old.empty() ? 64 : old.size() * 2);
    cellsUsed_ = 0;
    for (const Cell& c : old)
        if (c.used) FindOrAdd(c.key).head = c.head;
}

template <class Item>
void StaticBoxes<Item>::Reserve(size_t more) {
    boxes_.reserve(boxes_.size() + more);
}

template <class Item>
std::uint32_t StaticBoxes<Item>::Add(Item& item, glm::vec3 centre, glm::vec3 half) {
    const float width = std::max(half.x, half.z);
    if (cellSize_ <= 0.0f) cellSize_ = std::max(4.0f * width, 1e-3f);
    reach_ = std::max(reach_, width);
    std::uint32_t place;
    if (!free_.empty()) {
        place = free_.back();
        free_.pop_back();
    } else {
        place = static_cast<std::uint32_t>(boxes_.size());
        boxes_.emplace_back();
    }
    Cell& cell = FindOrAdd(KeyOf(CellOf(centre.x, centre.z)));
    boxes_[place] = {centre, HalfOf(half), &item, cell.head};
    cell.head = place;
    return place;
}

template <class Item>
std::uint32_t StaticBoxes<Item>::HalfOf(glm::vec3 half) {
    if (lastHalf_ < halves_.size() && halves_[lastHalf_] == half) return lastHalf_;
    // Searched while few; past that each new size is added (boxes of many sizes cost 12 bytes more).
    constexpr size_t kSearched = 16;
    if (halves_.size() <= kSearched)
        for (size_t i = 0; i < halves_.size(); ++i)
            if (halves_[i] == half) return lastHalf_ = static_cast<std::uint32_t>(i);
    halves_.push_back(half);
    return lastHalf_ = static_cast<std::uint32_t>(halves_.size() - 1);
}

template <class Item>
void StaticBoxes<Item>::Remove(std::uint32_t place) {
    Stored& box = boxes_.at(place);
    if (const size_t at = Find(KeyOf(CellOf(box.centre.x, box.centre.z))); at != kNoCell) {
        std::uint32_t* link = &cells_[at].head;
        while (*link != kNoBox && *link != place) link = &boxes_[*link].next;
        if (*link == place) *link = box.next;
    }
    box.item = nullptr;
    box.next = kNoBox;
    free_.push_back(place);
    if (free_.size() == boxes_.size()) Clear();
}

template <class Item>
void StaticBoxes<Item>::Clear() {
    boxes_.clear();
    free_.clear();
    cells_.clear();
    cellsUsed_ = 0;
    halves_.clear();
    lastHalf_ = 0;
}

template <class Item>
template <class Fn>
void StaticBoxes<Item>::ForEach(Fn fn) const {
    for (size_t i = 0; i < boxes_.size(); ++i)
        if (boxes_[i].item) fn(static_cast<std::uint32_t>(i), View(boxes_[i]));
}

template <class Item>
template <class Fn>
void StaticBoxes<Item>::Visit(std::uint32_t head, glm::vec3 lo, glm::vec3 hi, Fn& fn) const {
    for (std::uint32_t i = head; i != kNoBox; i = boxes_[i].next) {
        const Stored& s = boxes_[i];
        if (!s.item) continue;  // forgotten
        const Box b = View(s);
        if (glm::any(glm::lessThan(b.centre + b.half, lo)) || glm::any(glm::greaterThan(b.centre - b.half, hi))) continue;
        fn(b);
    }
}

template <class Item>
template <class Fn>
void StaticBoxes<Item>::Query(glm::vec3 lo, glm::vec3 hi, Fn fn) const {
    if (cellsUsed_ == 0) return;
    // A box overlapping the bounds has its centre within `reach_` of them.
    const glm::ivec2 first = CellOf(lo.x - reach_, lo.z - reach_);
    const glm::ivec2 last = CellOf(hi.x + reach_, hi.z + reach_);
    const double span = (double(last.x) - first.x + 1) * (double(last.y) - first.y + 1);
    if (span > double(cellsUsed_)) {
        for (const Cell& c : cells_)
            if (c.used) Visit(c.head, lo, hi, fn);
        return;
    }
    for (int x = first.x; x <= last.x; ++x)
        for (int z = first.y; z <= last.y; ++z)
            if (const size_t at = Find(KeyOf({x, z})); at != kNoCell) Visit(cells_[at].head, lo, hi, fn);
}

}  // namespace platform
