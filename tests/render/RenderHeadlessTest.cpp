// Drawing components without a window: visibility, camera rays, materials, settings, batching.
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MipChain.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/StaticBatch.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <stb/stb_image_write.h>

using namespace engine;

namespace {

// Holds an engine and a captured log for each test. The engine is constructed before SetUp runs,
// so what it logs while being built is not captured. SetUp also puts the shared screen size,
// render settings and material library into a known state, since they outlive a single engine.
class RenderHeadless : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::SetCapture(&log);
        Screen::SetSize(1280, 720);
        RenderSettings::Reset();
        Material::ClearLibrary();
    }
    // Capture ends before the members are destroyed, so the log system is not left with a pointer
    // to a dead vector.
    void TearDown() override { Log::SetCapture(nullptr); }

    Camera* MakeCamera(Vector3 pos, Vector3 euler = {0, 0, 0}, const char* tag = "MainCamera") {
        GameObject* go = engine.CreateObject("Cam");
        go->tag = tag;
        go->transform().SetPosition(pos);
        go->transform().SetEulerAngles(euler);
        return go->AddComponent<Camera>();
    }
    MeshRenderer* MakeBox(Vector3 pos, Vector3 size = {1, 1, 1}, bool isStatic = false) {
        GameObject* go = engine.CreateObject("Box");
        go->isStatic = isStatic;
        go->transform().SetPosition(pos);
        auto* mr = go->AddComponent<MeshRenderer>();
        mr->size = size;
        mr->SetSharedMaterial(Material::Colored(Color(1)));
        return mr;
    }
    // Looks through what was captured since SetUp, not just the latest line, and ignores warnings
    // and other levels even if their text matches.
    bool ErrorLogged(const std::string& part) const {
        for (auto& l : log)
            if (l.level == LogLevel::Error && l.text.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<LogLine> log;
    Engine engine;
};

TEST_F(RenderHeadless, NullRendererIsRegisteredForEveryEngine) {
    ASSERT_NE(engine.GetSystem<RenderSystem>(), nullptr);
    EXPECT_NE(engine.GetSystem<NullRenderer>(), nullptr);
}

TEST_F(RenderHeadless, VisibilityFollowsFrustumLayerMaskFarPlaneAndEnabled) {
    Camera* cam = MakeCamera({0, 0, 0});
    MeshRenderer* ahead = MakeBox({0, 0, 10});
    MeshRenderer* behind = MakeBox({0, 0, -10});
    MeshRenderer* aside = MakeBox({100, 0, 10});
    // Placed exactly where the visible box is, so the layer is the one thing that can hide it. The
    // camera's mask has bit 9 cleared to match.
    MeshRenderer* masked = MakeBox({0, 0, 10});
    masked->gameObject().layer = 9;
    cam->cullingMask = ~(1 << 9);
    // Visibility is worked out while a frame is stepped, so each change below needs a step before
    // isVisible reflects it.
    engine.Step(1.0 / 60);
    EXPECT_TRUE(ahead->isVisible());
    EXPECT_FALSE(behind->isVisible());
    EXPECT_FALSE(aside->isVisible());
    EXPECT_FALSE(masked->isVisible());

    // Turned round, the camera sees the other box.
    cam->transform().SetEulerAngles({0, 180, 0});
    engine.Step(1.0 / 60);
    EXPECT_FALSE(ahead->isVisible());
    EXPECT_TRUE(behind->isVisible());

    // Far plane closed to 0 (the catch): nothing is seen.
    cam->transform().SetEulerAngles({0, 0, 0});
    cam->farClipPlane = 0;
    engine.Step(1.0 / 60);
    EXPECT_FALSE(ahead->isVisible());
    cam->farClipPlane = 5; // box at 10 (depth 9.5..10.5) is beyond
    engine.Step(1.0 / 60);
    EXPECT_FALSE(ahead->isVisible());
    cam->farClipPlane = 1000;
    ahead->SetEnabled(false);
    engine.Step(1.0 / 60);
    EXPECT_FALSE(ahead->isVisible());
    ahead->SetEnabled(true);
    cam->SetEnabled(false);
    engine.Step(1.0 / 60);
    EXPECT_FALSE(ahead->isVisible()) << "no camera drew this frame";
}

TEST_F(RenderHeadless, VisibilityUsesScreenAspect) {
    Camera* cam = MakeCamera({0, 0, 0});
    cam->fieldOfView = 60;
    // At depth 10 the half height is 5.77; the half width is 10.3 at 16:9 but 5.77 at 1:1.
    MeshRenderer* side = MakeBox({8.5f, 0, 10}, {0.2f, 0.2f, 0.2f});
    // The box covers 8.4 to 8.6 across, wholly inside the wide view and wholly outside the square
    // one, so its edges cannot blur the result.
    engine.Step(1.0 / 60);
    EXPECT_TRUE(side->isVisible());
    Screen::SetSize(720, 720);
    engine.Step(1.0 / 60);
    EXPECT_FALSE(side->isVisible());
    Screen::SetSize(1280, 720);
}

TEST_F(RenderHeadless, SpriteVisibilityUsesItsRectangle) {
    MakeCamera({0, 0, 0});
    GameObject* go = engine.CreateObject("Sprite");
    go->transform().SetPosition({0, 0, 10});
    auto* sr = go->AddComponent<SpriteRenderer>();
    engine.Step(1.0 / 60);
    EXPECT_FALSE(sr->isVisible()) << "no sprite, nothing to see";
    // Two pixels at one pixel per unit make a 2 by 2 rectangle. The pivot (0.5, 0) is the middle
    // of the bottom edge, so x runs from -1 to 1 and y from 0 to 2.
    sr->sprite = Sprite::Create(Texture::FromPixels(2, 2, std::vector<uint8_t>(16, 255)), {0.5f, 0.0f}, 1.0f);
    engine.Step(1.0 / 60);
    EXPECT_TRUE(sr->isVisible());
    Vector3 mn, mx;
    ASSERT_TRUE(sr->LocalBounds(mn, mx));
    EXPECT_FLOAT_EQ(mn.x, -1);
    EXPECT_FLOAT_EQ(mx.x, 1);
    EXPECT_FLOAT_EQ(mn.y, 0);
    EXPECT_FLOAT_EQ(mx.y, 2);
}

TEST_F(RenderHeadless, MainCameraIsFirstEnabledTaggedOne) {
    EXPECT_EQ(Camera::main(), nullptr);
    MakeCamera({0, 0, 0}, {}, "Untagged");
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* a = MakeCamera({0, 0, 0});
    Camera* b = MakeCamera({0, 0, 0});
    // Both cameras carry the tag and are enabled, so the one made first wins. Disabling its
    // component passes the role on, and so does switching off the whole object, as the last step
    // shows.
    EXPECT_EQ(Camera::main(), a);
    a->SetEnabled(false);
    EXPECT_EQ(Camera::main(), b);
    b->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(RenderHeadless, ScreenPointToRayAndBack) {
    struct Case {
        Vector3 pos, euler;
        Vector2 pixel;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {640, 360}},
        {{5, 2, -3}, {0, 90, 0}, {640, 360}},
        {{1, 6, 1}, {30, 45, 0}, {100, 600}},
        {{0, 0, 0}, {-20, 200, 0}, {1279, 0}},
    };
    for (const Case& c : cases) {
        Camera* cam = MakeCamera(c.pos, c.euler);
        const Ray r = cam->ScreenPointToRay(c.pixel);
        // A point 25 units along the ray must project back to the pixel the ray came from, which
        // ties the two conversions together. The positive depth rules out a point mirrored behind
        // the camera.
        const Vector3 p = r.GetPoint(25);
        const Vector3 s = cam->WorldToScreenPoint(p);
        EXPECT_NEAR(s.x, c.pixel.x, 0.05f);
        EXPECT_NEAR(s.y, c.pixel.y, 0.05f);
        EXPECT_GT(s.z, 0);
        // Removed at once so that cameras do not pile up from row to row.
        engine.DestroyImmediate(&cam->gameObject());
    }
}

TEST_F(RenderHeadless, CentreRayIsForwardAndLeftHanded) {
    Camera* cam = MakeCamera({0, 1, 0}, {0, 90, 0}); // yaw +90 looks along +X
    const Ray r = cam->ScreenPointToRay(Vector2(640, 360));
    EXPECT_NEAR(r.direction.x, 1, 1e-4);
    EXPECT_NEAR(r.origin.x, 0.3f, 1e-3) << "the ray starts on the near plane";
    // A point to the camera's right shows on the right half of the screen.
    const Vector3 s = cam->WorldToScreenPoint(Vector3(10, 1, -2)); // right of +X is -Z
    EXPECT_GT(s.x, 640);
    EXPECT_NEAR(s.y, 360, 1e-2);
    // Looking down (positive pitch) puts the centre ray below the horizon.
    cam->transform().SetEulerAngles({30, 0, 0});
    // A pitch of 30 degrees gives a downward part of sin 30 = 0.5, so y is about -0.5, comfortably
    // under the limit.
    EXPECT_LT(cam->ScreenPointToRay(Vector2(640, 360)).direction.y, -0.4f);
    // A closed far plane does not bend the aiming ray.
    cam->farClipPlane = 0;
    EXPECT_NEAR(cam->ScreenPointToRay(Vector2(640, 360)).direction.y, -0.5f, 1e-3);
}

TEST_F(RenderHeadless, MaterialJsonInlineNamedAndDamaged) {
    const std::string dir = ::testing::TempDir() + "/vortelak_mat";
    std::filesystem::create_directories(dir + "/materials");
    std::ofstream(dir + "/materials/mat_Wall.json") << R"({"color": [0.5, 0.25, 1], "tiling": [2, 3]})";
    std::ofstream(dir + "/materials/mat_Broken.json") << "{ not json";
    const std::string saved = Paths::content;
    // Material::Find looks under the content path, so it points at the temporary folder for the
    // length of the test and is put back at the end because it is global.
    Paths::content = dir;

    auto wall = Material::Find("mat_Wall");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->color, Color(0.5f, 0.25f, 1, 1));
    EXPECT_EQ(wall->tiling, Vector2(2, 3));
    EXPECT_EQ(Material::Find("mat_Wall"), wall) << "named materials are shared";
    auto broken = Material::Find("mat_Broken");
    ASSERT_NE(broken, nullptr) << "a damaged file still gives a usable material";
    EXPECT_TRUE(ErrorLogged("mat_Broken.json is damaged"));
    EXPECT_EQ(Material::Find("mat_Missing"), nullptr);
    EXPECT_TRUE(ErrorLogged("mat_Missing"));

    std::string err;
    auto glow = Material::FromJson(
        nlohmann::json::parse(R"({"emission": [2, 0, 0, 2], "unlit": true, "bogus": 1})"), err);
    EXPECT_TRUE(glow->emission);
    // The fourth number does not scale the colour; multiplied in, it would turn red from 2 into 4.
    EXPECT_EQ(glow->emissionRgb(), Vector3(2, 0, 0));
    EXPECT_TRUE(glow->unlit);
    // An unknown key is reported through err while the other keys still take effect.
    EXPECT_NE(err.find("bogus"), std::string::npos);

    // Scene data: a name, an inline object, a missing name (magenta stand-in, an error).
    GameObject* go = engine.CreateObject("Door");
    auto* mr = go->AddComponent<MeshRenderer>();
    ReadContext ctx;
    ASSERT_TRUE(ReadFields(*mr,
                           nlohmann::json::parse(R"({"materials": ["mat_Wall", {"color": [0, 1, 0]}, "nope"],
                                                         "mesh": "quad", "size": [2, 3, 0]})"),
                           ctx));
    // The missing name keeps its slot, so the materials stay in step with their positions in the
    // list. It counts as the one error in ctx.
    ASSERT_EQ(mr->sharedMaterials.size(), 3u);
    EXPECT_EQ(mr->sharedMaterials[0], wall);
    EXPECT_EQ(mr->sharedMaterials[1]->color, Color(0, 1, 0, 1));
    EXPECT_EQ(mr->sharedMaterials[2]->color, Color(1, 0, 1, 1));
    EXPECT_EQ(ctx.errors, 1);
    Vector3 mn, mx;
    ASSERT_TRUE(mr->LocalBounds(mn, mx));
    EXPECT_FLOAT_EQ(mx.x - mn.x, 2);
    EXPECT_FLOAT_EQ(mx.y - mn.y, 3);
    Paths::content = saved;
}

