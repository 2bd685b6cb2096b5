// Real drawing in a window: pixels where each part of a small scene must show.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Window.h"
#include "tests/support/GLWindowTest.h"
#include "tests/support/ShownPixel.h"

#include <cstdlib>
#include <epoxy/gl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

using namespace engine;

namespace {

struct Rgb {
    int r, g, b;
};

class RenderWindow : public GLWindowTest {
protected:
    Camera* MakeCamera() {
        GameObject* go = engine->CreateObject("Main Camera");
        go->tag = "MainCamera";
        go->transform().SetPosition({0, 2, -10});
        auto* cam = go->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = Color(0.1f, 0.1f, 0.3f, 1);
        return cam;
    }
    MeshRenderer* MakeBox(const char* name, Vector3 pos, Vector3 size, Color c, bool isStatic = false) {
        GameObject* go = engine->CreateObject(name);
        go->isStatic = isStatic;
        go->transform().SetPosition(pos);
        auto* mr = go->AddComponent<MeshRenderer>();
        mr->size = size;
        mr->SetSharedMaterial(Material::Colored(c));
        return mr;
    }
    // Pixel at (x, y) with the origin bottom-left, like Screen and the overlay.
    Rgb At(float x, float y) const {
        const int xi = std::clamp(static_cast<int>(x), 0, w - 1),
                  yi = std::clamp(static_cast<int>(y), 0, h - 1);
        const uint8_t* p = &pixels[(static_cast<size_t>(h - 1 - yi) * w + xi) * 4];
        return {p[0], p[1], p[2]};
    }
    Rgb AtWorld(const Camera& cam, Vector3 p) const {
        const Vector3 s = cam.WorldToScreenPoint(p);
        return At(s.x, s.y);
    }
};

#define EXPECT_RGB_NEAR(c, R, G, B, tol)                                                                     \
    do {                                                                                                     \
        const Rgb c_ = (c);                                                                                  \
        EXPECT_NEAR(c_.r, R, tol) << "r (g " << c_.g << ", b " << c_.b << ")";                               \
        EXPECT_NEAR(c_.g, G, tol) << "g (r " << c_.r << ", b " << c_.b << ")";                               \
        EXPECT_NEAR(c_.b, B, tol) << "b (r " << c_.r << ", g " << c_.g << ")";                               \
    } while (0)

TEST_F(RenderWindow, ScreenFollowsTheDrawable) {
    EXPECT_EQ(Screen::width(), window->drawableWidth());
    EXPECT_EQ(Screen::height(), window->drawableHeight());
    EXPECT_GT(Screen::width(), 0);
}

TEST_F(RenderWindow, LitBoxFogPointLightSpriteEmissionAndOverlay) {
    Camera* cam = MakeCamera();
    RenderSettings::ambientLight = Color(0.2f, 0.2f, 0.2f, 1);
    // The sun shines along +Z and down onto the faces turned to the camera.
    GameObject* sun = engine->CreateObject("Sun");
    sun->transform().SetEulerAngles({30, 0, 0});
    auto* sunLight = sun->AddComponent<Light>();
    sunLight->type = LightType::Directional;
    sunLight->intensity = 0.6f;

    MeshRenderer* lit = MakeBox("Lit", {-3, 2, 0}, {2, 2, 2}, Color(1), true);
    MeshRenderer* wall = MakeBox("Wall", {3, 2, 6}, {6, 6, 0.5f}, Color(1), true);
    // A red point light close to the wall's right part.
    GameObject* lamp = engine->CreateObject("Lamp");
    lamp->transform().SetPosition({4.5f, 2, 5});
    auto* red = lamp->AddComponent<Light>();
    red->color = Color(1, 0, 0, 1);
    red->intensity = 3;
    red->range = 3;
    // The teacher's glow: red whatever the light.
    MeshRenderer* glow = MakeBox("Glow", {0, 4.2f, 0}, {1, 1, 1}, Color(0.1f, 0.1f, 0.1f, 1));
    glow->material()->EnableEmission(Color(2, 0, 0, 2));
    // Far away in the fog.
    MeshRenderer* far = MakeBox("Far", {-8, 4, 150}, {40, 20, 1}, Color(1));
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogColor = Color(0, 1, 0, 1);
    RenderSettings::fogStartDistance = 30;
    RenderSettings::fogEndDistance = 100;
    // A yellow sprite with a see-through margin.
    std::vector<uint8_t> px(8 * 8 * 4, 0);
    for (int y = 2; y < 6; ++y)
        for (int x = 2; x < 6; ++x) {
            uint8_t* p = &px[(y * 8 + x) * 4];
            p[0] = 255, p[1] = 255, p[2] = 0, p[3] = 255;
        }
    GameObject* sg = engine->CreateObject("Sprite");
    sg->transform().SetPosition({0, 1, -2});
    auto* sprite = sg->AddComponent<SpriteRenderer>();
    sprite->sprite = Sprite::Create(Texture::FromPixels(8, 8, std::move(px)), {0.5f, 0.5f}, 4.0f);
    // On a layer this camera leaves out.
    MeshRenderer* hidden = MakeBox("Hidden", {-1.2f, 1, -6}, {0.5f, 0.5f, 0.5f}, Color(1, 0, 1, 1));
    hidden->gameObject().layer = 9;
    cam->cullingMask = ~(1 << 9);

    engine->Step(1.0 / 60); // the UI fills the overlay during the frame; here it is filled by hand
    gl->overlay().AddQuad(nullptr, {10, 10}, {60, 60}, {0, 0}, {1, 1}, Color(1, 0, 1, 1));
    gl->overlay().AddQuad(nullptr, {100, 10}, {160, 60}, {0, 0}, {1, 1}, Color(0, 1, 1, 1),
                          {100, 10, 20, 20});
    Frame();

    // Lit box: ambient + sun on its front face (0.2 + 0.6 × cos 30° = 0.72).
    EXPECT_RGB_NEAR(AtWorld(*cam, {-3, 2, -1}), 184, 184, 184, 12);
    // Wall: red near the lamp, only ambient + sun elsewhere.
    const Rgb nearLamp = AtWorld(*cam, {4.5f, 2, 5.75f});
    const Rgb plain = AtWorld(*cam, {0.5f, 4.5f, 5.75f});
    EXPECT_GT(nearLamp.r, plain.r + 40);
    EXPECT_NEAR(nearLamp.g, plain.g, 8);
    EXPECT_NEAR(plain.r, plain.g, 4);
    // Glow: emission makes it bright red.
    const Rgb g = AtWorld(*cam, {0, 4.2f, -0.5f});
    EXPECT_GT(g.r, 240);
    EXPECT_LT(g.g, 40);
    // Far box: all fog colour.
    EXPECT_RGB_NEAR(AtWorld(*cam, {-8, 4, 149.5f}), 0, 255, 0, 3);
    // Sprite: yellow in the middle, its clear margin shows the background.
    EXPECT_RGB_NEAR(AtWorld(*cam, {0, 1, -2}), 255, 255, 0, 3);
    EXPECT_RGB_NEAR(AtWorld(*cam, {-0.8f, 0.2f, -2}), 26, 26, 77, 3);
    EXPECT_TRUE(sprite->isVisible());
    // Culled layer: background where it would be.
    EXPECT_RGB_NEAR(AtWorld(*cam, {-1.2f, 1, -6.25f}), 26, 26, 77, 3);
    EXPECT_FALSE(hidden->isVisible());
    // Overlay quad on top, bottom-left origin; the clipped one shows only inside its clip.
    EXPECT_RGB_NEAR(At(35, 35), 255, 0, 255, 2);
    EXPECT_RGB_NEAR(At(110, 20), 0, 255, 255, 2);
    EXPECT_RGB_NEAR(At(140, 50), 26, 26, 77, 3);
    // Static boxes were merged; the whole scene took few calls.
    EXPECT_EQ(gl->staticBatch().memberCount(), 2u);
    EXPECT_LE(gl->stats().drawCalls, 10);
    (void)lit, (void)wall, (void)far;
    // Set VORTELAK_TEST_SHOTS to a folder to look at the picture.
    if (const char* dir = std::getenv("VORTELAK_TEST_SHOTS"))
        gl->SaveScreenshot(std::string(dir) + "/scene.png");
}

TEST_F(RenderWindow, SkyFarPlaneAndMaterialSwitch) {
    Camera* cam = MakeCamera();
    cam->clearFlags = CameraClearFlags::Skybox;
    RenderSettings::skybox = Material::Colored(Color(0.5f, 0.25f, 0, 1));
    MeshRenderer* door = MakeBox("Door", {0, 2, 0}, {2, 2, 0.2f}, Color(1), true);
    auto closed = Material::Colored(Color(0, 0, 1, 1));
    closed->unlit = true;
    auto open = Material::Colored(Color(0, 1, 0, 1));
    open->unlit = true;
    door->SetSharedMaterial(closed);
    Frame();
    EXPECT_RGB_NEAR(AtWorld(*cam, {0, 2, -0.1f}), 0, 0, 255, 2);
    EXPECT_RGB_NEAR(At(5, h - 5), 128, 64, 0, 2);
    door->SetSharedMaterial(open); // a static renderer that changes leaves the batch and still shows
    Frame();
    EXPECT_RGB_NEAR(AtWorld(*cam, {0, 2, -0.1f}), 0, 255, 0, 2);
    // The black sky after a catch, the far plane closed: only the sky shows.
    RenderSettings::skybox = Material::Colored(Color(0, 0, 0, 1));
    cam->farClipPlane = 0;
    Frame();
    EXPECT_RGB_NEAR(AtWorld(*cam, {0, 2, -0.1f}), 0, 0, 0, 2);
    EXPECT_FALSE(door->isVisible());
}

TEST_F(RenderWindow, AtFullScaleTheWindowHoldsNoDepthAndTheNearerBoxStillHidesTheFarther) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint depth = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                          &depth);
    EXPECT_EQ(depth, GL_NONE) << "the window is made without a depth buffer";
    Camera* cam = MakeCamera();
    gl->SetRenderScale(1);
    // Made far first, then near, and the other way round: the depth test decides, not the order.
    for (const bool farFirst : {true, false}) {
        SCOPED_TRACE(farFirst ? "far made first" : "near made first");
        auto unlit = [](Color c) {
            auto m = Material::Colored(c);
            m->unlit = true;
            return m;
        };
        MeshRenderer* a = MakeBox("A", {0, 2, farFirst ? 4.0f : 0.0f}, {2, 2, 0.2f}, Color(1));
        MeshRenderer* b = MakeBox("B", {0, 2, farFirst ? 0.0f : 4.0f}, {2, 2, 0.2f}, Color(1));
        (farFirst ? a : b)->SetSharedMaterial(unlit(Color(1, 0, 0, 1)));
        (farFirst ? b : a)->SetSharedMaterial(unlit(Color(0, 1, 0, 1)));
        Frame();
        EXPECT_FLOAT_EQ(gl->renderScale(), 1.0f);
        EXPECT_RGB_NEAR(AtWorld(*cam, {0, 2, -0.1f}), 0, 255, 0, 2);
        EXPECT_RGB_NEAR(At(2, 2), 26, 26, 77, 3);
        engine->DestroyImmediate(&a->gameObject());
        engine->DestroyImmediate(&b->gameObject());
    }
    gl->SetRenderScale(0);
}

