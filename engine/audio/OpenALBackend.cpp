#include "engine/audio/AudioBackend.h"
#include "engine/audio/WavReader.h"
#include "engine/core/Log.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>

namespace engine {
namespace {

constexpr int kStreamBuffers = 4;
constexpr int kStreamChunk = 2048; // frames per queued buffer: about 0.19 s queued at 44.1 kHz
constexpr int kMusicChunk = 8192;  // for music played from its file: about 0.74 s queued

struct ALVoice final : BackendVoice {
    ALuint source = 0;
    std::vector<ALuint> freeBuffers;
    std::deque<std::pair<ALuint, int>> queued; // buffer, frames
    std::vector<ALuint> allBuffers;
    int64_t consumed = 0;             // stream frames in buffers already played and taken back
    std::unique_ptr<OggStream> music; // a streamed clip's decoder
    int64_t musicStart = 0;           // the clip frame the voice started at
    bool musicEnded = false;          // a clip that does not loop has been read to its end
};

std::vector<int16_t> ToPcm16(const float* data, size_t n) {
    std::vector<int16_t> out(n);
    for (size_t i = 0; i < n; ++i) {
        const float v = std::clamp(data[i], -1.0f, 1.0f);
        out[i] = static_cast<int16_t>(std::lrint(v * 32767.0f));
    }
    return out;
}

ALenum FormatFor(int channels) { return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

class OpenALBackend final : public AudioBackend {
public:
    OpenALBackend(ALCdevice* d, ALCcontext* c) : device_(d), context_(c) {}
    ~OpenALBackend() override {
        alcMakeContextCurrent(context_);
        for (auto& [key, entry] : buffers_) alDeleteBuffers(1, &entry.second);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    const char* name() const override { return "OpenAL"; }

    void Start(Voice& v) override {
        Release(v);
        auto al = std::make_unique<ALVoice>();
        alGetError();
        alGenSources(1, &al->source);
        if (alGetError() != AL_NO_ERROR) {
            if (!warnedSources_) Log::Warning("OpenAL has no free voice: a sound was skipped.");
            warnedSources_ = true;
            v.finished = true;
            return;
        }
        alSourcei(al->source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(al->source, AL_ROLLOFF_FACTOR, 0.0f);
        if (v.clip && v.clip->streamed()) {
            // Long music goes through a queue fed from its file, never decoded whole.
            al->music = v.clip->OpenStream();
            const int64_t n = v.clip->samples();
            al->musicStart = n > 0 ? std::clamp<int64_t>(static_cast<int64_t>(v.cursor), 0, n - 1) : 0;
            if (!al->music || !al->music->Seek(static_cast<size_t>(al->musicStart))) {
                alDeleteSources(1, &al->source);
                v.finished = true;
                return;
            }
            al->allBuffers.resize(kStreamBuffers);
            alGenBuffers(kStreamBuffers, al->allBuffers.data());
            al->freeBuffers = al->allBuffers;
        } else if (v.clip) {
            const ALuint buffer = BufferFor(v.clip);
            if (!buffer) {
                alDeleteSources(1, &al->source);
                v.finished = true;
                return;
            }
            alSourcei(al->source, AL_BUFFER, static_cast<ALint>(buffer));
            alSourcei(al->source, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
            alSourcei(al->source, AL_SAMPLE_OFFSET, static_cast<ALint>(v.cursor));
        } else if (v.stream) {
            al->allBuffers.resize(kStreamBuffers);
            alGenBuffers(kStreamBuffers, al->allBuffers.data());
            al->freeBuffers = al->allBuffers;
            al->consumed = static_cast<int64_t>(v.cursor);
        }
        ALuint src = al->source;
        v.backend = std::move(al);
        Apply(v);
        if (v.stream) Refill(v, *static_cast<ALVoice*>(v.backend.get()));
        if (static_cast<ALVoice*>(v.backend.get())->music)
            RefillMusic(v, *static_cast<ALVoice*>(v.backend.get()));
        if (!v.paused) alSourcePlay(src);
    }

    void Release(Voice& v) override {
        auto* al = static_cast<ALVoice*>(v.backend.get());
        if (!al) return;
        alSourceStop(al->source);
        alSourcei(al->source, AL_BUFFER, 0);
        alDeleteSources(1, &al->source);
        if (!al->allBuffers.empty())
            alDeleteBuffers(static_cast<ALsizei>(al->allBuffers.size()), al->allBuffers.data());
        v.backend.reset();
    }

    void SetPaused(Voice& v) override {
        auto* al = static_cast<ALVoice*>(v.backend.get());
        if (!al) return;
        if (v.paused)
            alSourcePause(al->source);
        else
            alSourcePlay(al->source);
    }

    void Apply(Voice& v) override {
        auto* al = static_cast<ALVoice*>(v.backend.get());
        if (!al) return;
        alSourcef(al->source, AL_GAIN, std::max(0.0f, v.mix.gain));
        if (v.clip && !al->music) alSourcei(al->source, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
        alSourcef(al->source, AL_PITCH, std::clamp(v.mix.pitch, 0.0f, 255.0f));
        // Our frame is left-handed with +Z forward; OpenAL looks down -Z.
        const Vector3& d = v.mix.direction;
        alSource3f(al->source, AL_POSITION, d.x, d.y, -d.z);
    }

    void Advance(Voice& v, float) override {
        auto* al = static_cast<ALVoice*>(v.backend.get());
        if (!al) {
            v.finished = true;
            return;
        }
        ALint state = 0, offset = 0;
        alGetSourcei(al->source, AL_SOURCE_STATE, &state);
        if (al->music) {
            TakeBackPlayed(*al);
            alGetSourcei(al->source, AL_SAMPLE_OFFSET, &offset);
            const int64_t n = std::max(v.clip->samples(), 1);
            const int64_t at = al->musicStart + al->consumed + (al->queued.empty() ? 0 : offset);
            v.cursor = static_cast<double>(v.loop ? at % n : std::min(at, n));
            if (al->musicEnded && al->queued.empty()) {
                v.cursor = static_cast<double>(n);
                v.finished = true;
            }
            return;
        }
        if (v.clip) {
            alGetSourcei(al->source, AL_SAMPLE_OFFSET, &offset);
            if (state == AL_STOPPED && !v.paused) {
                v.cursor = v.clip->samples();
                v.finished = true;
            } else if (state != AL_INITIAL) {
                v.cursor = offset;
            }
            return;
        }
        TakeBackPlayed(*al);
        alGetSourcei(al->source, AL_SAMPLE_OFFSET, &offset);
        v.cursor = static_cast<double>(al->consumed + (al->queued.empty() ? 0 : offset));
        if (v.stream && v.stream->ended() && al->queued.empty()) v.finished = true;
    }

    void Feed(Voice& v) override {
        auto* al = static_cast<ALVoice*>(v.backend.get());
        if (!al || (!v.stream && !al->music)) return;
        TakeBackPlayed(*al);
        if (al->music)
            RefillMusic(v, *al);
        else
            Refill(v, *al);
        ALint state = 0;
        alGetSourcei(al->source, AL_SOURCE_STATE, &state);
        // A long frame can drain the queue; start again once there is sound queued.
        if (!v.paused && state != AL_PLAYING && !al->queued.empty()) alSourcePlay(al->source);
    }

private:
    void TakeBackPlayed(ALVoice& al) {
        ALint processed = 0;
        alGetSourcei(al.source, AL_BUFFERS_PROCESSED, &processed);
        while (processed-- > 0 && !al.queued.empty()) {
            ALuint b = al.queued.front().first;
            alSourceUnqueueBuffers(al.source, 1, &b);
            al.consumed += al.queued.front().second;
            al.queued.pop_front();
            al.freeBuffers.push_back(b);
        }
    }

    void Refill(Voice& v, ALVoice& al) {
        while (!al.freeBuffers.empty() && !v.stream->ended()) {
            const float* data = nullptr;
            const int got = v.stream->Produce(kStreamChunk, &data);
            if (got <= 0) break;
            const auto pcm = ToPcm16(data, static_cast<size_t>(got) * v.stream->channels());
            ALuint b = al.freeBuffers.back();
            al.freeBuffers.pop_back();
            alBufferData(b, FormatFor(v.stream->channels()), pcm.data(),
                         static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), v.stream->frequency());
            alSourceQueueBuffers(al.source, 1, &b);
            al.queued.emplace_back(b, got);
        }
    }

    // Queues pieces of a streamed clip, back at its start when it loops.
    void RefillMusic(Voice& v, ALVoice& al) {
        const int channels = v.clip->channels();
        std::vector<int16_t> pcm(static_cast<size_t>(kMusicChunk) * channels);
        while (!al.freeBuffers.empty() && !al.musicEnded) {
            int got = al.music->Read(pcm.data(), kMusicChunk);
            // Why a loop: a looping clip may end inside this piece and go on from its start.
            while (got < kMusicChunk && v.loop) {
                if (!al.music->Seek(0)) break;
                const int more =
                    al.music->Read(pcm.data() + static_cast<size_t>(got) * channels, kMusicChunk - got);
                if (more <= 0) break;
                got += more;
            }
            if (got <= 0) {
                al.musicEnded = true;
                break;
            }
            if (!v.loop && got < kMusicChunk) al.musicEnded = true;
            ALuint b = al.freeBuffers.back();
            al.freeBuffers.pop_back();
            alBufferData(b, FormatFor(channels), pcm.data(),
                         static_cast<ALsizei>(got * channels * sizeof(int16_t)), v.clip->frequency());
            alSourceQueueBuffers(al.source, 1, &b);
            al.queued.emplace_back(b, got);
        }
    }

    ALuint BufferFor(const std::shared_ptr<AudioClip>& clip) {
        // Clips that are gone free their buffers (no source can hold them: voices keep their clip).
        if (++sweep_ % 64 == 0)
            for (auto it = buffers_.begin(); it != buffers_.end();) {
                if (it->second.first.expired()) {
                    alDeleteBuffers(1, &it->second.second);
                    it = buffers_.erase(it);
                } else {
                    ++it;
                }
            }
        auto it = buffers_.find(clip.get());
        if (it != buffers_.end() && !it->second.first.expired()) return it->second.second;
        if (it != buffers_.end()) {
            alDeleteBuffers(1, &it->second.second);
            buffers_.erase(it);
        }
        alGetError();
        ALuint b = 0;
        alGenBuffers(1, &b);
        // 16-bit clips go in as they are; float ones are converted once, for the buffer.
        const std::vector<int16_t>& direct = clip->pcm16();
        const std::vector<int16_t> converted =
            direct.empty() ? ToPcm16(clip->floats().data(), clip->floats().size()) : std::vector<int16_t>();
        const std::vector<int16_t>& pcm = direct.empty() ? converted : direct;
        alBufferData(b, FormatFor(clip->channels()), pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip->frequency());
        if (alGetError() != AL_NO_ERROR) {
            Log::Warning("OpenAL refused the sound data of \"" + clip->name() + "\"; it stays silent.");
            alDeleteBuffers(1, &b);
            return 0;
        }
        buffers_[clip.get()] = {clip, b};
        // OpenAL keeps its own copy; the clip decodes again only if its samples are read.
        clip->ReleaseSamples();
        return b;
    }

    ALCdevice* device_;
    ALCcontext* context_;
    std::unordered_map<const AudioClip*, std::pair<std::weak_ptr<AudioClip>, ALuint>> buffers_;
    uint64_t sweep_ = 0;
    bool warnedSources_ = false;
};

} // namespace

std::unique_ptr<AudioBackend> MakeOpenALBackend(std::string& error) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        error = "no OpenAL output device could be opened";
        return nullptr;
    }
    // The mix of music, voices and effects can sum past full scale; the driver's limiter turns it down
    // there instead of clipping.
    const bool limiter = alcIsExtensionPresent(device, "ALC_SOFT_output_limiter") == ALC_TRUE;
    // No effect slots are used: without auxiliary sends each of the driver's voices is smaller (about
    // 0.8 MB less for the 256 it makes up front).
    const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, limiter ? ALC_OUTPUT_LIMITER_SOFT : 0, ALC_TRUE,
                                 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        error = "OpenAL could not make a context on the device";
        return nullptr;
    }
    if (!limiter) Log::Info("The OpenAL driver has no output limiter; loud moments may clip.");
    alDistanceModel(AL_NONE); // distance falloff is worked out per source, as the null backend does
    alListener3f(AL_POSITION, 0, 0, 0);
    // Headroom for the mix: each clip peaks at -3 dBFS or under, but a notebook's sounds over a voice
    // over the music still add up past full scale at unity gain.
    alListenerf(AL_GAIN, 0.7f);
    return std::make_unique<OpenALBackend>(device, context);
}

} // namespace engine
