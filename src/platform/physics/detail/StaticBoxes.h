#pragma once
// Private to src/platform/physics/: static trigger boxes square to the axes (a level's floor
// pieces), kept out of Bullet. Each is a centre and half size in a flat grid of cells (by its
// centre's x and z), which the few moving colliders query on every step. A piece costs a few
// dozen bytes here, where a Bullet object with its tree leaves and broadphase proxy costs about
// six hundred. `Item` is what a box stands for (the collision world's body); the boxes only
// hand it back.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

namespace platform {

template <class Item>
class StaticBoxes {
public:
    struct Box {
        glm::vec3 centre{0.0f};
        glm::vec3 half{0.0f};
        Item* item = nullptr;  // null: a free place
    };

    // Makes room for `more` boxes (a floor joining at once).
    void Reserve(size_t more);
    // Adds a box for `item`; returns its place, which Remove takes.
    std::uint32_t Add(Item& item, glm::vec3 centre, glm::vec3 half);
    void Remove(std::uint32_t place);
    // Calls fn(box) for every box whose bounds overlap [lo, hi] (a box may be offered though it
    // only touches the bounds: the caller tests the shapes).
    template <class Fn>
    void Query(glm::vec3 lo, glm::vec3 hi, Fn fn) const;
    size_t size() const { return boxes_.size() - free_.size(); }

private:
    using CellKey = std::uint64_t;
    glm::ivec2 CellOf(float x, float z) const;
    static CellKey KeyOf(glm::ivec2 cell);
    template <class Fn>
    void Visit(const std::vector<std::uint32_t>& cell, glm::vec3 lo, glm::vec3 hi, Fn& fn) const;

    std::vector<Box> boxes_;
    std::vector<std::uint32_t> free_;
    std::unordered_map<CellKey, std::vector<std::uint32_t>> cells_;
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
void StaticBoxes<Item>::Reserve(size_t more) {
    boxes_.reserve(boxes_.size() + more);
    cells_.reserve(cells_.size() + more / 4);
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
    boxes_[place] = {centre, half, &item};
    cells_[KeyOf(CellOf(centre.x, centre.z))].push_back(place);
    return place;
}

template <class Item>
void StaticBoxes<Item>::Remove(std::uint32_t place) {
    Box& box = boxes_.at(place);
    auto it = cells_.find(KeyOf(CellOf(box.centre.x, box.centre.z)));
    if (it != cells_.end()) {
        std::vector<std::uint32_t>& cell = it->second;
        auto at = std::find(cell.begin(), cell.end(), place);
        if (at != cell.end()) {
            *at = cell.back();
            cell.pop_back();
        }
        if (cell.empty()) cells_.erase(it);
    }
    box.item = nullptr;
    free_.push_back(place);
    if (free_.size() == boxes_.size()) {
        boxes_.clear();
        free_.clear();
    }
}

template <class Item>
template <class Fn>
void StaticBoxes<Item>::Visit(const std::vector<std::uint32_t>& cell, glm::vec3 lo, glm::vec3 hi, Fn& fn) const {
    for (std::uint32_t i : cell) {
        const Box& b = boxes_[i];
        if (glm::any(glm::lessThan(b.centre + b.half, lo)) || glm::any(glm::greaterThan(b.centre - b.half, hi))) continue;
        fn(b);
    }
}

template <class Item>
template <class Fn>
void StaticBoxes<Item>::Query(glm::vec3 lo, glm::vec3 hi, Fn fn) const {
    if (cells_.empty()) return;
    // A box overlapping the bounds has its centre within `reach_` of them.
    const glm::ivec2 first = CellOf(lo.x - reach_, lo.z - reach_);
    const glm::ivec2 last = CellOf(hi.x + reach_, hi.z + reach_);
    const double span = (double(last.x) - first.x + 1) * (double(last.y) - first.y + 1);
    if (span > double(cells_.size())) {
        for (const auto& [key, cell] : cells_) Visit(cell, lo, hi, fn);
        return;
    }
    for (int x = first.x; x <= last.x; ++x)
        for (int z = first.y; z <= last.y; ++z)
            if (auto it = cells_.find(KeyOf({x, z})); it != cells_.end()) Visit(it->second, lo, hi, fn);
}

}  // namespace platform
