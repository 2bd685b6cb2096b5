#pragma once
// Libraries opened when first needed instead of at start: FFmpeg and FluidSynth each pull in about
// a hundred libraries whose loading and linking cost every launch some 50 ms, while only the video
// and MIDI players use them.
#include <string>
#include <vector>

namespace engine {

class SharedLibraries {
public:
    SharedLibraries() = default;
    SharedLibraries(const SharedLibraries&) = delete;
    SharedLibraries& operator=(const SharedLibraries&) = delete;
    /// Closes nothing: a library's code may still be running in callbacks it registered.
    ~SharedLibraries() = default;

    /// Opens every library of `names` (file names such as "libavcodec.so.59"); false with `error`
    /// naming the first that could not be opened and why.
    bool Open(const std::vector<std::string>& names, std::string& error);
    /// The address of `symbol` in the first opened library that has it, or null.
    void* Find(const char* symbol) const;

    /// Fills `fn` with `symbol`; false (and `missing` set to its name) when no library has it.
    template <class F> bool Bind(F& fn, const char* symbol, std::string& missing) const {
        fn = reinterpret_cast<F>(Find(symbol));
        if (!fn && missing.empty()) missing = symbol;
        return fn != nullptr;
    }

private:
    std::vector<void*> handles_;
};

} // namespace engine
