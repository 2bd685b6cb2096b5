#pragma once
// Forward OpenGL 3.3 renderer: ambient + one directional + the nearest point lights per draw, fog,
// emission, sprites, particles, a sky, then the screen-space overlay. Its stages live in files of
// their own: GLRenderer.cpp (the frame and visibility), GLRendererResources.cpp (GL objects),
// GLRendererStatic.cpp (static batch), GLRendererLightmap.cpp (bake and upload),
// GLRendererShading.cpp (programs, lights, materials), GLRendererScene.cpp (a camera's pass),
// GLRendererBillboards.cpp (sprites, particles) and GLRendererScreen.cpp (overlay, read-back).
#include "engine/render/Frustum.h"
#include "engine/render/Lightmap.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/StaticBatch.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class Engine;
class Window;
class Texture;
class Mesh;
class Material;
class Light;
class MeshRenderer;
class ParticleSystem;
class SpriteRenderer;

struct RenderStats {
    int drawCalls = 0;
    int staticGroupsDrawn = 0;
    int dynamicDrawn = 0;
    int spritesDrawn = 0;
    int particlesDrawn = 0;
    int camerasDrawn = 0;
    int lightmappedDrawn = 0;   ///< static groups drawn with baked light
    int staticCellsVisited = 0; ///< batch cells whose groups were looked at (off-screen ones are not)
    int staticTriangles = 0;    ///< triangles of the static groups drawn
    int vertexLitDrawn = 0;     ///< draws that took baked lamps per vertex (they have no lightmap)
};

class GLRenderer : public RenderSystem {
public:
    /// Needs the window's GL context current (it is after Window::Create).
    explicit GLRenderer(Window& window);
    ~GLRenderer() override;

    void Render() override;
    void SceneLoaded(Scene& scene) override;

