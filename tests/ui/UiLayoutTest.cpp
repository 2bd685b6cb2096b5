/*
 * Checks how rectangles are placed, hit and drawn, from bare arithmetic up to a running canvas.
 * The first two tests call LayoutChildRect and ComputeScaleFactor directly with tables of inputs
 * and results. The others use UiFixture: they build objects under its canvas, run a frame or
 * Layout(), then read world corners, raycast results or the draw list. Positions in those tests
 * are in pixels from the bottom left of an 800 x 600 screen unless a test resizes it.
 */
#include "UiTestSupport.h"

#include <cmath>

using namespace uitest;

namespace {

// The anchors pick a point or span in the parent, anchoredPosition offsets the pivot from it, and
// sizeDelta is added to the span. In the second row the anchor is the parent's corner (-200,
// -100), so the pivot lands at (-190, -80). In the fifth the span is the whole parent, so the
// width is 400 - 20 = 380 and the left edge is -190.
TEST(RectLayout, AnchorsPivotAndSizes) {
    struct Case {
        Vector2 aMin, aMax, pivot, pos, size;
        UiRect expect;   // relative to the pivot
        Vector2 pivotAt; // in the parent's units
    };
    const UiRect parent{-200, -100, 400, 200}; // a 400 x 200 parent with a centred pivot
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {-50, -25, 100, 50}, {0, 0}},
        {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {30, 40}, {0, 0, 30, 40}, {-190, -80}},
        {{1, 1}, {1, 1}, {1, 1}, {-5, -5}, {20, 20}, {-20, -20, 20, 20}, {195, 95}},
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {-200, -100, 400, 200}, {0, 0}},
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {-190, -95, 380, 190}, {0, 0}},
        {{0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 30}, {-200, 0, 400, 30}, {0, -90}},
    };
    for (const Case& c : cases) {
        engine::Engine e;
        auto* rt = e.CreateObject("r")->AddComponent<RectTransform>();
        rt->anchorMin = c.aMin;
        rt->anchorMax = c.aMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.pos;
        rt->sizeDelta = c.size;
        Vector2 at;
        // `at` is filled by the call with the pivot's place in the parent; the returned rectangle
        // is measured from that pivot.
        const UiRect r = LayoutChildRect(*rt, parent, at);
        EXPECT_FLOAT_EQ(r.x, c.expect.x);
        EXPECT_FLOAT_EQ(r.y, c.expect.y);
        EXPECT_FLOAT_EQ(r.width, c.expect.width);
        EXPECT_FLOAT_EQ(r.height, c.expect.height);
        EXPECT_FLOAT_EQ(at.x, c.pivotAt.x);
        EXPECT_FLOAT_EQ(at.y, c.pivotAt.y);
    }
}

TEST(CanvasScalerMaths, ScaleWithScreenSize) {
    struct Case {
        Vector2 screen;
        float match;
        float expect;
    };
    // Match 0 follows the width and 1 the height. At 0.5 the two ratios mix as a geometric mean:
    // 1600/800 = 2 and 600/600 = 1 give sqrt(2), not 1.5. The last row is 1080/600 = 1.8.
    const Case cases[] = {
        {{800, 600}, 0, 1},
        {{1600, 1200}, 0, 2},
        {{1600, 600}, 0, 2},
        {{1600, 600}, 1, 1},
        {{1600, 600}, 0.5f, std::sqrt(2.0f)},
        {{400, 600}, 0, 0.5f},
        {{1920, 1080}, 1, 1.8f},
    };
    CanvasScaler s;
    s.uiScaleMode = ScaleMode::ScaleWithScreenSize;
    s.referenceResolution = {800, 600};
    for (const Case& c : cases) {
        s.matchWidthOrHeight = c.match;
        EXPECT_NEAR(s.ComputeScaleFactor(c.screen), c.expect, 1e-4f) << c.screen.x << "x" << c.screen.y;
    }
    // In this mode the fixed factor is returned, whatever the screen size or the reference
    // resolution still set above.
    s.uiScaleMode = ScaleMode::ConstantPixelSize;
    s.scaleFactor = 1.5f;
    EXPECT_FLOAT_EQ(s.ComputeScaleFactor({123, 456}), 1.5f);
}