TEST_F(RenderWindow, SpriteGlowsWithItsMaterialsEmission) {
    Camera* cam = MakeCamera();
    GameObject* go = engine->CreateObject("Morvo");
    go->transform().SetPosition({0, 2, 0});
    auto* sr = go->AddComponent<SpriteRenderer>();
    std::vector<uint8_t> px(4 * 4 * 4, 60); // dim grey, opaque
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    sr->sprite = Sprite::Create(Texture::FromPixels(4, 4, std::move(px)), {0.5f, 0.5f}, 2.0f);
    Frame();
    EXPECT_RGB_NEAR(AtWorld(*cam, {0, 2, 0}), 60, 60, 60, 3);
    sr->material()->EnableEmission(Color(2, 0, 0, 2));
    Frame();
    const Rgb c = AtWorld(*cam, {0, 2, 0});
    EXPECT_EQ(c.r, 255);
    EXPECT_NEAR(c.g, 60, 3);
}

// Images keep their top row on top, in the overlay and on sprites.
TEST_F(RenderWindow, ImagesAreUpright) {
    Camera* cam = MakeCamera();
    std::vector<uint8_t> px(2 * 2 * 4, 255);
    // Top row red, bottom row blue.
    for (int x = 0; x < 2; ++x) {
        uint8_t* top = &px[x * 4];
        uint8_t* bottom = &px[(2 + x) * 4];
        top[1] = top[2] = 0;
        bottom[0] = bottom[1] = 0;
    }
    auto tex = Texture::FromPixels(2, 2, px);
    tex->pointFilter = true;
    GameObject* go = engine->CreateObject("Sprite");
    go->transform().SetPosition({0, 2, 0});
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite = Sprite::Create(tex, {0.5f, 0.5f}, 1.0f);
    engine->Step(1.0 / 60);
    gl->overlay().AddQuad(tex, {10, 10}, {50, 50}, {0, 0}, {1, 1}, Color(1));
    Frame();
    EXPECT_RGB_NEAR(At(30, 45), 255, 0, 0, 2);
    EXPECT_RGB_NEAR(At(30, 15), 0, 0, 255, 2);
    EXPECT_RGB_NEAR(AtWorld(*cam, {0, 2.6f, 0}), 255, 0, 0, 2);
    EXPECT_RGB_NEAR(AtWorld(*cam, {0, 1.4f, 0}), 0, 0, 255, 2);
    // Mirrored: still upright.
    sr->flipX = true;
    Frame();
    EXPECT_RGB_NEAR(AtWorld(*cam, {0, 2.6f, 0}), 255, 0, 0, 2);
}

