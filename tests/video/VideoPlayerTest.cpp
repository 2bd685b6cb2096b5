/*
 * Checks the video player against a ten-frame clip encoded on the spot, so no media file has to
 * ship with the tests. The Video fixture makes the clip once for the suite and registers it as an
 * asset for each test, while VideoRig supplies an engine, a player, event counters and a captured
 * log. Tests set a source, call Prepare() or Play(), and move time on with Steps() in fixed
 * slices. Since each frame is one flat grey, a single pixel tells which frame is showing.
 */
#include "engine/video/VideoPlayer.h"
#include "VideoTestUtil.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace engine;

namespace {

// The process id in the directory name keeps test runs at the same time from overwriting each
// other's files. The directory is created on demand, and calling this again for another name is
// fine.
std::string TempPath(const std::string& name) {
    auto d = std::filesystem::temp_directory_path() / ("vortelak_video_" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return (d / name).string();
}

// An eighth of a second is exact in binary, so sums of steps carry no rounding error and the clock
// can be compared with EXPECT_DOUBLE_EQ. Eight steps make exactly the clip's one second.
constexpr double kDt = 0.125;

// Members are built in the order written, so engine must stay ahead of go, and go ahead of player.
// The listeners hold this rig's address, so a rig has to stay where it was built.
struct VideoRig {
    Engine engine;
    GameObject* go = engine.CreateObject("Screen");
    VideoPlayer* player = go->AddComponent<VideoPlayer>();
    std::vector<LogLine> log;
    int prepared = 0, ended = 0;
    VideoRig() {
        Log::SetEcho(false);
        Log::SetCapture(&log);
        player->prepareCompleted.AddListener([this] { ++prepared; });
        player->loopPointReached.AddListener([this] { ++ended; });
    }
    // The log vector is destroyed before the engine, so capturing must end first or a message
    // during the engine's teardown would go to a dead vector.
    ~VideoRig() { Log::SetCapture(nullptr); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kDt);
    }
    // Needs a texture, so call it only after a successful Prepare() or Play().
    int Red() const { return player->texture()->pixels()[0]; }
};

class Video : public ::testing::Test {
protected:
    // Ten frames at 10 a second with sound, one second in all. A failure is kept in why_ rather
    // than reported here, so that SetUp() can skip each test with the reason.
    static void SetUpTestSuite() {
        path_ = TempPath("ten_frames.avi");
        std::string error;
        made_ = videotest::MakeVideo(path_, 10, 10, true, error);
        if (!made_) why_ = error;
    }
    void SetUp() override {
        if (!made_) GTEST_SKIP() << "this libavcodec cannot make the test video: " << why_;
        Assets::Add({"vid_Test", "video", path_, {}});
    }
    void TearDown() override { Assets::Clear(); }
    static inline std::string path_, why_;
    static inline bool made_ = false;
};

TEST_F(Video, PrepareOpensAndAnnouncesNextFrame) {
    VideoRig r;
    r.player->source = "vid_Test";
    r.player->Prepare();
    EXPECT_TRUE(r.player->isPrepared());
    EXPECT_FALSE(r.player->isPlaying());
    EXPECT_NEAR(r.player->length(), 1.0, 1e-6);
    ASSERT_TRUE(r.player->texture());
    EXPECT_EQ(r.player->texture()->width(), 32);
    EXPECT_EQ(r.player->texture()->height(), 24);
    EXPECT_EQ(r.player->frame(), 0);
    // Grey level 16 is black in limited range and becomes 0 in full range; the tolerance allows
    // for lossy encoding.
    EXPECT_NEAR(r.Red(), 0, 8); // the first frame is black
    // The event is held back until the next step, even though isPrepared() is already true when
    // Prepare() returns.
    EXPECT_EQ(r.prepared, 0);
    r.Steps(1);
    EXPECT_EQ(r.prepared, 1);
    r.Steps(3);
    EXPECT_EQ(r.prepared, 1);
    EXPECT_DOUBLE_EQ(r.player->time(), 0.0); // preparing does not start the clock
}

TEST_F(Video, PlaysOnItsOwnClockWhileTheGameIsPaused) {
    VideoRig r;
    r.player->source = "vid_Test";
    r.player->prepareCompleted.AddListener([&] { r.player->Play(); });
    // The time scale is shared by the whole program, which is why the test puts it back to 1 at
    // its end.
    Time::timeScale = 0;
    r.player->Prepare();
    // Play() is called from the listener inside this step, and the step itself doesn't move the
    // clock: the loop's first pass still expects 0.125.
    r.Steps(1); // prepared: Play
    EXPECT_TRUE(r.player->isPlaying());
    uint64_t version = r.player->texture()->version();
    for (int k = 1; k <= 7; ++k) {
        r.Steps(1);
        EXPECT_DOUBLE_EQ(r.player->time(), k * kDt);
        // The frame is the time times 10, rounded down, with a tiny addition against rounding
        // error. The seven steps show frames 1, 2, 3, 5, 6, 7 and 8: frame 4 is skipped because
        // 3.75 is followed by 5.0, yet each step brings a new picture.
        EXPECT_EQ(r.player->frame(), static_cast<int64_t>(k * kDt * 10 + 1e-9)) << "step " << k;
        EXPECT_TRUE(r.player->isPlaying());
        EXPECT_GT(r.player->texture()->version(), version); // a new picture for the renderer
        version = r.player->texture()->version();
    }
    // Frame 8 of 10 is a grey of (16 + 160 - 16) * 255 / 219, about 186.
    EXPECT_NEAR(r.Red(), 186, 12);
    EXPECT_EQ(r.ended, 0);
    r.Steps(1); // 1.0 s
    EXPECT_FALSE(r.player->isPlaying());
    EXPECT_EQ(r.ended, 1);
    // At the end the clock stays at the clip's length and the last frame, 9, remains; further
    // steps must not report the end again.
    EXPECT_DOUBLE_EQ(r.player->time(), r.player->length());
    r.Steps(4);
    EXPECT_EQ(r.ended, 1);
    EXPECT_EQ(r.player->frame(), 9);
    Time::timeScale = 1;
}

TEST_F(Video, LoopingStartsOverAndReportsEachEnd) {
    VideoRig r;
    r.player->source = "vid_Test";
    r.player->isLooping = true;
    r.player->Play(); // prepares first
    // Called directly, Play() lets the first step count, so eight steps reach 1.0 exactly and the
    // clock wraps to 0.
    r.Steps(8);
    EXPECT_EQ(r.ended, 1);
    EXPECT_TRUE(r.player->isPlaying());
    EXPECT_DOUBLE_EQ(r.player->time(), 0.0);
    EXPECT_EQ(r.player->frame(), 0);
    r.Steps(2);
    EXPECT_DOUBLE_EQ(r.player->time(), 0.25);
    r.Steps(6);
    EXPECT_EQ(r.ended, 2);
}

TEST_F(Video, PauseHoldsTheClock) {
    VideoRig r;
    r.player->source = "vid_Test";
    r.player->Play();
    r.Steps(2);
    r.player->Pause();
    r.Steps(10);
    EXPECT_DOUBLE_EQ(r.player->time(), 0.25);
    EXPECT_FALSE(r.player->isPlaying());
    r.player->Play();
    // Two steps before the pause and six after it make the eight that reach the end; the ten in
    // between must not count.
    r.Steps(6);
    EXPECT_EQ(r.ended, 1);
}

TEST_F(Video, SoundTrackPlaysThroughAnAudioSource) {
    VideoRig r;
    r.player->source = path_; // a file path works as well as an asset name
    r.player->Play();
    // The rig adds no AudioSource itself, so finding one shows that the player provides it on its
    // own object.
    AudioSource* sound = r.go->GetComponent<AudioSource>();
    ASSERT_TRUE(sound);
    EXPECT_TRUE(sound->isPlaying());
    ASSERT_TRUE(sound->clip);
    EXPECT_NEAR(sound->clip->length(), 1.0, 0.01);
    r.Steps(2);
    float out[64];
    sound->GetOutputData(out, 64);
    double mean = 0;
    for (float s : out) mean += std::abs(s);
    // The mean of a sine's absolute value is 2/pi of its peak: 0.637 times 16000/32768 is about
    // 0.311. The tolerance is there because 64 samples need not cover whole cycles.
    EXPECT_NEAR(mean / 64, 2 / M_PI * 16000 / 32768, 0.05); // the encoded sine's level
    r.player->Pause();
    EXPECT_FALSE(sound->isPlaying());
    r.player->Stop();
    EXPECT_DOUBLE_EQ(r.player->time(), 0.0);
}

TEST_F(Video, CameraOverlayDrawsTheFrameFullScreen) {
    VideoRig r;
    auto* rs = r.engine.GetSystem<RenderSystem>();
    ASSERT_TRUE(rs) << "the null renderer should be registered";
    r.player->source = "vid_Test";
    r.player->Play();
    r.Steps(1);
    bool drawn = false;
    // The overlay may hold other draw commands, so any one that uses the player's own texture is
    // enough.
    for (const auto& cmd : rs->lastOverlay().commands) drawn = drawn || cmd.texture == r.player->texture();
    EXPECT_TRUE(drawn);
    r.player->renderMode = VideoRenderMode::Texture;
    r.Steps(1);
    drawn = false;
    for (const auto& cmd : rs->lastOverlay().commands) drawn = drawn || cmd.texture == r.player->texture();
    EXPECT_FALSE(drawn);
}

// A plain TEST, so it runs even where the clip can't be encoded. Each source gets a new rig, which
// keeps the event counts and log of one case out of the next.
TEST(VideoBadFile, NeverPreparesAndSaysSo) {
    const std::string garbage = TempPath("garbage.avi");
    std::ofstream(garbage) << std::string(500, 'x');
    for (const std::string& src :
         {garbage, TempPath("missing.avi"), std::string("vid_NotInManifest"), std::string()}) {
        VideoRig r;
        r.player->source = src;
        r.player->Prepare();
        r.player->Play();
        r.Steps(3);
        EXPECT_FALSE(r.player->isPrepared()) << src;
        EXPECT_FALSE(r.player->isPlaying()) << src;
        EXPECT_EQ(r.prepared + r.ended, 0) << src;
        EXPECT_DOUBLE_EQ(r.player->length(), 0.0);
        int errors = 0;
        for (auto& l : r.log) errors += l.level == LogLevel::Error;
        EXPECT_GE(errors, 1) << src;
    }
}

} // namespace