TEST_F(RenderHeadless, SpritePicturesClampAtTheirEdgesAndTexturesTile) {
    const std::string path = ::testing::TempDir() + "/vortelak_edge.png";
    const unsigned char px[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    ASSERT_TRUE(stbi_write_png(path.c_str(), 2, 2, 4, px, 2 * 4));
    // Both entries point at the same picture, so the difference in repeat below can come only from
    // the asset type.
    Assets::Add(AssetInfo{"test_EdgeSprite", "sprite", path, nlohmann::json::object()});
    Assets::Add(AssetInfo{"test_EdgeTexture", "texture", path, nlohmann::json::object()});
    auto sprite = Assets::Load<Sprite>("test_EdgeSprite");
    ASSERT_TRUE(sprite && sprite->texture);
    EXPECT_FALSE(sprite->texture->repeat) << "a sprite's top edge must not sample its bottom row";
    auto tex = Assets::Load<Texture>("test_EdgeTexture");
    ASSERT_TRUE(tex);
    EXPECT_TRUE(tex->repeat) << "wall and floor textures still tile";
}

TEST_F(RenderHeadless, FileTexturesDecodeOnFirstUseAndReadTheFileAgainAfterLettingGo) {
    const std::string path = ::testing::TempDir() + "/vortelak_lazy.png";
    // The last row has varied colours and low alphas, which would expose a decoder that multiplies
    // colour by alpha, swaps channels or flips the rows.
    const unsigned char px[3 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0,   0,   255, 255,
                                         9,   8, 7, 255, 1, 2,   3, 4,   200, 100, 50,  25};
    ASSERT_TRUE(stbi_write_png(path.c_str(), 3, 2, 4, px, 3 * 4));
    const std::vector<uint8_t> expected(px, px + sizeof px);

    auto tex = Texture::Load(path);
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 3); // from the header alone
    EXPECT_EQ(tex->height(), 2);
    EXPECT_FALSE(tex->pixelsInMemory());
    // The first call to pixels() decodes the file. Until then the texture knows its size but holds
    // no pixel data.
    EXPECT_EQ(tex->pixels(), expected);
    EXPECT_TRUE(tex->pixelsInMemory());
    EXPECT_TRUE(tex->ReleasePixels());
    EXPECT_FALSE(tex->pixelsInMemory());
    EXPECT_EQ(tex->pixels(), expected) << "read again from the file";

    // Edited pixels are kept: they are no longer the file's.
    tex->mutablePixels()[0] = 7;
    // Letting go would lose the edit, since reading the file again brings back the old value. The
    // call therefore refuses and returns false.
    EXPECT_FALSE(tex->ReleasePixels());
    EXPECT_EQ(tex->pixels()[0], 7);
    // Pixels made in code are never let go.
    auto made = Texture::FromPixels(1, 1, {1, 2, 3, 4});
    EXPECT_FALSE(made->ReleasePixels());

    // A file that went away between the header and the pixels leaves the texture blank, once logged.
    auto gone = Texture::Load(path);
    std::filesystem::remove(path);
    // A separate log replaces the fixture's here, so the count below covers just the two failed
    // reads. The second read must stay silent, or there would be two lines.
    std::vector<LogLine> log;
    Log::SetEcho(false);
    Log::SetCapture(&log);
    EXPECT_TRUE(gone->pixels().empty());
    EXPECT_TRUE(gone->pixels().empty());
    Log::SetCapture(nullptr);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].level, LogLevel::Error);
    // The size came from the header at load time and outlives the failed read of the pixels.
    EXPECT_EQ(gone->width(), 3);
    // A file that cannot be read at all gives no texture.
    Log::SetCapture(&log);
    EXPECT_FALSE(Texture::Load(path));
    Log::SetCapture(nullptr);
}