// A compact texture is kept at 16 bits a texel when it is opaque and at full depth when it is not;
// either way it draws its colours, again after a change and again in a new renderer.
TEST_F(RenderWindow, CompactTexturesDrawTheirColoursAndKeepTheirAlpha) {
    MakeCamera();
    auto image = [](uint8_t alpha) {
        std::vector<uint8_t> px(4 * 4 * 4);
        for (size_t i = 0; i < px.size(); i += 4)
            px[i] = 200, px[i + 1] = 120, px[i + 2] = 40, px[i + 3] = alpha;
        return Texture::FromPixels(4, 4, px);
    };
    auto opaque = image(255), seeThrough = image(128);
    opaque->compact = seeThrough->compact = true;
    auto redBits = [](const Texture& t) {
        GLint bits = 0;
        glBindTexture(GL_TEXTURE_2D, t.glName);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_RED_SIZE, &bits);
        return bits;
    };
    auto draw = [&] {
        gl->overlay().AddQuad(opaque, {10, 10}, {50, 50}, {0, 0}, {1, 1}, Color(1));
        gl->overlay().AddQuad(seeThrough, {60, 10}, {100, 50}, {0, 0}, {1, 1}, Color(1));
        Frame();
    };
    draw();
    EXPECT_EQ(redBits(*opaque), 5);
    EXPECT_EQ(redBits(*seeThrough), 8);
    // 5-6-5 steps are 8 and 4 levels apart; half of that at most.
    EXPECT_RGB_NEAR(At(30, 30), 200, 120, 40, 5);
    // Half of the texture over the dark blue background: its alpha took part.
    EXPECT_RGB_NEAR(At(80, 30), (200 + 25) / 2, (120 + 25) / 2, (40 + 76) / 2, 5);

    // Edited to carry transparency: uploaded again at full depth.
    opaque->mutablePixels()[3] = 0;
    opaque->Touch();
    draw();
    EXPECT_EQ(redBits(*opaque), 8);
    for (size_t i = 3; i < opaque->mutablePixels().size(); i += 4) opaque->mutablePixels()[i] = 255;
    opaque->Touch();

    // A new renderer (a new context) uploads both again.
    InstallGLRenderer(*engine, *window);
    gl = engine->GetSystem<GLRenderer>();
    draw();
    EXPECT_EQ(redBits(*opaque), 5);
    EXPECT_RGB_NEAR(At(30, 30), 200, 120, 40, 5);
    EXPECT_RGB_NEAR(At(80, 30), (200 + 25) / 2, (120 + 25) / 2, (40 + 76) / 2, 5);
}

