/*
 * Holds the CPU side of images and 2D drawing: textures that read their pixels late, sprites that
 * cut a rectangle out of a texture, and the quads of a draw list. A texture from a file starts
 * with just its size and path; pixels() decodes it on demand, and ReleasePixels drops the copy
 * again as long as the path is known. Sprites turn their pixel rectangle into texture coordinates,
 * which fit the corner order AddQuad expects. Asset loaders for both types are registered during
 * static initialisation.
 */
#include "engine/render/Texture.h"

#include "engine/core/Assets.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Sprite.h"

#include <cstring>
#include <stb/stb_image.h>
#include <thread>

namespace engine {

// The size is multiplied as size_t, since a product such as 65536 x 65536 overflows int. An image
// of 2 x 3 needs exactly 24 bytes. With no source path set, ReleasePixels refuses to drop these
// pixels, as they could not be read back.
std::shared_ptr<Texture> Texture::FromPixels(int w, int h, std::vector<uint8_t> rgba) {
    if (w <= 0 || h <= 0 || rgba.size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 4)
        return nullptr;
    auto t = std::make_shared<Texture>();
    t->width_ = w;
    t->height_ = h;
    t->pixels_ = std::move(rgba);
    return t;
}

namespace {
bool ReadImage(const std::string& path, int& w, int& h, std::vector<uint8_t>& px) {
    int n = 0;
    // The last argument makes stb_image return four channels whatever the file holds; `n` receives
    // the file's own count and isn't needed.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) return false;
    px.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    std::memcpy(px.data(), data, px.size());
    // The buffer belongs to stb_image and has to go back through its own free function, hence the
    // copy into the vector.
    stbi_image_free(data);
    return true;
}
} // namespace

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    int w = 0, h = 0, n = 0;
    if (!stbi_info(path.c_str(), &w, &h, &n) || w <= 0 || h <= 0) {
        // The reason can be null, and adding a null pointer to a std::string is undefined, so "?"
        // stands in for it.
        Log::Error("Cannot read image " + path + " (" +
                   (stbi_failure_reason() ? stbi_failure_reason() : "?") + "): rebuild the assets.");
        return nullptr;
    }
    auto t = std::make_shared<Texture>();
    t->width_ = w;
    t->height_ = h;
    t->sourcePath_ = path;
    // Marks the pixels as still to be read; the first call of pixels() then decodes the file from
    // sourcePath_.
    t->released_ = true;
    return t;
}

const std::vector<uint8_t>& Texture::pixels() const {
    if (released_) {
        // Cleared before the read, not after it, so a file that fails is not opened and logged
        // again by the next call, which returns the empty pixels.
        released_ = false;
        int w = 0, h = 0;
        std::vector<uint8_t> px;
        // The size has to match the one read at load, because width(), height() and the sprite
        // coordinates made from them are already in use.
        if (ReadImage(sourcePath_, w, h, px) && w == width_ && h == height_) {
            pixels_ = std::move(px);
        } else {
            const char* why = stbi_failure_reason();
            Log::Error("Image " + sourcePath_ + " changed or went away since it was opened (" +
                       (why ? why : "another size") + "): rebuild the assets. It stays blank.");
            pixels_.clear();
        }
    }
    return pixels_;
}

// The pixels are fetched while the path is still known. Forgetting the path afterwards makes
// ReleasePixels refuse, since reading the file again would lose the edits.
std::vector<uint8_t>& Texture::mutablePixels() {
    pixels();
    sourcePath_.clear();
    return pixels_;
}