TEST(MipChain, EachLevelAveragesTwoByTwoBlocksDownToOneTexel) {
    struct Case {
        int w, h, outW, outH;
    };
    // Even sizes, odd sizes (the last row or column left out) and one-texel sides.
    const Case cases[] = {{4, 2, 2, 1}, {5, 3, 2, 1}, {1, 4, 1, 2}, {4, 1, 2, 1}, {1, 1, 1, 1}};
    for (const Case& c : cases) {
        // Values rise by 10 per column, 50 per row and 1 per channel, so a block's mean equals the
        // value at its centre. The largest, 153 at the bottom of the 1 by 4 picture, still fits in
        // a byte.
        std::vector<uint8_t> px(static_cast<size_t>(c.w) * c.h * 4);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                for (int k = 0; k < 4; ++k)
                    px[(static_cast<size_t>(y) * c.w + x) * 4 + k] =
                        static_cast<uint8_t>(10 * x + 50 * y + k);
        int w = 0, h = 0;
        // The new size comes back through w and h. A side is halved and rounded down, but not
        // below 1, so 5 by 3 becomes 2 by 1.
        const auto out = HalveRgba(px.data(), c.w, c.h, w, h);
        ASSERT_EQ(w, c.outW) << c.w << "x" << c.h;
        ASSERT_EQ(h, c.outH) << c.w << "x" << c.h;
        ASSERT_EQ(out.size(), static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The block's mean: x and y run over 2x, 2x + 1 (or the one texel of a side of 1).
                const double mx = c.w == 1 ? 0 : 2 * x + 0.5, my = c.h == 1 ? 0 : 2 * y + 0.5;
                // The first block of the 4 by 2 picture has its centre at 0.5, 0.5 and so a mean
                // of 5 + 25 = 30 in channel 0. The tolerance of 0.51 allows for rounding to a
                // whole byte.
                for (int k = 0; k < 4; ++k)
                    EXPECT_NEAR(out[(static_cast<size_t>(y) * w + x) * 4 + k], 10 * mx + 50 * my + k, 0.51)
                        << c.w << "x" << c.h << " at " << x << "," << y;
            }
    }
}