    /// Reads the frame just drawn as RGBA rows, top row first (before Present, or after a frame drawn
    /// ahead: its picture is put together again for the read).
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    /// Writes the frame just drawn to a PNG; false (and a logged error) when it cannot.
    bool SaveScreenshot(const std::string& path);
    /// Frames drawn ahead, on a software rasteriser (the cameras draw into the renderer's own target): Render
    /// shows the last frame's picture first (Window::PresentNow), then hands this frame's scene to the
    /// driver, whose threads draw it while the game works out the next frame. What is on screen is one frame
    /// old, as behind a graphics card's queue. Off by default; a frame with a screenshot is drawn in order.
    void SetPipelined(bool on) { pipelined_ = on; }
    bool pipelined() const { return pipelined_; }
    /// Counts of the last frame.
    const RenderStats& stats() const { return stats_; }
    const StaticBatch& staticBatch() const { return batch_; }
    /// Side of the areas static geometry is merged by, in units: larger means fewer draw calls but
    /// more lights per group. Takes effect at the next merge.
    void SetBatchCellSize(float units) {
        batch_.cellSize = units > 1 ? units : 1;
        batchDirty_ = true;
    }
    /// Bakes static point lights (lights on static objects) into a lightmap of the merged static
    /// geometry (on by default). A baked light that changes is lit per pixel from then on.
    void SetLightmapsEnabled(bool on) {
        lightmapsEnabled_ = on;
        lightmapDirty_ = true;
    }
    /// Units a lightmap texel side to begin with; coarser when the atlas would be too large. Takes
    /// effect at the next bake.
    void SetLightmapTexelSize(float units) {
        lightmapSettings_.texelSize = units > 0.01f ? units : 0.01f;
        lightmapDirty_ = true;
    }
    const Lightmap& lightmap() const { return lightmap_; }
    /// Lights in the current lightmap.
    size_t bakedLightCount() const { return bakedLights_.size(); }
    /// Bakes so far (each costs milliseconds; a changing static light should only cause one).
    int lightmapBakeCount() const { return bakeCount_; }
    /// Merges the static geometry again at the next frame.
    void RebuildStaticBatches() { batchDirty_ = true; }
    /// Share of the window's width and height the cameras draw at, clamped to 0.25..1 (the interface
    /// is always drawn at full size); 0 or less (the default) picks it: see AutoRenderScale.
    void SetRenderScale(float scale);
    /// The scale the cameras drew at in the last frame (1 when straight into the window).
    float renderScale() const { return sceneScale_; }
    /// Whether the GL driver draws on the processor.
    bool softwareRenderer() const { return software_; }
    /// The picked scale: 1 on a graphics card; on a software rasteriser the largest of 1, 1/2, 1/3 and
    /// 1/4 that keeps the cameras under kSoftwarePixelBudget pixels (1/4 when none does).
    static float AutoRenderScale(bool software, int width, int height);
    /// True when 1 / scale is a whole number (to a thousandth): the scene is stretched unfiltered.
    static bool IsWholeFraction(float scale);
    /// True for the names GL_RENDERER gives software rasterisers (llvmpipe, softpipe, ...).
    static bool IsSoftwareRenderer(const char* rendererName);
    /// Pixels a software rasteriser shades for the cameras per frame, at most: 800 x 600 is drawn whole,
    /// 1280 x 720 at a half.
    static constexpr double kSoftwarePixelBudget = 480000;
    static constexpr float kMinRenderScale = 0.25f;

private:
    struct TexEntry {
        std::weak_ptr<Texture> owner;
        uint32_t name = 0;
        bool repeat = true, pointFilter = false, mipmapped = false; ///< as last set on the GL texture
    };
    struct MeshEntry {
        std::weak_ptr<Mesh> owner;
        uint32_t vao = 0, vbo = 0, ibo = 0;
    };
    struct PointLight {
        Vector3 position;
        float range;
        Vector3 color;
        const Light* source = nullptr;
        bool baked = false; // in the lightmap: lightmapped groups skip it
    };
    struct StaticLight {
        const Light* light = nullptr; // identity only, never read
        BakedLight value;
    };
    struct Program {
        uint32_t id = 0;
        uint64_t cameraStamp = 0; // camera whose uniforms it holds
        std::unordered_map<std::string, int> uniforms;
        int U(const char* n);
    };
    /// Per-camera values every scene variant needs.
    struct CameraUniforms {
        Matrix4 viewProj{1};
        Vector3 ambient{0}, dirDir{0, -1, 0}, dirColor{0}, fogColor{0}, fogParams{0};
        int fogMode = 0;
    };
    enum VariantBits {
        kLit = 1,
        kTex = 2,
        kCutoff = 4,
        kVertexEmission = 64,
        kTwoSided = 128,
        kVertexColor = 256,   // vertex colours differ from white
        kSmoothNormals = 512, // normals vary over a triangle (they need normalising per pixel)
        kLightmap = 2048      // a static group with baked light
    };
    /// Point-light counts compiled into variants (bits 12 to 14 hold the index + 1 of the lights per pixel,
    /// bits 16 to 18 that of the lights per vertex).
    static constexpr int kLightBuckets[] = {1, 2, 4, 8, 16};
    static constexpr int kTopLightBucket = 4; ///< index of kMaxPointLights in kLightBuckets

    /// One camera this frame: what it sees of the static batch, found before anything is drawn.
    struct View {
        Camera* camera = nullptr;
        bool draws = false; ///< has a depth range (otherwise it only clears)
        Frustum frustum;
        Matrix4 viewProj{1};
        uint32_t mask = 0;
        std::vector<uint32_t> cells; ///< batch cells in view
        bool InMask(int layer) const { return (mask & (1u << (layer & 31))) != 0; }
    };
    /// A renderer that is not in the static batch, with its box for this frame.
    struct Loose {
        Renderer* renderer = nullptr;
        SpriteRenderer* sprite = nullptr;
        MeshRenderer* mesh = nullptr;
        bool hasBounds = false;
        Vector3 mn{0}, mx{0};
    };
    /// Something to draw with a material: a static group or one slot of a mesh renderer.
    struct Item {
        float dist;
        int group;        // static group, or -1
        MeshRenderer* mr; // dynamic mesh renderer
        size_t slot;
        Vector3 mn, mx;
    };
    /// What a draw needs besides its geometry: the program variant, the material and the lamps.
    struct DrawState {
        const Material* material = nullptr;
        int bits = 0, bucket = 0, vbucket = 0; ///< variant bits; lamp buckets (index + 1, 0: none)
        bool lightmapped = false;
        float pointPos[64] = {}, pointColor[48] = {};   ///< lit per pixel
        float vpointPos[64] = {}, vpointColor[48] = {}; ///< lit per vertex
        /// The same program, material and lamps: two draws can share one call.
        bool SameAs(const DrawState& o) const;
    };
    /// Static groups drawn in one call: one state, their index ranges near to far.
    struct StaticRun {
        DrawState state;
        std::vector<int32_t> counts;
        std::vector<const void*> offsets;
    };
    /// Quads gathered for one stream draw, in runs of one texture.
    struct QuadStream {
        std::vector<Vertex3D> vertices;
        std::vector<uint32_t> indices;
        std::vector<std::pair<std::shared_ptr<Texture>, uint32_t>> runs;
        void Push(const std::shared_ptr<Texture>& tex, const Vector3 p[4], const Vector2 uv[4],
                  const Color& c, const Vector3& emission);
        void Clear();
    };

