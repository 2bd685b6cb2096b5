/*
 * Turns UTF-8 text into polygon outlines and pixel widths through stb_truetype. Load reads the
 * whole font file and keeps the bytes beside the parsed info. The const methods then decode a line
 * into code points and step through them with one shared scale. FontSet loads its two faces on
 * first request, under a lock, and keeps ownership of the fonts it hands out as raw pointers.
 */
#include "Font.h"

#include <stb/stb_truetype.h>

#include <mutex>

namespace assetgen {

// stb_truetype does not copy the font: info points into data, so the string must stay unchanged
// and in place for as long as info is used.
struct Font::Impl {
    std::string data;
    stbtt_fontinfo info{};
};

namespace {
std::mutex gFontMutex;
}

// The lead byte gives the sequence length, and each following byte adds six bits. For E2 82 AC the
// length is 3, the lead keeps 2, and the result grows to 0x82 and then 0x20AC. A stray
// continuation byte or a sequence cut off by the end of the string yields one U+FFFD and moves on
// by one byte.
std::vector<uint32_t> DecodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        uint32_t cp = len == 1 ? c : c & (0x7f >> len);
        for (int k = 1; k < len; ++k) cp = (cp << 6) | (uint8_t(s[i + k]) & 0x3f);
        out.push_back(cp);
        i += len;
    }
    return out;
}

std::unique_ptr<Font> Font::Load(const fs::path& path, Status& status) {
    std::unique_ptr<Font> f(new Font());
    f->impl_ = std::make_unique<Impl>();
    if (!ReadFile(path, f->impl_->data)) {
        status = Status::Fail(path.string() + ": font not found (install fonts-dejavu-core)");
        return nullptr;
    }
    auto* bytes = reinterpret_cast<const unsigned char*>(f->impl_->data.data());
    if (!stbtt_InitFont(&f->impl_->info, bytes, stbtt_GetFontOffsetForIndex(bytes, 0))) {
        status = Status::Fail(path.string() + ": not a usable TrueType font");
        return nullptr;
    }
    status = Status::Ok();
    return f;
}

Font::~Font() = default;

double Font::Ascent(double size) const {
    int asc, desc, gap;
    stbtt_GetFontVMetrics(&impl_->info, &asc, &desc, &gap);
    return asc * stbtt_ScaleForMappingEmToPixels(&impl_->info, float(size));
}

// Steps exactly as the pen does in Outline, so a width measured here matches the drawn text.
// Kerning belongs to a pair, so the last glyph adds only its advance.
double Font::Measure(const std::string& utf8, double size) const {
    float scale = stbtt_ScaleForMappingEmToPixels(&impl_->info, float(size));
    auto cps = DecodeUtf8(utf8);
    double w = 0;
    for (size_t i = 0; i < cps.size(); ++i) {
        int adv, lsb;
        stbtt_GetCodepointHMetrics(&impl_->info, int(cps[i]), &adv, &lsb);
        w += adv * scale;
        if (i + 1 < cps.size())
            w += stbtt_GetCodepointKernAdvance(&impl_->info, int(cps[i]), int(cps[i + 1])) * scale;
    }
    return w;
}

std::vector<Path> Font::Outline(const std::string& utf8, double x, double y, double size) const {
    std::vector<Path> out;
    float scale = stbtt_ScaleForMappingEmToPixels(&impl_->info, float(size));
    auto cps = DecodeUtf8(utf8);
    double pen = x;
    for (size_t i = 0; i < cps.size(); ++i) {
        stbtt_vertex* v = nullptr;
        int n = stbtt_GetCodepointShape(&impl_->info, int(cps[i]), &v);
        Path cur;
        double cx = 0, cy = 0;
        // Font units grow upward from the baseline, so y is subtracted: with the baseline at 100,
        // a point 10 pixels above it lands at 90.
        auto pt = [&](double gx, double gy) { return Vec2{pen + gx * scale, y - gy * scale}; };
        for (int k = 0; k < n; ++k) {
            const stbtt_vertex& e = v[k];
            if (e.type == STBTT_vmove) {
                // A move starts a new contour and thereby ends the previous one; fewer than three
                // points enclose no area and are dropped.
                if (cur.size() > 2) out.push_back(cur);
                cur.clear();
                cur.push_back(pt(e.x, e.y));
            } else if (e.type == STBTT_vline) {
                cur.push_back(pt(e.x, e.y));
            } else if (e.type == STBTT_vcurve || e.type == STBTT_vcubic) {
                const int steps = 8;
                // Starts at 1 because the curve's start point is already in the path.
                for (int s = 1; s <= steps; ++s) {
                    double t = double(s) / steps, u = 1 - t;
                    double gx, gy;
                    if (e.type == STBTT_vcurve) {
                        gx = u * u * cx + 2 * u * t * e.cx + t * t * e.x;
                        gy = u * u * cy + 2 * u * t * e.cy + t * t * e.y;
                    } else {
                        gx = u * u * u * cx + 3 * u * u * t * e.cx + 3 * u * t * t * e.cx1 + t * t * t * e.x;
                        gy = u * u * u * cy + 3 * u * u * t * e.cy + 3 * u * t * t * e.cy1 + t * t * t * e.y;
                    }
                    cur.push_back(pt(gx, gy));
                }
            }
            // The curve formulas need the previous point in font units, not in pixels.
            cx = e.x;
            cy = e.y;
        }
        // No move follows the last contour, so it is stored here.
        if (cur.size() > 2) out.push_back(cur);
        stbtt_FreeShape(&impl_->info, v);
        int adv, lsb;
        stbtt_GetCodepointHMetrics(&impl_->info, int(cps[i]), &adv, &lsb);
        pen += adv * scale;
        if (i + 1 < cps.size())
            pen += stbtt_GetCodepointKernAdvance(&impl_->info, int(cps[i]), int(cps[i + 1])) * scale;
    }
    return out;
}

// A style other than "bold" gets the regular face. The tried flag is set before loading, so a
// failed load is not repeated and later calls return null with the stored status.
const Font* FontSet::Get(const std::string& style, Status& status) {
    std::lock_guard lock(gFontMutex);
    bool bold = style == "bold";
    auto& font = bold ? bold_ : regular_;
    auto& tried = bold ? triedBold_ : triedRegular_;
    auto& st = bold ? boldStatus_ : regularStatus_;
    if (!tried) {
        tried = true;
        font = Font::Load(dir_ / (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf"), st);
    }
    status = st;
    return font.get();
}

} // namespace assetgen
