#pragma once
// Live lists of enabled cameras, lights and renderers, kept by their enable moments so the renderer
// never walks the whole scene.
#include <algorithm>
#include <vector>

namespace engine {

template <class T> class Registry {
public:
    static std::vector<T*>& items() {
        static std::vector<T*> v;
        return v;
    }
    static void Add(T* t) {
        auto& v = items();
        if (std::find(v.begin(), v.end(), t) == v.end()) v.push_back(t);
    }
    static void Remove(T* t) {
        auto& v = items();
        v.erase(std::remove(v.begin(), v.end(), t), v.end());
    }
};

} // namespace engine