bool Texture::ReleasePixels() {
    if (released_ || sourcePath_.empty()) return false;
    // Swapping with an empty vector gives the memory back, while clear() would keep the capacity.
    // References got from pixels() see an empty vector from here on.
    std::vector<uint8_t>().swap(pixels_);
    released_ = true;
    return true;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Vector4 rect, Vector2 pivot,
                                       float pixelsPerUnit) {
    if (!texture) return nullptr;
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    // Zero, negative and NaN values all fail the comparison and become 100.
    s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    return s;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Vector2 pivot, float pixelsPerUnit) {
    if (!texture) return nullptr;
    // The size is read before the texture is moved into the other Create; after the move this
    // pointer is null.
    const Vector4 r(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    return Create(std::move(texture), r, pivot, pixelsPerUnit);
}

// Gives left, top, right and bottom. For a texture of 100 x 200 and the rect (10, 20, 30, 40),
// that is 0.1, 1 - 60/200 = 0.7, 0.4 and 1 - 20/200 = 0.9. A missing or empty texture gives the
// whole image and avoids dividing by zero.
Vector4 Sprite::uvRect() const {
    if (!texture || texture->width() == 0 || texture->height() == 0) return {0, 0, 1, 1};
    const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    // rect y counts from the bottom; v counts from the top row.
    return {rect.x / w, 1.0f - (rect.y + rect.w) / h, (rect.x + rect.z) / w, 1.0f - rect.y / h};
}

void DrawList2D::AddQuad(const std::shared_ptr<Texture>& tex, Vector2 mn, Vector2 mx, Vector2 uvMin,
                         Vector2 uvMax, Color color, glm::ivec4 clip) {
    // The corners go round the quad from `mn`, as the index pattern in AddQuadCorners needs. The
    // corners at mn.y get the bottom of the image, so the picture stands upright where y points
    // up.
    const Vector2 corners[4] = {{mn.x, mn.y}, {mx.x, mn.y}, {mx.x, mx.y}, {mn.x, mx.y}};
    // uvMin is the top-left of the image region, uvMax the bottom-right.
    const Vector2 uvs[4] = {{uvMin.x, uvMax.y}, {uvMax.x, uvMax.y}, {uvMax.x, uvMin.y}, {uvMin.x, uvMin.y}};
    AddQuadCorners(tex, corners, uvs, color, clip);
}

void DrawList2D::AddQuadCorners(const std::shared_ptr<Texture>& tex, const Vector2 corners[4],
                                const Vector2 uvs[4], Color color, glm::ivec4 clip) {
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    for (int i = 0; i < 4; ++i) vertices.push_back(Vertex2D{corners[i], uvs[i], color});
    const uint32_t first = static_cast<uint32_t>(indices.size());
    // Two triangles over four corners: with base 8 the indices are 8, 9, 10 and 8, 10, 11.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
    // Compares with the last command alone, which keeps the quads in the order they were added.
    // The index check makes sure the command's run ends right where this quad starts, since a
    // command can only cover one unbroken range.
    if (!commands.empty() && commands.back().texture == tex && commands.back().clip == clip &&
        commands.back().firstIndex + commands.back().indexCount == first) {
        commands.back().indexCount += 6;
    } else {
        commands.push_back(DrawCmd2D{tex, first, 6, clip});
    }
}

void DrawList2D::AddQuadVertices(const std::shared_ptr<Texture>& tex, const Vertex2D* v, size_t count,
                                 glm::ivec4 clip) {
    if (count < 4) return;
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    // `v` must not point into this list's own vertices, as inserting may move them.
    vertices.insert(vertices.end(), v, v + count);
    const uint32_t first = static_cast<uint32_t>(indices.size());
    // Vertices beyond the last full four get no indices: a count of 10 gives 2 quads and 12
    // indices, and the last 2 vertices are stored but not drawn.
    const uint32_t quads = static_cast<uint32_t>(count / 4);
    indices.reserve(indices.size() + quads * 6);
    for (uint32_t q = 0; q < quads; ++q)
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + q * 4 + i);
    if (!commands.empty() && commands.back().texture == tex && commands.back().clip == clip &&
        commands.back().firstIndex + commands.back().indexCount == first) {
        commands.back().indexCount += quads * 6;
    } else {
        commands.push_back(DrawCmd2D{tex, first, quads * 6, clip});
    }
}

namespace {
// The constant exists for its initialiser, which registers the loaders without anyone having to
// call a function.
const bool kLoaders = [] {
    Assets::RegisterLoader<Texture>([](const AssetInfo& i) {
        auto tex = Texture::Load(i.path);
        if (tex)
            tex->compact =
                JsonGet(i.extra, "compact", false, JsonWhere{"asset manifest", "assets/" + i.name});
        return tex;
    });
    Assets::RegisterLoader<Sprite>([](const AssetInfo& i) -> std::shared_ptr<Sprite> {
        // Load makes a new Texture for each sprite, so turning off its repeat leaves a texture
        // asset of the same file as it is.
        auto tex = Texture::Load(i.path);
        if (!tex) return nullptr;
        // A sprite is one picture, not a tiling: filtering at its edges must not pull in the
        // opposite edge (a line of the arm's bottom above the hand).
        tex->repeat = false;
        const JsonWhere where{"asset manifest", "assets/" + i.name};
        // A list of `n` finite numbers under `key`; false (logged when present) otherwise.
        auto numbers = [&](const char* key, float* out, size_t n) {
            // A missing key is normal and means the default, so it is not logged; a malformed one
            // is.
            if (!i.extra.contains(key)) return false;
            const auto& a = i.extra[key];
            bool ok = a.is_array() && a.size() == n;
            // All the elements are checked before the first is copied, so `out` is either filled
            // completely or left alone.
            for (size_t k = 0; ok && k < n; ++k) ok = JsonIs<float>(a[k]);
            if (!ok) {
                Log::Error(where.file + ": \"" + key + "\" of sprite \"" + i.name + "\" must be " +
                           std::to_string(n) + " numbers; the default is used. Rebuild the assets.");
                return false;
            }
            for (size_t k = 0; k < n; ++k) out[k] = a[k].get<float>();
            return true;
        };
        Vector2 pivot(0.5f, 0.5f);
        // Left unset on purpose, like `r` below: it is read only after `numbers` has returned true
        // and filled it.
        float p[2];
        if (numbers("pivot", p, 2)) pivot = Vector2(p[0], p[1]);
        const float ppu = JsonGet(i.extra, "pixelsPerUnit", 100.0f, where);
        std::shared_ptr<Sprite> s;
        float r[4];
        if (numbers("rect", r, 4)) {
            s = Sprite::Create(tex, Vector4(r[0], r[1], r[2], r[3]), pivot, ppu);
        } else {
            s = Sprite::Create(tex, pivot, ppu);
        }
        if (s) s->name = i.name;
        return s;
    });
    return true;
}();
} // namespace

} // namespace engine