TEST_F(RenderHeadless, OwnMaterialCopyLeavesSharedOneAlone) {
    auto shared = Material::Colored(Color(1));
    MeshRenderer* a = MakeBox({0, 0, 0});
    MeshRenderer* b = MakeBox({0, 0, 0});
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);
    // Asking for material() gives this renderer a copy of its own, so the emission set next must
    // not show on the shared material or on the other box.
    Material* own = a->material();
    own->EnableEmission(Color(2, 0, 0, 2));
    EXPECT_EQ(a->material(), own) << "made once";
    EXPECT_FALSE(shared->emission);
    EXPECT_EQ(b->sharedMaterial(), shared);
    // Instantiate keeps the copy's materials.
    GameObject* copy = Instantiate(&a->gameObject());
    EXPECT_TRUE(copy->GetComponent<MeshRenderer>()->sharedMaterial()->emission);
}

TEST_F(RenderHeadless, SceneRenderSettingsAreReadAndReset) {
    // Left on as if by an earlier scene. The new scene's data does not mention fog, so it has to
    // come back off.
    RenderSettings::fog = true;
    Scene scene("T");
    scene.settings["render"] = nlohmann::json::parse(
        R"({"ambientLight": [0.8, 0.2, 0.2], "fogMode": "Linear", "fogStartDistance": 5, "fogEndDistance": 50,
            "fogColor": [0, 0, 0, 1], "skybox": {"color": [0, 0, 0]}, "fogDensity": "thick"})");
    // The scene is handed straight to the render system; no scene file has to be loaded for its
    // settings to be read.
    engine.GetSystem<RenderSystem>()->SceneLoaded(scene);
    EXPECT_FALSE(RenderSettings::fog) << "each scene starts from the defaults";
    EXPECT_EQ(RenderSettings::ambientLight, Color(0.8f, 0.2f, 0.2f, 1));
    EXPECT_EQ(RenderSettings::fogMode, FogMode::Linear);
    EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance, 50);
    ASSERT_NE(RenderSettings::skybox, nullptr);
    EXPECT_EQ(RenderSettings::skybox->color, Color(0, 0, 0, 1));
    // The text "thick" is no number, so the density keeps its default of 0.01 and an error is
    // logged. The other settings in the same block are still applied.
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity, 0.01f);
    EXPECT_TRUE(ErrorLogged("fogDensity"));
}