TEST_F(RenderWindow, SkyPictureUpIsUp) {
    Camera* cam = MakeCamera();
    cam->clearFlags = CameraClearFlags::Skybox;
    std::vector<uint8_t> px(2 * 2 * 4, 255);
    for (int x = 0; x < 2; ++x) {
        px[x * 4 + 1] = px[x * 4 + 2] = 0;             // top row red: the sky above
        px[(2 + x) * 4 + 0] = px[(2 + x) * 4 + 1] = 0; // bottom row blue: below the horizon
    }
    auto tex = Texture::FromPixels(2, 2, px);
    tex->pointFilter = true;
    RenderSettings::skybox = Material::Colored(Color(1));
    RenderSettings::skybox->mainTexture = tex;
    cam->transform().SetEulerAngles({-60, 0, 0}); // looking up
    Frame();
    EXPECT_RGB_NEAR(At(w / 2.0f, h / 2.0f), 255, 0, 0, 2);
    cam->transform().SetEulerAngles({60, 0, 0});
    Frame();
    EXPECT_RGB_NEAR(At(w / 2.0f, h / 2.0f), 0, 0, 255, 2);
}

TEST_F(RenderWindow, ParticlesShow) {
    Camera* cam = MakeCamera();
    GameObject* go = engine->CreateObject("Chalk");
    go->transform().SetPosition({0, 2, 0});
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->startSpeed = 0;
    ps->radius = 0;
    ps->startSize = 3;
    ps->burst = 5;
    ps->Play();
    Frame();
    const Rgb c = AtWorld(*cam, {0, 2, 0});
    EXPECT_GT(c.r, 200);
    EXPECT_GT(gl->stats().particlesDrawn, 0);
}

TEST_F(RenderWindow, ScreenshotFileIsWritten) {
    MakeCamera();
    const std::string path = ::testing::TempDir() + "/vortelak_shot/frame.png";
    std::filesystem::remove(path);
    window->RequestScreenshot(path);
    engine->Step(1.0 / 60);
    ASSERT_TRUE(std::filesystem::exists(path));
    int iw = 0, ih = 0, n = 0;
    unsigned char* data = stbi_load(path.c_str(), &iw, &ih, &n, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(iw, window->drawableWidth());
    EXPECT_EQ(ih, window->drawableHeight());
    EXPECT_NEAR(data[0], 26, 3); // top-left pixel: the background colour
    EXPECT_NEAR(data[2], 77, 3);
    stbi_image_free(data);
    // F12 writes a timestamped file into the screenshot folder.
    window->screenshotFolder = ::testing::TempDir() + "/vortelak_f12";
    std::filesystem::remove_all(window->screenshotFolder);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F12;
    window->HandleEvent(e);
    engine->Step(1.0 / 60);
    int files = 0;
    for (auto& f : std::filesystem::directory_iterator(window->screenshotFolder))
        files += f.path().extension() == ".png" && f.path().filename().string().rfind("screenshot-", 0) == 0;
    EXPECT_EQ(files, 1);
}

TEST_F(RenderWindow, ResizeUpdatesScreenAndKeepsDrawing) {
    Camera* cam = MakeCamera();
    SDL_SetWindowSize(window->sdl(), 400, 300);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window->sdl());
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    // The X server may take a moment to apply the new size.
    for (int i = 0; i < 100 && window->drawableWidth() != 400; ++i) {
        SDL_PumpEvents();
        window->HandleEvent(e);
        SDL_Delay(10);
    }
    EXPECT_EQ(Screen::width(), 400);
    EXPECT_EQ(Screen::height(), 300);
    MakeBox("Box", {0, 2, 0}, {2, 2, 2}, Color(1))->sharedMaterial()->unlit = true;
    Frame();
    EXPECT_EQ(w, 400);
    EXPECT_RGB_NEAR(AtWorld(*cam, {0, 2, -1}), 255, 255, 255, 2);
}

