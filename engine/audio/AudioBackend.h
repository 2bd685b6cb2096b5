#pragma once
// Where voices sound: the null backend (a clock only) or OpenAL Soft. Called on the main thread.
#include "engine/audio/Voice.h"

#include <memory>
#include <string>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// "null" or "OpenAL".
    virtual const char* name() const = 0;
    /// Starts `v` at v.cursor with v.mix, held when v.paused.
    virtual void Start(Voice& v) = 0;
    /// Frees what the backend holds for `v`; the voice keeps its cursor.
    virtual void Release(Voice& v) = 0;
    /// Holds or resumes `v` (v.paused already set).
    virtual void SetPaused(Voice& v) = 0;
    /// Moves a clip voice to v.cursor.
    virtual void Seek(Voice& v) {
        Release(v);
        Start(v);
    }
    /// Pushes v.mix (gain, pitch, direction).
    virtual void Apply(Voice& v) = 0;
    /// At frame start: brings v.cursor up to date and sets v.finished when it has played out.
    virtual void Advance(Voice& v, float unscaledDelta) = 0;
    /// After the frame's game code: keeps a stream voice fed.
    virtual void Feed(Voice& v) { (void)v; }
};

/// A backend whose clock advances by the frame time (scaled by pitch); makes no sound.
std::unique_ptr<AudioBackend> MakeNullAudioBackend();
/// `device` playing the voices, with their place and end following the frame times instead of the
/// device's own clock (for repeatable runs); null when `device` is.
std::unique_ptr<AudioBackend> MakeGameClockBackend(std::unique_ptr<AudioBackend> device);
/// Opens the default OpenAL device; null with `error` set when there is none.
std::unique_ptr<AudioBackend> MakeOpenALBackend(std::string& error);

} // namespace engine