TEST_F(RenderHeadless, StaticBoxesMergeIntoFewGroups) {
    auto wallMat = Material::Colored(Color(0.8f));
    auto floorMat = Material::Colored(Color(0.4f));
    // 150 wall boxes over a 300 x 300 school, floor and ceiling.
    for (int i = 0; i < 150; ++i) {
        // Fifteen columns 20 apart and ten rows 30 apart put the wall centres at x from 0 to 280
        // and z from 0 to 270.
        MeshRenderer* w = MakeBox({(i % 15) * 20.0f, 5, (i / 15) * 30.0f}, {10, 10, 1}, true);
        w->SetSharedMaterial(wallMat);
    }
    MakeBox({150, 0, 150}, {300, 0.1f, 300}, true)->SetSharedMaterial(floorMat);
    MakeBox({150, 10, 150}, {300, 0.1f, 300}, true)->SetSharedMaterial(floorMat);
    MeshRenderer* moving = MakeBox({0, 0, 0});
    StaticBatch batch;
    batch.cellSize = 80;
    batch.Build();
    // The 150 walls, the floor and the ceiling. The last box is not static and must stay out,
    // because merged geometry would not follow its movement.
    EXPECT_EQ(batch.memberCount(), 152u);
    EXPECT_FALSE(batch.Contains(moving));
    // Two materials over 5 x 5 cells at most (walls on the edge reach into the cells beyond).
    EXPECT_LE(batch.groups().size(), 50u);
    // A box has 12 triangles, so 36 indices, and 152 uncut boxes would need 5472.
    EXPECT_GT(batch.indices().size(), 152u * 36u) << "floor and ceiling were cut into cell-sized pieces";
    for (const auto& g : batch.groups()) {
        // A piece can stick out over the edge of its cell, so up to two cells, 160 units, are
        // allowed. An uncut floor of 300 would fail.
        EXPECT_LE(g.boundsMax.x - g.boundsMin.x, 2 * batch.cellSize);
        EXPECT_LE(g.boundsMax.z - g.boundsMin.z, 2 * batch.cellSize);
    }
    std::vector<const Renderer*> changed;
    // Nothing has changed since Build, so this makes sure the check does not report members by
    // itself before a real change follows.
    EXPECT_FALSE(batch.CheckChanged(changed));
    // A door swapping its material, or a wall switched off, is noticed.
    auto* door = static_cast<MeshRenderer*>(const_cast<Renderer*>(Renderer::allRenderers()[3]));
    door->SetSharedMaterial(floorMat);
    ASSERT_TRUE(batch.CheckChanged(changed));
    // Just the renderer that changed is listed, not its neighbours in the same group.
    EXPECT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], door);
}