TEST_F(RenderWindow, BakedLampLooksLikeThePerPixelLampAndAMovedOneGoesBackToPixels) {
    Camera* cam = MakeCamera();
    cam->transform().SetPosition({0, 4, -6});
    cam->transform().SetEulerAngles({20, 0, 0});
    RenderSettings::ambientLight = Color(0.15f, 0.15f, 0.15f, 1);
    MakeBox("Floor", {0, -0.1f, 6}, {16, 0.2f, 16}, Color(0.9f, 0.9f, 0.9f, 1), true);
    MakeBox("Wall", {0, 3, 10}, {16, 6, 0.5f}, Color(0.8f, 0.9f, 1, 1), true);
    GameObject* lampObject = engine->CreateObject("Lamp");
    lampObject->transform().SetPosition({-1.5f, 3, 7});
    auto* lamp = lampObject->AddComponent<Light>();
    lamp->color = Color(1, 0.7f, 0.3f, 1);
    lamp->intensity = 2;
    lamp->range = 7;
    const std::vector<Vector3> probes = {{-1.5f, 0, 7},     {0, 0, 6},     {-3, 0, 8},     {2, 0, 4},
                                         {-1.5f, 1, 9.75f}, {1, 2, 9.75f}, {-4, 3, 9.75f}, {3, 0.5f, 9.75f},
                                         {5, 0, 2},         {-6, 0, 9}};
    // A moving lamp is lit per pixel: the reference.
    Frame();
    EXPECT_EQ(gl->bakedLightCount(), 0u);
    std::vector<Rgb> perPixel;
    for (const Vector3& p : probes) perPixel.push_back(AtWorld(*cam, p));
    EXPECT_GT(perPixel[0].r, perPixel[8].r + 60); // the lamp shows

    // The same lamp on a static object is baked and looks the same.
    lampObject->isStatic = true;
    Frame();
    EXPECT_EQ(gl->bakedLightCount(), 1u);
    EXPECT_GE(gl->stats().lightmappedDrawn, 2); // floor and wall, cut where batch cells meet
    const int bakes = gl->lightmapBakeCount();
    // Uploaded, the atlas lives in the driver only, and the next frames still show the baked light.
    EXPECT_GT(gl->lightmap().width(), 0);
    EXPECT_TRUE(gl->lightmap().pixels().empty());
    EXPECT_TRUE(gl->lightmap().uv().empty());
    Frame();
    for (size_t i = 0; i < probes.size(); ++i) {
        SCOPED_TRACE("probe " + std::to_string(i));
        EXPECT_RGB_NEAR(AtWorld(*cam, probes[i]), perPixel[i].r, perPixel[i].g, perPixel[i].b, 6);
    }

    // Moved: from now on per pixel again, after one more bake, and lit where it went.
    lampObject->transform().SetPosition({3, 3, 4});
    Frame();
    EXPECT_EQ(gl->bakedLightCount(), 0u);
    EXPECT_EQ(gl->lightmapBakeCount(), bakes);
    const Rgb atNewPlace = AtWorld(*cam, {3, 0, 4});
    EXPECT_GT(atNewPlace.r, perPixel[3].r + 30);
    EXPECT_LT(AtWorld(*cam, {-1.5f, 0, 7}).r, perPixel[0].r - 30); // nothing left behind in the bake
    lampObject->transform().SetPosition({3.5f, 3, 4});
    Frame();
    EXPECT_EQ(gl->lightmapBakeCount(), bakes);
    if (const char* dir = std::getenv("VORTELAK_TEST_SHOTS"))
        gl->SaveScreenshot(std::string(dir) + "/lightmap.png");
}

