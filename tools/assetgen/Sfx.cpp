/*
 * Synthesizes sound effects from JSON recipes and writes them as WAV files. BuildSfx calls
 * SynthesizeSound, which has RenderLayer add each layer into one shared mono buffer that grows as
 * needed. Echo, then loop folding or an end fade, then normalizing work on the summed buffer in
 * that order. Inside a layer, an oscillator feeds optional ring modulation, filters and drive
 * before the envelope sets its level. Randomness comes from Rng, seeded from the asset's name, the
 * recipe's "seed" and the layer's index, so a recipe draws the same noise on each run.
 */
#include "Synth.h"

#include "Generators.h"
#include "Hash.h"
#include "Levels.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {
constexpr double kTau = 6.28318530717958647692;

/// SplitMix64: small, fast and the same on every machine.
struct Rng {
    uint64_t s;
    uint64_t Next() {
        uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Keeps the top 53 bits, as many as a double holds exactly, so the result lies in [0, 1) and
    // never reaches 1.
    double Uniform() { return double(Next() >> 11) / double(1ull << 53); }
    double Signed() { return Uniform() * 2 - 1; }
};

/// A value over time: a constant, [start, end] swept exponentially (for frequencies) or linearly,
/// or breakpoints [[t, v], ...].
struct Curve {
    std::vector<std::pair<double, double>> pts;
    bool expo = false;
    double dur = 1;
    // Holds the first value before the first point and the last value after the last one. Point
    // times must ascend, because the search stops at the first point not earlier than t.
    double At(double t) const {
        if (pts.empty()) return 0;
        if (pts.size() == 1) return pts[0].second;
        if (t <= pts.front().first) return pts.front().second;
        for (size_t i = 1; i < pts.size(); ++i) {
            if (t <= pts[i].first) {
                auto [t0, v0] = pts[i - 1];
                auto [t1, v1] = pts[i];
                double u = t1 > t0 ? (t - t0) / (t1 - t0) : 1;
                // Equal time steps give equal ratios, which the ear hears as an even glide:
                // halfway from 200 to 800 is 400, where a linear sweep gives 500. A ratio needs
                // positive ends, so others are swept linearly.
                if (expo && v0 > 0 && v1 > 0) return v0 * std::pow(v1 / v0, u);
                return v0 + (v1 - v0) * u;
            }
        }
        return pts.back().second;
    }
};

// Null gives the default and a number gives a constant; for an array, the first element decides
// which of the two list forms is expected. Points are appended, so `c` must arrive empty, and it
// may be partly filled when the result is false.
bool ParseCurve(const json& v, double dur, bool expo, Curve& c, double def) {
    c.expo = expo;
    c.dur = dur;
    if (v.is_null()) {
        c.pts = {{0, def}};
        return true;
    }
    if (v.is_number()) {
        c.pts = {{0, v.get<double>()}};
        return true;
    }
    if (!v.is_array() || v.empty()) return false;
    if (v[0].is_number()) {
        // Evenly spaced values over the layer's duration.
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number()) return false;
            // Over 0.5 s, [400, 200, 100] becomes points at 0, 0.25 and 0.5 s.
            c.pts.push_back({v.size() > 1 ? dur * double(i) / double(v.size() - 1) : 0, v[i].get<double>()});
        }
        return true;
    }
    for (const json& p : v) {
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) return false;
        c.pts.push_back({p[0].get<double>(), p[1].get<double>()});
    }
    return true;
}

