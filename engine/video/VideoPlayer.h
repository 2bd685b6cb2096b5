#pragma once
// Plays a video file on its own real-time clock (the game's time scale does not hold it): frames go
// to a texture that a raw image shows, or to a full-screen picture over the camera's view; the sound
// track plays through an AudioSource.
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/ReflectFwd.h"
#include "engine/render/Texture.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioSource;
class VideoDecoder;

enum class VideoRenderMode {
    CameraOverlay, ///< fills the screen (keeping its shape) over the 3D view, under the interface
    Texture,       ///< only updates texture(); a raw image shows it
};

class VideoPlayer : public Behaviour {
public:
    /// A "video" asset name, or a file path.
    std::string source;
    bool playOnAwake = false;
    bool isLooping = false;
    VideoRenderMode renderMode = VideoRenderMode::CameraOverlay;
    /// Where the sound track plays; empty takes (or adds) the object's own AudioSource.
    Ref<AudioSource> audioOutput;
    /// The frame after Prepare has opened the file.
    Event<> prepareCompleted;
    /// When playback reaches the end (every time round when looping).
    Event<> loopPointReached;

    VideoPlayer();
    ~VideoPlayer() override;

    /// Opens the file and shows its first frame; prepareCompleted follows the next frame. A file that
    /// cannot be opened never prepares and says so in the log.
    void Prepare();
    /// Starts (or resumes) playback, preparing first when needed.
    void Play();
    /// Holds playback where it is.
    void Pause();
    /// Stops and goes back to the start.
    void Stop();
    bool isPrepared() const { return prepared_; }
    bool isPlaying() const { return playing_; }
    /// Seconds played, on the video's own clock.
    double time() const { return clock_; }
    /// Length in seconds (0 until prepared).
    double length() const { return length_; }
    /// The picture the current frame is drawn into (null until prepared).
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    /// Index of the frame shown (0 for the first).
    int64_t frame() const { return frame_; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;

    /// Enabled players that draw over the camera this frame.
    static const std::vector<VideoPlayer*>& overlayPlayers();

    static void Reflect(TypeBuilder<VideoPlayer>& t);

private:
    std::string ResolvePath() const;
    void ShowPending();
    void DecodePending();
    AudioSource* SoundOut();
    void StartSound();

    std::unique_ptr<VideoDecoder> decoder_;
    std::shared_ptr<Texture> texture_;
    std::shared_ptr<AudioClip> soundTrack_;
    std::vector<uint8_t> pending_;
    double pendingTime_ = 0;
    bool hasPending_ = false;
    bool prepared_ = false;
    bool announcePrepared_ = false;
    bool playing_ = false;
    bool playWhenPrepared_ = false;
    double clock_ = 0;
    double length_ = 0;
    int64_t frame_ = 0;
    std::string openedPath_;
};

} // namespace engine

VORTELAK_ENUM(engine::VideoRenderMode, "CameraOverlay", "Texture")