TEST_F(RenderWindow, WhatMovesTakesTheFarBakedLampsAtItsCornersAndLooksAsItDidPerPixel) {
    Camera* cam = MakeCamera();
    cam->transform().SetPosition({0, 2, -6});
    RenderSettings::ambientLight = Color(0.15f, 0.15f, 0.15f, 1);
    MakeBox("Floor", {0, -0.1f, 6}, {16, 0.2f, 16}, Color(0.9f, 0.9f, 0.9f, 1), true);
    // A door (it moves, so it has no lightmap) with its face to the camera and lamps before it: two
    // near ones, whose bright spots must show, and two farther off.
    MakeBox("Door", {0, 2, 4}, {4, 4, 0.2f}, Color(0.9f, 0.9f, 0.9f, 1));
    std::vector<GameObject*> lamps;
    for (const Vector3& at :
         {Vector3{0.5f, 2.5f, 2}, Vector3{-1.5f, 1, 2.5f}, Vector3{-4, 3, 0}, Vector3{4, 1, -1}}) {
        GameObject* go = engine->CreateObject("Lamp");
        go->transform().SetPosition(at);
        auto* lamp = go->AddComponent<Light>();
        lamp->color = Color(1, 0.7f, 0.3f, 1);
        lamp->intensity = 1.2f;
        lamp->range = 9;
        lamps.push_back(go);
    }
    const std::vector<Vector3> spots = {{0, 2, 3.89f},        {0.5f, 2.5f, 3.89f}, {-1.5f, 1, 3.89f},
                                        {-1.5f, 3.5f, 3.89f}, {1.5f, 0.5f, 3.89f}, {1.8f, 3.8f, 3.89f}};
    Frame();
    EXPECT_EQ(gl->stats().vertexLitDrawn, 0) << "moving lamps are lit per pixel";
    std::vector<Rgb> perPixel;
    for (const Vector3& p : spots) perPixel.push_back(AtWorld(*cam, p));
    EXPECT_GT(perPixel[1].r, perPixel[5].r + 40) << "a bright spot under the nearest lamp";

    for (GameObject* go : lamps) go->isStatic = true;
    Frame();
    ASSERT_EQ(gl->bakedLightCount(), lamps.size());
    EXPECT_GE(gl->stats().vertexLitDrawn, 1);
    for (size_t i = 0; i < spots.size(); ++i) {
        SCOPED_TRACE("spot " + std::to_string(i));
        EXPECT_RGB_NEAR(AtWorld(*cam, spots[i]), perPixel[i].r, perPixel[i].g, perPixel[i].b, 12);
    }
    EXPECT_GT(AtWorld(*cam, spots[1]).r, AtWorld(*cam, spots[5]).r + 40) << "the bright spot stays";
}

TEST_F(RenderWindow, OnlyStaticCellsInViewAreVisitedAndVisibilityStaysExact) {
    // Static boxes in the middle of 100-unit cells over 1000 × 1000, some moving boxes and sprites
    // among them, and a camera that sees 150 units.
    gl->SetBatchCellSize(100);
    std::vector<MeshRenderer*> statics;
    for (int x = 0; x < 10; ++x)
        for (int z = 0; z < 10; ++z) {
            MeshRenderer* b = MakeBox("Wall", {x * 100.0f + 50, 1, z * 100.0f + 50}, {4, 2, 1},
                                      x == 0 && z == 0 ? Color(1, 0, 0, 1) : Color(0, 1, 0, 1), true);
            b->sharedMaterial()->unlit = true;
            statics.push_back(b);
        }
    auto tex = Texture::FromPixels(2, 2, std::vector<uint8_t>(16, 255));
    for (int i = 0; i < 12; ++i) {
        MakeBox("Crate", {i * 83.0f, 1, 1000 - i * 79.0f}, {1, 1, 1}, Color(0, 0, 1, 1));
        GameObject* go = engine->CreateObject("Figure");
        go->transform().SetPosition({1000 - i * 71.0f, 0, i * 89.0f});
        go->AddComponent<SpriteRenderer>()->sprite = Sprite::Create(tex, {0.5f, 0}, 2);
    }
    Camera* cam = MakeCamera();
    cam->transform().SetPosition({50, 1, 45});
    cam->farClipPlane = 150;
    Frame();
    ASSERT_EQ(gl->staticBatch().cells().size(), 100u);
    // In view: the red wall ahead and two beyond it, one cell each.
    EXPECT_EQ(gl->stats().staticCellsVisited, 3) << "cells out of view were opened";
    EXPECT_EQ(gl->stats().staticGroupsDrawn, 3);
    EXPECT_RGB_NEAR(AtWorld(*cam, {50, 1, 49.5f}), 255, 0, 0, 2); // the wall in view is drawn
    EXPECT_TRUE(statics[1]->isVisible() && statics[11]->isVisible());
    EXPECT_TRUE(statics[0]->isVisible());
    EXPECT_FALSE(statics[99]->isVisible());

    // Turning round the map: the batch's visibility (by cells) matches the plain walk over every
    // renderer, and what is drawn stays a few cells.
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE("view " + std::to_string(k));
        cam->transform().SetPosition({150.0f + k * 100, 1 + k * 0.5f, 120.0f + k * 60});
        cam->transform().SetEulerAngles({k * 4.0f, k * 45.0f, 0});
        Frame();
        EXPECT_LE(gl->stats().staticCellsVisited, 12);
        std::vector<bool> fromCells;
        for (Renderer* r : Renderer::allRenderers()) fromCells.push_back(r->isVisible());
        RenderSystem::UpdateVisibility(RenderSystem::CamerasByDepth());
        int seen = 0;
        for (size_t i = 0; i < Renderer::allRenderers().size(); ++i) {
            EXPECT_EQ(fromCells[i], Renderer::allRenderers()[i]->isVisible())
                << Renderer::allRenderers()[i]->gameObject().name;
            seen += fromCells[i];
        }
        EXPECT_LT(seen, 40);
    }
    // A static wall moved from out of view into it is found and shows where it went.
    cam->transform().SetPosition({50, 1, 45});
    cam->transform().SetEulerAngles({0, 0, 0});
    statics[99]->transform().SetPosition({50, 1, 47});
    Frame();
    EXPECT_RGB_NEAR(AtWorld(*cam, {50, 1, 46.5f}), 0, 255, 0, 2);
    EXPECT_TRUE(statics[99]->isVisible());
    EXPECT_FALSE(gl->staticBatch().Contains(statics[99]));
}

