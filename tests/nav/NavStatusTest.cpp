// Detour's status details in navigation log lines.
#include "NavTestUtil.h"

#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavStatus.h"

#include <DetourStatus.h>
#include <nlohmann/json.hpp>

using namespace engine;

// The expected text is the outcome, then a colon and the details joined by commas. The flags are
// OR-ed together, so the order they are written in here has no effect on the order of the text.
TEST(NavStatus, OutcomeThenEveryDetailBit) {
    const struct {
        dtStatus status;
        const char* text;
    } cases[] = {
        {DT_SUCCESS, "succeeded"},
        {DT_SUCCESS | DT_PARTIAL_RESULT, "succeeded: partial result"},
        {DT_IN_PROGRESS, "in progress"},
        {DT_FAILURE, "failed"},
        {DT_FAILURE | DT_OUT_OF_MEMORY, "failed: out of memory"},
        {DT_FAILURE | DT_OUT_OF_MEMORY | DT_BUFFER_TOO_SMALL, "failed: out of memory, buffer too small"},
        {DT_FAILURE | DT_INVALID_PARAM, "failed: invalid parameter"},
        {DT_FAILURE | DT_WRONG_MAGIC | DT_WRONG_VERSION,
         "failed: not navigation data (wrong magic), data of another version"},
        {DT_SUCCESS | DT_OUT_OF_NODES | DT_PARTIAL_RESULT, "succeeded: out of search nodes, partial result"},
        {DT_FAILURE | DT_ALREADY_OCCUPIED, "failed: tile place already taken"},
        // Bits this Detour does not name are still shown, not dropped.
        {DT_FAILURE | DT_OUT_OF_MEMORY | (1u << 20), "failed: out of memory, other detail 0x100000"},
        {0, "no outcome"},
    };
    // std::hex prints a failing status in hexadecimal, which makes its flag bits easier to read.
    for (const auto& c : cases) EXPECT_EQ(NavStatusText(c.status), c.text) << std::hex << c.status;
}

TEST(NavStatus, AnObstacleWithNoRoomLeftSaysWhyOnce) {
    test::NavWorld w;
    // The limit has to be in the scene settings before Bake(). With room for one obstacle, the
    // first crate takes the place and the second is left over.
    w.e.activeScene().settings = nlohmann::json::parse(R"({"navmesh": {"maxObstacles": 1}})");
    w.Floor();
    ASSERT_TRUE(w.Bake());
    for (float x : {-5.0f, 5.0f}) {
        // The names become "Crate-5" and "Crate5". Neither contains the other, so the search for
        // "Crate5" below proves that the warning is about the second crate.
        GameObject* go = w.e.CreateObject("Crate" + std::to_string(int(x)));
        go->transform().SetPosition({x, 0, 0});
        go->AddComponent<NavMeshObstacle>()->size = {2, 2, 2};
    }
    std::vector<LogLine> lines;
    // Log is given the address of a local vector, so the capture must be ended before this test
    // returns. Keep ASSERT macros out of the stretch between the two calls, since they return
    // early.
    Log::SetCapture(&lines);
    w.Frames(10); // tried again every frame, told once
    Log::SetCapture(nullptr);
    int warned = 0;
    for (const LogLine& l : lines)
        if (l.text.find("could not be carved whole") != std::string::npos) {
            ++warned;
            EXPECT_NE(l.text.find("Crate5"), std::string::npos) << l.text;
            EXPECT_NE(l.text.find("failed: out of memory"), std::string::npos) << l.text;
            EXPECT_NE(l.text.find("maxObstacles"), std::string::npos) << l.text;
        }
    // Ten frames ran with the obstacle still left out, so a warning on each frame would give 10
    // here.
    EXPECT_EQ(warned, 1);
}
