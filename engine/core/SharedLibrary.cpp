/*
 * Opens libraries by name at run time and looks symbols up in them in the order they were opened.
 */
#include "engine/core/SharedLibrary.h"

#include <dlfcn.h>

namespace engine {

bool SharedLibraries::Open(const std::vector<std::string>& names, std::string& error) {
    for (const std::string& n : names) {
        // RTLD_NOW makes unresolved functions fail here rather than at their first call.
        void* h = dlopen(n.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            const char* why = dlerror();
            error = n + " cannot be opened (" + (why ? why : "?") + ")";
            return false;
        }
        handles_.push_back(h);
    }
    return true;
}

void* SharedLibraries::Find(const char* symbol) const {
    for (void* h : handles_)
        if (void* p = dlsym(h, symbol)) return p;
    return nullptr;
}

} // namespace engine