TEST_F(UiFixture, ScaledCanvasPlacesChildrenInPixels) {
    Screen::SetSize(1600, 1200);
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {800, 600};
    // Read before any Frame(), so the factor must already reflect the scaler. At 1600 x 1200 the
    // canvas is 800 x 600 units.
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
    // A bar along the bottom, 10 units from the bottom edge, 50 tall, 20 in from each side.
    RectTransform* bar = Rect("Bar", {0, 10}, {-40, 50});
    // Stretching across the width makes sizeDelta.x a difference: 800 - 40 = 760 units, centred by
    // the pivot.
    bar->anchorMin = {0, 0};
    bar->anchorMax = {1, 0};
    bar->pivot = {0.5f, 0};
    RectTransform* child = Rect("Child", {0, 0}, {10, 10}, &bar->gameObject());
    child->anchorMin = child->anchorMax = {1, 1};
    child->pivot = {1, 1};
    child->gameObject().transform().SetLocalScale({2, 2, 1});
    Frame();
    // Corner 0 is the bottom left and corner 2 the top right. The right edge is (800 - 20) x 2 =
    // 1560 and the top (10 + 50) x 2 = 120.
    const auto c = bar->GetWorldCorners();
    EXPECT_FLOAT_EQ(c[0].x, 40); // 20 units in
    EXPECT_FLOAT_EQ(c[0].y, 20); // 10 units up
    EXPECT_FLOAT_EQ(c[2].x, 1560);
    EXPECT_FLOAT_EQ(c[2].y, 120);
    // rect() stays in canvas units while the corners are in pixels.
    EXPECT_FLOAT_EQ(bar->rect().width, 760);
    const auto cc = child->GetWorldCorners();
    EXPECT_FLOAT_EQ(cc[2].x, 1560); // pinned to the bar's top-right
    EXPECT_FLOAT_EQ(cc[2].y, 120);
    EXPECT_FLOAT_EQ(cc[0].x, 1560 - 40); // 10 units × 2 (scale) × 2 (canvas)
    // The Transform follows: its world position is the pivot in pixels.
    EXPECT_NEAR(bar->transform().position().x, 800, 1e-3);
    // The screen size is static and TearDown leaves it alone, so it is put back here for tests
    // that do not run UiFixture::SetUp.
    Screen::SetSize(800, 600);
}

TEST_F(UiFixture, HitTestingOrderGroupsAndMasks) {
    // Back spans x 300 to 500 and Front 350 to 550, so x = 400 hits both, 320 only Back and 10
    // neither.
    Image* back = ImageAt("Back", {0, 0}, {200, 200});
    Image* front = ImageAt("Front", {50, 0}, {200, 200});
    Frame();
    UiSystem* ui = UiSystem::Get();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->Raycast({400, 300}), &front->gameObject()); // later sibling draws on top
    EXPECT_EQ(ui->Raycast({320, 300}), &back->gameObject());
    EXPECT_EQ(ui->Raycast({10, 10}), nullptr);
    EXPECT_EQ(ui->RaycastAll({400, 300}).size(), 2u);

    // The flag must count at the next Raycast with no Layout() between; the group change below is
    // followed by one.
    front->raycastTarget = false;
    EXPECT_EQ(ui->Raycast({400, 300}), &back->gameObject());
    front->raycastTarget = true;
    auto* group = front->gameObject().AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    ui->Layout();
    EXPECT_EQ(ui->Raycast({400, 300}), &back->gameObject());
    group->blocksRaycasts = true;

    // A higher sorting order wins over later siblings of another canvas.
    GameObject* top = engine->CreateObject("Top");
    top->AddComponent<Canvas>()->sortingOrder = 5;
    Image* overlay = ImageAt("Overlay", {0, 0}, {20, 20}, top);
    canvas->sortingOrder = 1;
    ui->Layout();
    EXPECT_EQ(ui->Raycast({400, 300}), &overlay->gameObject());
    top->SetActive(false);
    ui->Layout();
    EXPECT_EQ(ui->Raycast({400, 300}), &front->gameObject());

    // A mask clips pointer hits (and drawing) of everything below it.
    RectTransform* view = Rect("View", {-300, 0}, {100, 100});
    view->gameObject().AddComponent<RectMask2D>();
    Image* big = ImageAt("Big", {0, 0}, {400, 100}, &view->gameObject());
    ui->Layout();
    EXPECT_EQ(ui->Raycast({100, 300}), &big->gameObject());
    EXPECT_EQ(ui->Raycast({170, 300}), nullptr) << "outside the mask";
    const UiNode* n = ui->NodeOf(&big->gameObject());
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->state.clip, glm::ivec4(50, 250, 100, 100));
}

TEST_F(UiFixture, DrawListColoursAlphaAndOrder) {
    Image* a = ImageAt("A", {0, 0}, {100, 100});
    a->color = {1, 0, 0, 1};
    Image* b = ImageAt("B", {0, 0}, {50, 50});
    b->color = {0, 0, 1, 0.5f};
    canvasObject->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Frame();
    const DrawList2D& dl = UiSystem::Get()->drawList();
    // Four vertices per image in sibling order: 0 to 3 belong to A, 4 to 7 to B. The group's alpha
    // multiplies each image's own, so B gets 0.5 x 0.5 = 0.25.
    ASSERT_EQ(dl.vertices.size(), 8u);
    EXPECT_EQ(dl.vertices[0].color, Color(1, 0, 0, 0.5f));
    EXPECT_EQ(dl.vertices[4].color, Color(0, 0, 1, 0.25f));
    EXPECT_EQ(dl.vertices[0].position, Vector2(350, 250));
    EXPECT_EQ(dl.vertices[2].position, Vector2(450, 350));
    EXPECT_EQ(dl.commands.size(), 1u); // plain colour quads batch together
    // A disabled canvas draws nothing.
    canvas->SetEnabled(false);
    Frame();
    EXPECT_TRUE(UiSystem::Get()->drawList().vertices.empty());
}

} // namespace