TEST_F(RenderHeadless, ViewOpensOnlyTheBatchCellsItCanSee) {
    // A row of static boxes along +X, 100 units apart, each in its own cell, a camera at the first
    // looking along the row, seeing 150 units.
    std::vector<MeshRenderer*> row;
    for (int i = 0; i < 20; ++i) row.push_back(MakeBox({i * 100.0f + 10, 1, 10}, {2, 2, 2}, true));
    // At 4000 units it spans about 50 cells of 80, so it is kept in a separate list of wide
    // members and does not appear in the cells.
    MeshRenderer* big = MakeBox({500, 0, 10}, {4000, 0.1f, 4}, true); // over more squares than are filed
    Camera* cam = MakeCamera({0, 1, 10}, {0, 90, 0});
    // From x = 0 this reaches the boxes at 10 and 110 but not the one at 210, so the first two
    // must be found and the sixth must not.
    cam->farClipPlane = 150;
    StaticBatch batch;
    batch.cellSize = 80;
    batch.Build();
    ASSERT_EQ(batch.memberCount(), 21u);
    const Frustum f = Frustum::FromMatrix(cam->viewProjectionMatrix());
    std::vector<uint32_t> cells;
    // The return value is the number of cells looked at, while the cells in view are added to the
    // list. The list is not relied on to be emptied by the call, so it is cleared before each
    // reuse.
    const int tested = batch.CellsInView(f, ~0u, cells);
    EXPECT_LT(tested, static_cast<int>(batch.cells().size()) / 4)
        << "the cells far down the row were not looked at";
    std::set<const Renderer*> groupsOf, membersOf;
    for (uint32_t c : cells) {
        for (uint32_t m : batch.cells()[c].members) membersOf.insert(batch.member(m).renderer);
        EXPECT_LE(batch.cells()[c].x, 3) << "a cell out of reach was returned";
    }
    EXPECT_TRUE(membersOf.count(row[0]) && membersOf.count(row[1]));
    EXPECT_FALSE(membersOf.count(row[5]));
    EXPECT_FALSE(membersOf.count(row[19]));
    const auto& wide = batch.wideMembers();
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(batch.member(wide[0]).renderer, big);
    // Looking up from above it all, or with the boxes' layer masked out, no cell is in view.
    cam->transform().SetPosition({0, 50, 10});
    cam->transform().SetEulerAngles({-90, 0, 0});
    cells.clear();
    batch.CellsInView(Frustum::FromMatrix(cam->viewProjectionMatrix()), ~0u, cells);
    EXPECT_TRUE(cells.empty());
    cells.clear();
    batch.CellsInView(f, 1u << 5, cells);
    EXPECT_TRUE(cells.empty());

    // Changes: in view they are found at once; out of view in turn, within members / budget frames.
    std::vector<const Renderer*> changed;
    cells.clear();
    batch.CellsInView(f, ~0u, cells);
    // A budget of 0 limits the check to the members of the cells passed in. With nothing moved yet
    // it must report no change.
    EXPECT_FALSE(batch.CheckChanged(cells, 0, changed));
    row[1]->transform().SetPosition({110, 5, 10});
    row[15]->transform().SetPosition({1510, 5, 10});
    ASSERT_TRUE(batch.CheckChanged(cells, 0, changed));
    // The box at 1510 has moved too, but it is out of view and the budget is 0, so it is not
    // reported yet.
    EXPECT_EQ(changed, std::vector<const Renderer*>{row[1]});
    changed.clear();
    bool found = false;
    // The count comes to 21 / 4 + 1 = 6 frames. At 4 members a frame that covers 24, enough to go
    // round all 21 once wherever the turn begins.
    for (int frame = 0; frame < 21 / 4 + 1 && !found; ++frame) {
        // No cells are passed, so the moved box can be found only through the budget of 4.
        batch.CheckChanged({}, 4, changed);
        found = std::find(changed.begin(), changed.end(), row[15]) != changed.end();
    }
    EXPECT_TRUE(found);
}