/// RBJ biquad; coefficients recomputed when the cutoff moves.
struct Biquad {
    // The initial coefficients pass the input through unchanged. The x and y history is separate
    // from them, so Set can move the cutoff mid-sound without resetting the filter.
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    void Set(const std::string& type, double f, double q, double rate) {
        // Keeps the cutoff below half the sample rate, where sin(w) stays positive; at 44100 Hz
        // the ceiling is 19845 Hz.
        f = std::clamp(f, 10.0, rate * 0.45);
        double w = kTau * f / rate, cs = std::cos(w), al = std::sin(w) / (2 * q);
        double a0;
        if (type == "lp") {
            b0 = (1 - cs) / 2, b1 = 1 - cs, b2 = (1 - cs) / 2;
        } else if (type == "hp") {
            b0 = (1 + cs) / 2, b1 = -(1 + cs), b2 = (1 + cs) / 2;
        } else {
            b0 = al, b1 = 0, b2 = -al;
        }
        a0 = 1 + al;
        a1 = -2 * cs / a0;
        a2 = (1 - al) / a0;
        b0 /= a0, b1 /= a0, b2 /= a0;
    }
    double Run(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value must move first, or x1 and y1 would be overwritten before they are
        // saved.
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

struct FilterSpec {
    std::string type;
    Curve freq;
    double q = 0.707;
    bool on = false;
};

// `key` is both the JSON field and the filter type. A missing field is no error and leaves the
// filter off.
Status ParseFilter(const json& layer, const char* key, double dur, FilterSpec& f) {
    if (!layer.contains(key)) return Status::Ok();
    f.type = key;
    f.on = true;
    const json& v = layer[key];
    if (v.is_object()) {
        if (!ParseCurve(v.value("freq", json(1000)), dur, true, f.freq, 1000))
            return Status::Fail(std::string("\"") + key + "\".freq must be a number or a curve");
        f.q = v.value("q", f.type == "bp" ? 2.0 : 0.707);
    } else if (!ParseCurve(v, dur, true, f.freq, 1000)) {
        return Status::Fail(std::string("\"") + key +
                            "\" must be a cutoff in Hz, a [from, to] sweep or {freq, q}");
    }
    // The object form has chosen its q above; this gives the number and sweep forms of a band-pass
    // the same default of 2.
    if (f.type == "bp" && !v.is_object()) f.q = 2.0;
    return Status::Ok();
}

Status RenderLayer(const json& L, size_t index, uint64_t seed, int rate, std::vector<double>& mix) {
    if (!L.is_object()) return Status::Fail("layer " + std::to_string(index) + " must be an object");
    std::string wave = L.value("wave", std::string("sine"));
    static const char* kWaves[] = {"sine", "square", "saw", "tri", "noise", "crackle", "fm"};
    if (std::none_of(std::begin(kWaves), std::end(kWaves), [&](const char* w) { return wave == w; }))
        return Status::Fail("layer " + std::to_string(index) + ": unknown wave \"" + wave +
                            "\" (sine, square, saw, tri, noise, crackle, fm)");
    double at = L.value("at", 0.0), dur = L.value("dur", 0.5), amp = L.value("amp", 0.5);
    if (dur <= 0 || dur > 120)
        return Status::Fail("layer " + std::to_string(index) + ": \"dur\" must be in (0, 120] s");
    Curve freq, env, vibRate, vibDepth;
    if (!ParseCurve(L.value("freq", json(440)), dur, true, freq, 440))
        return Status::Fail("layer " + std::to_string(index) +
                            ": \"freq\" must be Hz, [from, to] or [[t, Hz], ...]");
    // Default envelope: a 5 ms rise, or a quarter of the duration if that is shorter, then a
    // straight fall to zero at the end. For 0.01 s the rise takes 0.0025 s.
    json envDef =
        json::array({json::array({0, 0}), json::array({std::min(0.005, dur / 4), 1}), json::array({dur, 0})});
    if (!ParseCurve(L.value("env", envDef), dur, false, env, 1))
        return Status::Fail("layer " + std::to_string(index) + ": \"env\" must be [[t, level], ...]");
    double decay = L.value("decay", 0.0);
    json vib = L.value("vib", json::array({0, 0}));
    // Anything other than a two-element list with a numeric rate gives 0, which turns vibrato off.
    double vibHz = vib.is_array() && vib.size() == 2 && vib[0].is_number() ? vib[0].get<double>() : 0;
    double vibSemi = vib.is_array() && vib.size() == 2 && vib[1].is_number() ? vib[1].get<double>() : 0;
    double duty = L.value("duty", 0.5), fmRatio = L.value("fmRatio", 2.0), fmIndex = L.value("fmIndex", 2.0);
    double drive = L.value("drive", 0.0), density = L.value("density", 200.0);
    double ring = L.value("ring", 0.0);
    int repeat = std::max(1, L.value("repeat", 1));
    // Without "every", repeats follow one another end to end.
    double every = L.value("every", dur), jitter = L.value("jitter", 0.0);
    double pitchStep = L.value("pitchStep", 1.0), ampStep = L.value("ampStep", 1.0);
    FilterSpec lp, hp, bp;
    for (auto [key, target] : {std::pair{"lp", &lp}, std::pair{"hp", &hp}, std::pair{"bp", &bp}})
        if (Status st = ParseFilter(L, key, dur, *target); !st.ok)
            return Status::Fail("layer " + std::to_string(index) + ": " + st.error);

    // Each layer has its own random stream, so changing one layer's settings doesn't alter the
    // noise in another. Repeats share the stream and therefore differ from each other.
    Rng rng{seed ^ (0x51ED2701ull * (index + 1))};
    for (int r = 0; r < repeat; ++r) {
        double start = at + r * every + (jitter > 0 ? rng.Signed() * jitter : 0);
        // The steps compound: a pitchStep of 1.5 gives factors 1, 1.5 and 2.25.
        double pitchMul = std::pow(pitchStep, r), ampMul = std::pow(ampStep, r);
        long s0 = long(std::lround(std::max(0.0, start) * rate));
        long n = long(std::lround(dur * rate));
        // Grows the buffer before the sample loop, so its writes stay in range; earlier layers are
        // kept and the new part is silent.
        if (s0 + n > long(mix.size())) mix.resize(size_t(s0 + n), 0.0);
        double phase = 0, modPhase = 0, brown = 0;
        // Declared inside the loop so that each repeat starts with clean filter history.
        Biquad flp, fhp, fbp;
        for (long i = 0; i < n; ++i) {
            double t = double(i) / rate;
            // Updates the coefficients every 32 samples to save trigonometry, about every 0.7 ms
            // at 44100 Hz. Sample 0 qualifies, so they are set before the first Run.
            if ((i & 31) == 0) {
                if (lp.on) flp.Set("lp", lp.freq.At(t), lp.q, rate);
                if (hp.on) fhp.Set("hp", hp.freq.At(t), hp.q, rate);
                if (bp.on) fbp.Set("bp", bp.freq.At(t), bp.q, rate);
            }
            double f = freq.At(t) * pitchMul;
            // Depth is in semitones to either side: 12 swings the frequency between half and
            // double.
            if (vibHz > 0) f *= std::pow(2.0, vibSemi / 12.0 * std::sin(kTau * vibHz * t));
            double x = 0;
            if (wave == "sine")
                x = std::sin(kTau * phase);
            else if (wave == "square")
                x = phase < duty ? 1 : -1;
            else if (wave == "saw")
                x = 2 * phase - 1;
            else if (wave == "tri")
                x = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
            else if (wave == "noise")
                x = rng.Signed();
            else if (wave == "crackle") {
                // The chance per sample is density / rate, so about `density` clicks fall in a
                // second. The next line lets each die away by a factor of 0.6 per sample: 1, 0.6,
                // 0.36.
                x = rng.Uniform() < density / rate ? rng.Signed() : 0;
                brown = brown * 0.6 + x;
                x = brown;
            } else if (wave == "fm") {
                modPhase += f * fmRatio / rate;
                modPhase -= std::floor(modPhase);
                x = std::sin(kTau * phase + fmIndex * std::sin(kTau * modPhase));
            }
            // Adding up small steps keeps the wave continuous while the frequency moves. Wrapping
            // to [0, 1) is what the square, saw and triangle formulas rely on.
            phase += f / rate;
            phase -= std::floor(phase);
            if (ring > 0) x *= std::sin(kTau * ring * t);
            if (lp.on) x = flp.Run(x);
            if (hp.on) x = fhp.Run(x);
            if (bp.on) x = fbp.Run(x) * 2;
            // Dividing by tanh(1 + drive) maps an input of 1 back to 1, so drive adds density
            // rather than peak level: with drive 3, 0.5 becomes about 0.965. It runs after the
            // filters, so the overtones it adds are not filtered.
            if (drive > 0) x = std::tanh(x * (1 + drive)) / std::tanh(1 + drive);
            double e = env.At(t);
            if (decay > 0) e *= std::exp(-decay * t);
            // Adds rather than assigns, since layers and repeats may overlap.
            mix[size_t(s0 + i)] += x * e * amp * ampMul;
        }
    }
    return Status::Ok();
}
} // namespace

Status SynthesizeSound(const json& desc, uint64_t seed, int rate, Sound& out) {
    if (!desc.is_object() || !desc.contains("layers") || !desc["layers"].is_array() || desc["layers"].empty())
        return Status::Fail("a sound needs a non-empty \"layers\" list");
    float peak = 0;
    if (Status st = PeakForGain(desc, 0.8, peak); !st.ok) return st;
    // The recipe's "seed" gives another variation of the same sound; 0 or none keeps the caller's
    // seed.
    seed ^= uint64_t(desc.value("seed", 0));
    std::vector<double> mix;
    for (size_t i = 0; i < desc["layers"].size(); ++i)
        if (Status st = RenderLayer(desc["layers"][i], i, seed, rate, mix); !st.ok) return st;
    // Echo: a few fading copies, like a hall.
    if (desc.contains("echo")) {
        const json& e = desc["echo"];
        if (!e.is_array() || e.size() < 2 || !e[0].is_number() || !e[1].is_number())
            return Status::Fail("\"echo\" must be [delay s, decay 0..1, (count)]");
        double delay = e[0], fall = e[1];
        int count = e.size() > 2 && e[2].is_number() ? e[2].get<int>() : 3;
        size_t d = size_t(std::max(1.0, delay * rate));
        size_t dry = mix.size();
        mix.resize(dry + d * count, 0.0);
        // The copies are read from an untouched dry signal. Reading from `mix` would pick up
        // echoes already added whenever the delay is shorter than the sound.
        std::vector<double> src(mix.begin(), mix.begin() + long(dry));
        for (int k = 1; k <= count; ++k) {
            // With a decay of 0.5 the copies have gains 0.5, 0.25 and 0.125.
            double g = std::pow(fall, k);
            for (size_t i = 0; i < dry; ++i) mix[i + d * k] += src[i] * g;
        }
    }
    double length = desc.value("length", 0.0);
    bool loop = desc.value("loop", false);
    size_t n = length > 0 ? size_t(std::lround(length * rate)) : mix.size();
    // Without a "length", n equals the buffer size and there is nothing to fold.
    if (loop && n > 0 && mix.size() > n) {
        // Fold the tail past the loop point back onto the start so the loop has no seam.
        for (size_t i = n; i < mix.size(); ++i) mix[i % n] += mix[i];
    }
    // Cuts the folded tail off, or pads with silence when "length" exceeds what was rendered.
    mix.resize(n, 0.0);
    // Loops get no fade, as it would make a dip at every pass over the seam.
    if (!loop && n > 64) {
        // Short fade at the end against clicks when a layer is cut off.
        size_t fade = std::min<size_t>(n / 4, size_t(rate / 200));
        for (size_t i = 0; i < fade; ++i) mix[n - 1 - i] *= double(i) / double(fade);
    }
    out.sampleRate = rate;
    out.channels = 1;
    out.samples.assign(mix.begin(), mix.end());
    Normalize(out, peak);
    return Status::Ok();
}

AssetResult BuildSfx(const AssetJob& job, const BuildContext& ctx) {
    AssetResult r;
    Sound s;
    // The seed comes from the asset's name, so renaming an asset changes its noise and jitter.
    r.status = SynthesizeSound(job.recipe, HashString(job.name), job.recipe.value("rate", 44100), s);
    if (!r.status.ok) return r;
    std::string rel = "audio/" + job.name + ".wav";
    // The file name and entry below are filled in whether or not writing succeeds, so callers must
    // check `status` first.
    r.status = WriteWav(ctx.outDir / rel, s);
    r.files.push_back(rel);
    r.entry = {{"type", "audio"}, {"file", rel}, {"length", std::round(s.Length() * 10000) / 10000}};
    if (job.recipe.value("loop", false)) r.entry["loop"] = true;
    return r;
}

} // namespace assetgen
