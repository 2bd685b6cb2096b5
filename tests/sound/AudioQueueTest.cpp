/*
 * Queues clips on the audio queue script and steps the engine frame by frame, watching the count,
 * the slots and the loudness of the source. Queueing only stores a clip; starting one happens
 * during a Step, and only when the source has fallen silent. Frames last exactly 0.125 s, so a
 * half-second clip fills four of them and the tests can say in which frame each clip begins and
 * ends.
 */
#include "SoundRig.h"

#include "engine/core/Time.h"
#include "src/audio/AudioQueueScript.h"

#include <gtest/gtest.h>

using namespace engine;
using soundtest::Level;
using soundtest::Tone;

namespace {

struct QueueRig {
    vtest::Fixture f{soundtest::EvenFrames()};
    AudioSource* source = nullptr;
    AudioQueueScript* queue = nullptr;
    QueueRig() {
        GameObject* go = f.Create("Principal of the Thing");
        source = go->AddComponent<AudioSource>();
        source->playOnAwake = false;
        queue = go->AddComponent<AudioQueueScript>();
        // Has to run before a test queues anything that should be heard, since the script has no
        // source until then.
        f.Step(); // Start takes the own source
    }
};

TEST(AudioQueue, StartTakesTheOwnSource) {
    QueueRig r;
    EXPECT_EQ(r.queue->audioDevice.get(), r.source);
    EXPECT_EQ(r.queue->audioInQueue, 0);
}

TEST(AudioQueue, ThreeClipsPlayInOrderEachRightAfterThePrevious) {
    QueueRig r;
    // Half a second each: four frames.
    const std::vector<float> levels{0.1f, 0.2f, 0.4f};
    for (size_t i = 0; i < levels.size(); ++i)
        r.queue->QueueAudio(Tone("line" + std::to_string(i), levels[i], 0.5));
    // All three are still waiting, because QueueAudio itself starts nothing.
    ASSERT_EQ(r.queue->audioInQueue, 3);

    std::vector<float> heard;
    for (int frame = 0; frame < 16; ++frame) {
        r.f.Step();
        heard.push_back(Level(*r.source));
    }
    // Every frame of the three clips carries exactly one of them, in order, with no silent frame
    // between them and no overlap; then silence. A clip's first frame has only just begun to sound.
    for (int frame = 0; frame < 12; ++frame) {
        // Frames 0 to 3 belong to the first clip, 4 to 7 to the second and 8 to 11 to the third.
        const float level = levels[static_cast<size_t>(frame / 4)];
        const float got = heard[static_cast<size_t>(frame)];
        if (frame % 4 == 0) {
            EXPECT_GT(got, 0.0f) << "frame " << frame;
            // The upper bound catches an overlap: in frame 4, 0.1 mixed with a full 0.2 would read
            // 0.3.
            EXPECT_LE(got, level + 1e-4f) << "frame " << frame;
        } else {
            EXPECT_NEAR(got, level, 1e-4f) << "frame " << frame;
        }
    }
    for (int frame = 12; frame < 16; ++frame) EXPECT_EQ(heard[static_cast<size_t>(frame)], 0.0f) << frame;
    EXPECT_EQ(r.queue->audioInQueue, 0);
}

TEST(AudioQueue, AtMostOneClipStartsPerFrameAndSlotsShiftDown) {
    QueueRig r;
    auto a = Tone("a", 0.1f, 0.5), b = Tone("b", 0.2f, 0.5), c = Tone("c", 0.3f, 0.5);
    r.queue->QueueAudio(a);
    r.queue->QueueAudio(b);
    r.queue->QueueAudio(c);
    r.f.Step();
    // The first clip has left the queue for the source, the other two have moved down one slot,
    // and the slot they freed is empty.
    EXPECT_EQ(r.queue->audioInQueue, 2);
    EXPECT_EQ(r.queue->audioQueue[0], b);
    EXPECT_EQ(r.queue->audioQueue[1], c);
    EXPECT_FALSE(r.queue->audioQueue[2]);
    // These complete the first clip's four frames. One more Step would start the second.
    r.f.Step(3);
    EXPECT_EQ(r.queue->audioInQueue, 2) << "nothing starts while the first clip sounds";
}

TEST(AudioQueue, ClearingDuringAClipLetsItFinishAndNothingFollows) {
    QueueRig r;
    r.queue->QueueAudio(Tone("a", 0.1f, 0.5));
    r.queue->QueueAudio(Tone("b", 0.2f, 0.5));
    r.queue->QueueAudio(Tone("c", 0.3f, 0.5));
    // Half of the first clip. The two single steps further down play its other half.
    r.f.Step(2);
    ASSERT_TRUE(r.source->isPlaying());
    r.queue->ClearAudioQueue();
    EXPECT_EQ(r.queue->audioInQueue, 0);
    r.f.Step();
    EXPECT_NEAR(Level(*r.source), 0.1f, 1e-4f) << "the clip already playing plays on";
    r.f.Step(1);
    EXPECT_TRUE(r.source->isPlaying());
    // Eight frames would be enough for both cleared clips, at four frames each, so a leftover of
    // either would be heard.
    for (int frame = 0; frame < 8; ++frame) {
        r.f.Step();
        EXPECT_FALSE(r.source->isPlaying()) << frame;
    }
}

TEST(AudioQueue, TheQueueHoldsAHundredAndDropsTheNext) {
    QueueRig r;
    std::vector<std::shared_ptr<AudioClip>> clips;
    // One frame long each, so they follow one per frame.
    for (int i = 0; i <= AudioQueueScript::kCapacity; ++i)
        clips.push_back(Tone("c" + std::to_string(i), 0.01f, 0.125));
    // The loop above runs up to and including kCapacity, so 101 clips are offered. Numbers 0 to 99
    // fill the slots, and the last is refused with a warning instead of pushing out an older one.
    for (const auto& c : clips) r.queue->QueueAudio(c);
    EXPECT_EQ(r.queue->audioInQueue, 100);
    EXPECT_EQ(r.queue->audioQueue[99], clips[99]);
    EXPECT_TRUE(r.f.LogContains("sıra dolu", LogLevel::Warning));
    int played = 0;
    for (int frame = 0; frame < 110; ++frame) {
        const int before = r.queue->audioInQueue;
        r.f.Step();
        // Counts a start only when the queue shrinks by exactly one, so two starts in one frame
        // would leave the total short of 100.
        if (r.queue->audioInQueue == before - 1) ++played;
        if (r.queue->audioInQueue > 0) {
            // After `played` starts the front slot must hold the clip with that number: after the
            // first start, clip 1.
            EXPECT_EQ(r.queue->audioQueue[0], clips[static_cast<size_t>(played)]);
        }
    }
    EXPECT_EQ(played, 100);
    EXPECT_EQ(r.queue->audioInQueue, 0);
    EXPECT_FALSE(r.source->isPlaying());
    // Room again once played out.
    r.queue->QueueAudio(clips[100]);
    EXPECT_EQ(r.queue->audioInQueue, 1);
}

TEST(AudioQueue, ABadCountFromTheSceneIsKeptInsideTheQueue) {
    QueueRig r;
    // Five times the capacity, with every slot empty. The count has to come down to 100 before it
    // is used, or the shift would run past the end of the slots.
    r.queue->audioInQueue = 500;
    r.f.Step();
    EXPECT_EQ(r.queue->audioInQueue, 99) << "clamped to the queue, then one slot played (empty: silent)";
    r.queue->audioInQueue = -4;
    // The count must be raised to 0 before the clip is stored, since -4 is no valid slot. The clip
    // then lands in the first slot and the count becomes 1.
    r.queue->QueueAudio(Tone("a", 0.1f, 0.5));
    EXPECT_EQ(r.queue->audioInQueue, 1);
    r.f.Step();
    EXPECT_TRUE(r.source->isPlaying());
}

TEST(AudioQueue, WithoutASourceTheQueueWaits) {
    vtest::Fixture f{soundtest::EvenFrames()};
    auto* queue = f.Create("Mute")->AddComponent<AudioQueueScript>();
    queue->QueueAudio(Tone("a", 0.1f, 0.5));
    // The object has no AudioSource to find, so the clip is neither played nor thrown away in four
    // frames.
    f.Step(4);
    EXPECT_EQ(queue->audioInQueue, 1);
}

} // namespace