TEST_F(RenderWindow, StaticGroupsOfOneMaterialAndLampsShareOneCall) {
    // Four static boxes of one material, each in a cell of its own.
    gl->SetBatchCellSize(10);
    gl->SetLightmapsEnabled(false);
    RenderSettings::ambientLight = Color(0.3f, 0.3f, 0.3f, 1);
    const auto mat = Material::Colored(Color(1, 1, 1, 1));
    const float xs[] = {-15, -5, 5, 15};
    for (float x : xs) MakeBox("Box", {x, 1, 5}, {2, 2, 2}, Color(1), true)->SetSharedMaterial(mat);
    Camera* cam = MakeCamera();
    cam->transform().SetPosition({0, 2, -25});
    cam->cullingMask = 0;
    Frame();
    const int emptyCalls = gl->stats().drawCalls; // the picture's copy into the window, if any
    cam->cullingMask = ~0;
    Frame();
    EXPECT_EQ(gl->stats().staticGroupsDrawn, 4);
    EXPECT_EQ(gl->stats().drawCalls, emptyCalls + 1);
    std::vector<Rgb> before;
    for (float x : xs) before.push_back(AtWorld(*cam, {x, 1, 3.99f}));
    EXPECT_RGB_NEAR(before[0], 77, 77, 77, 3);

    // A lamp that moves, near the first box only: that group takes it in a call of its own, the
    // others still share one and look as before.
    GameObject* lamp = engine->CreateObject("Lamp");
    lamp->transform().SetPosition({-15, 1, 2});
    auto* light = lamp->AddComponent<Light>();
    light->type = LightType::Point;
    light->range = 6;
    light->intensity = 2;
    Frame();
    EXPECT_EQ(gl->stats().staticGroupsDrawn, 4);
    EXPECT_EQ(gl->stats().drawCalls, emptyCalls + 2);
    EXPECT_GT(AtWorld(*cam, {-15, 1, 3.99f}).r, before[0].r + 40) << "the lamp lights its box";
    for (int i = 1; i < 4; ++i) {
        SCOPED_TRACE("box " + std::to_string(i));
        const Rgb c = AtWorld(*cam, {xs[i], 1, 3.99f});
        EXPECT_RGB_NEAR(c, before[i].r, before[i].g, before[i].b, 2);
    }
}

} // namespace

TEST(RenderScale, PickedForASoftwareRasteriserOnly) {
    struct Case {
        bool software;
        int w, h;
        float scale;
    } cases[] = {
        {false, 1920, 1080, 1.0f}, // a graphics card draws every pixel
        {true, 640, 480, 1.0f},    // under the budget
        {true, 800, 600, 1.0f},    // just at it
        {true, 801, 600, 0.5f},    // a whole fraction, never a blurred in-between
        {true, 1280, 720, 0.5f},   {true, 1920, 1080, 1.0f / 3},
        {true, 7680, 4320, 0.25f}, // never below a quarter
        {true, 0, 0, 1.0f},
    };
    for (const Case& c : cases) {
        const float picked = GLRenderer::AutoRenderScale(c.software, c.w, c.h);
        EXPECT_NEAR(picked, c.scale, 1e-3) << c.w << " x " << c.h;
        EXPECT_TRUE(GLRenderer::IsWholeFraction(picked)) << c.w << " x " << c.h;
    }
    EXPECT_FALSE(GLRenderer::IsWholeFraction(0.75f));
    EXPECT_FALSE(GLRenderer::IsWholeFraction(0));
    EXPECT_TRUE(GLRenderer::IsSoftwareRenderer("llvmpipe (LLVM 15.0.6, 256 bits)"));
    EXPECT_TRUE(GLRenderer::IsSoftwareRenderer("softpipe"));
    EXPECT_FALSE(GLRenderer::IsSoftwareRenderer("NVIDIA GeForce RTX 3060/PCIe/SSE2"));
    EXPECT_FALSE(GLRenderer::IsSoftwareRenderer(nullptr));
}