    // Resources (GLRendererResources.cpp).
    uint32_t TextureName(const std::shared_ptr<Texture>& t);
    bool BindMesh(const std::shared_ptr<Mesh>& m);
    void SweepExpired();

    // The frame (GLRenderer.cpp).
    void GatherFrameLights();
    /// Frustum and batch cells of each camera; members in view are checked for changes first.
    void PrepareViews(const std::vector<Camera*>& cams);
    void FindCells(View& v);
    /// The renderers outside the batch, filtered again only when the list or the batch changed.
    void UpdateLoose();
    /// Renderer::isVisible from the views, looking only at batch members in cells in view.
    void MarkVisible();

    // Static batch (GLRendererStatic.cpp).
    void UpdateStaticBatch();
    /// Demotes changed members of the cells in view (and some others in turn); true when it did.
    bool CheckStaticChanges();
    void UploadBatch();

    // Lightmap (GLRendererLightmap.cpp).
    /// Bakes again when the batch or the static lights changed; marks frameLights_ that are baked.
    void UpdateLightmap();
    void BakeLightmap();

    // Shading (GLRendererShading.cpp).
    void SetCameraUniforms(const Matrix4& viewProj);
    /// The frame's point lights that can reach into `frustum`, into cameraLights_.
    void CullLights(const Frustum& frustum);
    /// The state of drawing `m` over the box from boundsMin to boundsMax; `geometryBits` is
    /// kVertexColor, kSmoothNormals and kLightmap as the drawn vertices need.
    void PickState(const Material& m, const Vector3& boundsMin, const Vector3& boundsMax, int geometryBits,
                   DrawState& out) const;
    /// Binds the program, textures and uniforms of `s`.
    void ApplyState(const DrawState& s);
    /// PickState then ApplyState.
    void SetMaterial(const Material& m, const Vector3& boundsMin, const Vector3& boundsMax, int geometryBits);
    /// Lights looked at per draw, at most.
    static constexpr int kMaxPicks = 64;
    /// Baked lamps a draw without a lightmap still takes per pixel (the nearest).
    static constexpr int kNearLampsPerPixel = 2;
    /// The frame lights in view that reach a box, baked or not, nearest first, into `out` (room for
    /// kMaxPicks); returns how many.
    int NearestLights(const Vector3& mn, const Vector3& mx, bool baked, int* out) const;
    /// Writes the first kMaxPointLights of `lights` (frame light indices) into `pos` (x, y, z,
    /// 1 / range²) and `color`, padded to their bucket (at least `minBucket`) with lights that reach
    /// nothing; returns the bucket index + 1 (0 for none).
    int PackLights(const int* lights, int n, float* pos, float* color, int minBucket = 0) const;
    /// Binds the scene program variant (bits | fog mode << 4 | pixel-light bucket << 12 | vertex-light
    /// bucket << 16), compiling it on first use.
    Program& UseScene(int bits);

    // A camera's pass (GLRendererScene.cpp).
    void DrawCamera(const View& view, int vw, int vh);
    void ClearCamera(const Camera& cam, int vw, int vh);
    void DrawSky(const Camera& cam);
    /// Fills solid_, clear_ and sprites_ with what `view` sees.
    void GatherItems(const View& view);
    /// The static groups of solid_, in as few calls as their states allow.
    void DrawStaticRuns();
    void DrawMeshSlot(const Item& it);
    void DrawTransparent();

    // Sprites and particles (GLRendererBillboards.cpp).
    void BeginUnlit(float cutoff, bool emission);
    void DrawSprites(const Vector3& camPos);
    void DrawParticles(const View& view);
    void DrawStream(const QuadStream& q);