TEST_F(RenderHeadless, FrustumRejectsBoxesRoundItsCorners) {
    Camera* cam = MakeCamera({0, 0, 0});
    cam->farClipPlane = 100;
    const Frustum f = Frustum::FromMatrix(cam->viewProjectionMatrix());
    struct Case {
        Vector3 mn, mx;
        bool seen;
    } cases[] = {
        {{-1, -1, 10}, {1, 1, 12}, true},         // ahead
        {{-1, -1, -12}, {1, 1, -10}, false},      // behind
        {{-1, -1, 101}, {1, 1, 103}, false},      // past the far plane
        {{-500, -500, 50}, {500, 500, 60}, true}, // around the view
        // Wrapping round the far right edge: no single plane has it wholly outside, the corner box does.
        {{200, -10, -10}, {400, 10, 400}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.Intersects(c.mn, c.mx), c.seen) << c.mn.x << " " << c.mn.z;
        // The camera's own test has to agree with the frustum built from its matrix.
        EXPECT_EQ(cam->SeesBox(c.mn, c.mx), c.seen);
    }
    // The box around the view ends at the far plane of 100, with a little room for rounding, and
    // begins in front of the camera. It is what rejects the last case above.
    EXPECT_LT(f.boxMax.z, 100.5f);
    EXPECT_GT(f.boxMin.z, 0.0f);
}

TEST_F(RenderHeadless, ParticleBoxHoldsEveryPuff) {
    GameObject* go = engine.CreateObject("Chalk");
    go->transform().SetPosition({5, 1, 5});
    auto* ps = go->AddComponent<ParticleSystem>();
    Vector3 mn, mx;
    // Cleared first, because a system without particles has no box and must say so by returning
    // false.
    ps->Clear();
    EXPECT_FALSE(ps->WorldBounds(mn, mx));
    ps->startSize = 0.5f;
    // Puffs grow from 0.5 towards 1.5 while gravity pulls them down, so a box based on the
    // starting size or place would be too small.
    ps->endSizeFactor = 3;
    ps->gravity = 2;
    ps->Play();
    for (int i = 0; i < 20; ++i) engine.Step(1.0 / 60);
    ASSERT_GT(ps->particleCount(), 0);
    ASSERT_TRUE(ps->WorldBounds(mn, mx));
    // Every corner of every puff, whichever way the camera faces, is inside.
    const Vector3 sides[] = {SafeNormalize(Vector3(1, 1, 0)), SafeNormalize(Vector3(0, 1, 1)), {1, 0, 0}};
    for (const auto& p : ps->particles()) {
        // Half the current size. A corner lies along two sides at once, so a puff of size 1
        // reaches about 0.71 from its centre and not 0.5.
        const float h = ps->SizeOf(p) * 0.5f;
        for (const Vector3& r : sides) {
            // The fixed vector is parallel to none of the sides, so the cross product is not zero
            // and gives a second side at a right angle to the first.
            const Vector3 u = SafeNormalize(glm::cross(r, Vector3(0.3f, 0.2f, 0.9f)));
            for (const Vector3& c :
                 {p.position + (r + u) * h, p.position - (r + u) * h, p.position + (r - u) * h}) {
                EXPECT_TRUE(glm::all(glm::greaterThanEqual(c, mn - Vector3(1e-4f))));
                EXPECT_TRUE(glm::all(glm::lessThanEqual(c, mx + Vector3(1e-4f))));
            }
        }
    }
}