TEST_F(RenderWindow, SmallerSceneTargetFillsTheWindowAndLeavesTheOverlaySharp) {
    Camera* cam = MakeCamera();
    RenderSettings::ambientLight = Color(1, 1, 1, 1);
    MakeBox("Box", {0, 2, 0}, {2, 2, 2}, Color(1, 0, 0, 1), true);
    Frame();
    const Rgb full = AtWorld(*cam, {0, 2, -1});
    EXPECT_FLOAT_EQ(gl->renderScale(), 1.0f);

    for (const float scale : {0.5f, 0.25f}) {
        gl->SetRenderScale(scale);
        engine->Step(1.0 / 60);
        gl->overlay().AddQuad(nullptr, {10, 10}, {60, 60}, {0, 0}, {1, 1}, Color(0, 1, 1, 1));
        Frame();
        EXPECT_NEAR(gl->renderScale(), scale, 0.01f);
        // The box where it was, the background out to every corner of the window.
        EXPECT_RGB_NEAR(AtWorld(*cam, {0, 2, -1}), full.r, full.g, full.b, 3);
        for (const auto& [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) {
            SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
            EXPECT_RGB_NEAR(At(static_cast<float>(x), static_cast<float>(y)), 26, 26, 77, 3);
        }
        // The overlay is drawn at the window's own size: its edges fall on whole pixels.
        EXPECT_RGB_NEAR(At(10, 10), 0, 255, 255, 2);
        EXPECT_RGB_NEAR(At(59, 59), 0, 255, 255, 2);
        EXPECT_RGB_NEAR(At(9, 35), 26, 26, 77, 3);
        EXPECT_RGB_NEAR(At(60, 35), 26, 26, 77, 3);
        // A whole fraction stretches unfiltered: across the box's edge the window shows squares of
        // one colour each, never a blend between box and background.
        const int k = static_cast<int>(std::lround(1 / scale));
        const float row = std::floor(cam->WorldToScreenPoint({0, 2, -1}).y) + 0.5f;
        int edges = 0;
        for (int x = 0; x + k <= w; x += k) {
            const Rgb first = At(static_cast<float>(x), row);
            for (int i = 1; i < k; ++i) {
                const Rgb next = At(static_cast<float>(x + i), row);
                EXPECT_EQ(next.r, first.r) << "column " << x + i;
            }
            const Rgb after = At(static_cast<float>(x + k), row);
            if (std::abs(after.r - first.r) > 100) ++edges;
            EXPECT_TRUE(std::abs(first.r - 26) <= 3 || std::abs(first.r - full.r) <= 3) << "column " << x;
        }
        EXPECT_GE(edges, 2) << "the row crosses the box";
    }
    // Back to the window's size; a nonsense scale picks one instead of breaking the frame.
    gl->SetRenderScale(1);
    Frame();
    EXPECT_FLOAT_EQ(gl->renderScale(), 1.0f);
    gl->SetRenderScale(std::nanf(""));
    Frame();
    EXPECT_RGB_NEAR(AtWorld(*cam, {0, 2, -1}), full.r, full.g, full.b, 3);
}

TEST_F(RenderWindow, FramesDrawnAheadAreShownOneFrameLateAndReadAsTheLastOne) {
    Camera* cam = MakeCamera();
    RenderSettings::ambientLight = Color(1, 1, 1, 1);
    MakeBox("Box", {0, 2, 0}, {2, 2, 2}, Color(1, 0, 0, 1), true);
    gl->SetRenderScale(0.5f);
    gl->SetPipelined(true);
    const bool ahead = gl->softwareRenderer(); // a graphics card's driver queues frames itself
    // What the window shows after Present, as the X server holds it: near its bottom-left corner.
    auto shown = [&] {
        const testsupport::ShownRgb c =
            testsupport::ShownPixel(window->sdl(), 2, window->drawableHeight() - 3);
        return Rgb{c.r, c.g, c.b};
    };
    // Each frame its own background and a mark of the interface at its own place.
    const Color backs[] = {Color(0.1f, 0.1f, 0.3f, 1), Color(0, 1, 0, 1), Color(1, 1, 0, 1),
                           Color(0, 0, 1, 1)};
    for (int f = 0; f < 4; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        cam->backgroundColor = backs[f];
        const float x = 20.0f + 40.0f * f;
        gl->overlay().AddQuad(nullptr, {x, 20}, {x + 20, 40}, {0, 0}, {1, 1}, Color(1, 0, 1, 1));
        engine->Step(1.0 / 60);
        window->Present();
        if (f > 0) {
            SCOPED_TRACE("on screen after Present");
            const Color on = backs[ahead ? f - 1 : f];
            EXPECT_RGB_NEAR(shown(), on.r * 255, on.g * 255, on.b * 255, 3);
        }
        // A read is always of the frame just drawn, scene and interface together.
        ASSERT_TRUE(gl->ReadPixels(pixels, w, h));
        EXPECT_RGB_NEAR(At(2, 2), backs[f].r * 255, backs[f].g * 255, backs[f].b * 255, 3);
        EXPECT_RGB_NEAR(At(x + 10, 30), 255, 0, 255, 2);
        if (f > 0) EXPECT_RGB_NEAR(At(x - 30, 30), backs[f].r * 255, backs[f].g * 255, backs[f].b * 255, 3);
        const Rgb box = AtWorld(*cam, {0, 2, -1});
        EXPECT_GT(box.r, 200);
        EXPECT_LT(box.g, 60);
    }
    // A frame with a screenshot is drawn in order: the file holds that frame's own picture.
    const std::string path = ::testing::TempDir() + "/vortelak_shot/ahead.png";
    std::filesystem::remove(path);
    cam->backgroundColor = Color(1, 1, 1, 1);
    window->RequestScreenshot(path);
    engine->Step(1.0 / 60);
    int iw = 0, ih = 0, n = 0;
    unsigned char* data = stbi_load(path.c_str(), &iw, &ih, &n, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_NEAR(data[0], 255, 3);
    EXPECT_NEAR(data[2], 255, 3);
    stbi_image_free(data);
}
