#include "engine/audio/AudioClip.h"

#include "engine/audio/WavReader.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"

#include <cmath>
#include <fstream>
#include <iterator>

namespace engine {

std::shared_ptr<AudioClip> AudioClip::Create(const std::string& name, std::vector<float> samples,
                                             int channels, int frequency) {
    auto c = std::make_shared<AudioClip>();
    c->name_ = name;
    if (channels < 1 || channels > 2 || frequency < 1000 || frequency > 384000) {
        Log::Error("Audio clip \"" + name + "\" asked for " + std::to_string(channels) + " channels at " +
                   std::to_string(frequency) +
                   " Hz: use 1 or 2 channels at 1000..384000 Hz. The clip is silent.");
        return c;
    }
    c->channels_ = channels;
    c->frequency_ = frequency;
    samples.resize(samples.size() - samples.size() % channels);
    c->data_ = std::move(samples);
    return c;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path, const std::string& name) {
    const std::string clipName = name.empty() ? path : name;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Sound file " + path + " is missing: rebuild the assets. \"" + clipName +
                   "\" stays silent.");
        return Create(clipName, {}, 1, 44100);
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    DecodedAudio d;
    std::string error;
    const bool ogg =
        bytes.size() >= 4 && bytes[0] == 'O' && bytes[1] == 'g' && bytes[2] == 'g' && bytes[3] == 'S';
    const bool ok = ogg ? DecodeOgg(bytes, d, error) : DecodeWav(bytes, d, error);
    if (!ok) {
        Log::Error("Sound file " + path + " is damaged (" + error + "): rebuild the assets. \"" + clipName +
                   "\" stays silent.");
        return Create(clipName, {}, 1, 44100);
    }
    return Create(clipName, std::move(d.samples), d.channels, d.frequency);
}

float AudioClip::SampleAt(double frame, int channel) const {
    const int n = samples();
    if (n == 0 || !(frame >= 0) || frame >= n) return 0;
    if (channel >= channels_) channel = channels_ - 1;
    if (channel < 0) channel = 0;
    const int i = static_cast<int>(frame);
    const float t = static_cast<float>(frame - i);
    const float a = data_[static_cast<size_t>(i) * channels_ + channel];
    const float b = i + 1 < n ? data_[static_cast<size_t>(i + 1) * channels_ + channel] : a;
    return a + (b - a) * t;
}

namespace {
const bool kClipLoader = [] {
    Assets::RegisterLoader<AudioClip>(
        [](const AssetInfo& info) { return AudioClip::Load(info.path, info.name); });
    return true;
}();
} // namespace

} // namespace engine