    // The screen (GLRendererScreen.cpp).
    void DrawOverlay(const DrawList2D& dl, int vw, int vh);

    // The cameras' targets (GLRendererTarget.cpp).
    float ScaleFor(int vw, int vh) const;
    /// Makes the cameras' targets (true) unless they draw straight into the window; their size into sw, sh.
    bool PrepareSceneTargets(int vw, int vh, int& sw, int& sh);
    void BindSceneTarget(int i);
    /// Binds the window and stretches target `i` over it.
    void Stretch(int i, int vw, int vh);
    /// The window's picture: target `i` stretched, then `overlay`.
    void Compose(int i, const DrawList2D& overlay, int vw, int vh);
    void DeleteSceneTarget();
    /// Whether the window's own framebuffer has a depth buffer (it is asked for none).
    static bool WindowHasDepth();
    /// The sky picture's program, linked on first use; 0 when the driver refused it.
    uint32_t SkyProgram();

    Window& window_;
    Program skyProg_, overlayProg_, stretchProg_;
    std::unordered_map<int, Program> sceneVariants_;
    Program* current_ = nullptr;
    CameraUniforms camU_;
    uint64_t cameraStamp_ = 0;
    DrawState scratchState_;
    uint32_t skyVao_ = 0;
    uint32_t streamVao_ = 0, streamVbo_ = 0, streamIbo_ = 0;
    uint32_t overlayVao_ = 0, overlayVbo_ = 0, overlayIbo_ = 0;
    uint32_t whiteTex_ = 0;
    uint32_t batchVao_ = 0, batchVbo_ = 0, batchIbo_ = 0;
    uint64_t batchUploaded_ = ~0ull;
    std::unordered_map<const Texture*, TexEntry> textures_;
    std::unordered_map<const Mesh*, MeshEntry> meshes_;
    StaticBatch batch_;
    bool batchDirty_ = true;
    std::unordered_set<const Renderer*> demoted_;
    std::vector<View> views_;
    std::vector<Loose> loose_;
    uint64_t looseRenderers_ = ~0ull, looseBatch_ = ~0ull; // versions the loose list was made from
    std::vector<uint32_t> staticVisible_;                  // members marked visible
    std::vector<char> memberMarked_;
    bool staticMarksStale_ = true; // visibility was set without the cells: clear every member first
    std::vector<Item> solid_, clear_;
    std::vector<StaticRun> runs_; // the first ones in use this pass; kept for their storage
    std::vector<SpriteRenderer*> sprites_;
    QuadStream quads_;
    std::vector<std::pair<float, SpriteRenderer*>> spriteOrder_;
    std::vector<std::pair<float, std::pair<const ParticleSystem*, size_t>>> puffs_;
    std::vector<PointLight> frameLights_;
    std::vector<int> cameraLights_; // indices into frameLights_
    Lightmap lightmap_;
    LightmapSettings lightmapSettings_;
    bool lightmapsEnabled_ = true;
    bool lightmapDirty_ = true;
    uint64_t lightmapBatchVersion_ = ~0ull;
    std::vector<StaticLight> bakedLights_;
    std::unordered_set<const Light*> demotedLights_;
    std::vector<char> groupLightmapped_;
    uint32_t lightmapTex_ = 0, batchUv2Vbo_ = 0;
    int bakeCount_ = 0;
    RenderStats stats_;
    int frame_ = 0;
    bool ok_ = false;
    bool software_ = false;
    float requestedScale_ = 0; // 0: picked by AutoRenderScale
    float sceneScale_ = 1;
    uint32_t targetFbo_[2] = {}, targetColor_[2] = {}, targetDepth_ = 0;
    int targetW_ = 0, targetH_ = 0;
    int drawTarget_ = 0;     // the target the next scene goes into; the other holds the last one
    bool lastReady_ = false; // the other target holds the last frame's scene, at the present size
    bool pipelined_ = false;
    bool backStale_ = false;    // the window shows an older frame than the last drawn (it was drawn ahead)
    bool targetBroken_ = false; // the driver refused it once: draw straight into the window
    bool windowDepth_ = false;  // the window has a depth buffer: at scale 1 the cameras draw into it
    bool skyFailed_ = false;
};

/// Swaps the engine's render system for a GL renderer drawing into `window`.
void InstallGLRenderer(Engine& engine, Window& window);

} // namespace engine
