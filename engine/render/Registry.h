#pragma once
// Live lists of enabled cameras, lights and renderers, kept by their enable moments so the renderer
// never walks the whole scene.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {

template <class T> class Registry {
public:
    static std::vector<T*>& items() {
        static std::vector<T*> v;
        return v;
    }
    /// Bumped by every change of the list, so a copy filtered from it knows when to filter again.
    static uint64_t version() { return counter(); }
    static void Add(T* t) {
        auto& v = items();
        if (std::find(v.begin(), v.end(), t) == v.end()) v.push_back(t), ++counter();
    }
    static void Remove(T* t) {
        auto& v = items();
        const auto end = std::remove(v.begin(), v.end(), t);
        if (end != v.end()) v.erase(end, v.end()), ++counter();
    }

private:
    static uint64_t& counter() {
        static uint64_t n = 0;
        return n;
    }
};

} // namespace engine