TEST_F(RenderHeadless, ParticlesEmitForTheirDurationThenFade) {
    GameObject* go = engine.CreateObject("Chalk");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->duration = 1;
    ps->emissionRate = 30;
    ps->startLifetime = 0.5f;
    ps->Play(); // restart with the fields as set
    EXPECT_TRUE(ps->isEmitting());
    // Half a second at 30 a second has emitted about 15 puffs. The next 35 frames pass the
    // duration of 1 second, and the 40 after that, about 0.67 seconds, outlast the 0.5 second
    // lifetime of the final puffs.
    for (int i = 0; i < 30; ++i) engine.Step(1.0 / 60);
    EXPECT_TRUE(ps->isEmitting());
    EXPECT_GT(ps->particleCount(), 5);
    for (int i = 0; i < 35; ++i) engine.Step(1.0 / 60);
    EXPECT_FALSE(ps->isEmitting());
    for (int i = 0; i < 40; ++i) engine.Step(1.0 / 60);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(RenderHeadless, OverlayIsKeptAsLastFrameThenCleared) {
    RenderSystem* rs = engine.GetSystem<RenderSystem>();
    rs->overlay().AddQuad(nullptr, {0, 0}, {10, 10}, {0, 0}, {1, 1}, Color(1));
    engine.Step(1.0 / 60);
    // A step moves the commands into lastOverlay and leaves the overlay empty for the next frame.
    // Since nothing is added before the second step, the old quad must not linger there.
    EXPECT_TRUE(rs->overlay().commands.empty());
    EXPECT_EQ(rs->lastOverlay().commands.size(), 1u);
    engine.Step(1.0 / 60);
    EXPECT_TRUE(rs->lastOverlay().commands.empty());
}

TEST_F(RenderHeadless, BoxAndQuadGeometry) {
    auto box = Mesh::Box({2, 4, 6}, {1, 1}, {1, 0, 0});
    // Six faces with four corners each. Corners are not shared between faces, because each face
    // needs its own normal.
    EXPECT_EQ(box->vertices.size(), 24u);
    // The last argument moves the centre to x = 1, so the width of 2 runs from 0 to 2, while y and
    // z stay centred at half of 4 and 6.
    EXPECT_EQ(box->boundsMin(), Vector3(0, -2, -3));
    EXPECT_EQ(box->boundsMax(), Vector3(2, 2, 3));
    // Every face is counter-clockwise seen from outside: in the left-handed frame the cross product
    // of its edges points inwards.
    for (size_t i = 0; i < box->indices.size(); i += 3) {
        const Vertex3D& a = box->vertices[box->indices[i]];
        const Vector3 b = box->vertices[box->indices[i + 1]].position,
                      c = box->vertices[box->indices[i + 2]].position;
        EXPECT_LT(glm::dot(glm::cross(b - a.position, c - a.position), a.normal), 0);
    }
    auto q = Mesh::Quad({2, 2});
    EXPECT_EQ(q->indices.size(), 6u);
    EXPECT_EQ(q->vertices[0].normal, Vector3(0, 0, -1));
    // The first triangle is valid, the second names vertex 99, which does not exist, and the lone
    // 1 at the end makes no triangle. Three indices are left.
    auto bad = Mesh::FromTriangles(q->vertices, {0, 1, 2, 0, 2, 99, 1});
    EXPECT_EQ(bad->indices.size(), 3u);
}

} // namespace
