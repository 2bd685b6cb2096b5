/*
 * Runs the rope game as a small state machine on two timers and two flags. Update first counts
 * jumpDelay down, then starts a swing, counts ropePosition down and judges the view's height once;
 * Succeed or Fail sets the next delay. The height lives in the camera script, which this code both
 * reads and writes. Enabling the object starts a new game.
 */
#include "src/characters/JumpRopeScript.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Input.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/render/Animator.h"
#include "engine/ui/Text.h"
#include "src/characters/PlaytimeScript.h"
#include "src/player/CameraScript.h"
#include "src/player/PlayerScript.h"

#include <string>

using namespace engine;

void JumpRopeScript::Reflect(TypeBuilder<JumpRopeScript>& t) {
    VORTELAK_REQUIRED_FIELDS(t, jumpCount, rope, cs, ps, playtime);
    VORTELAK_FIELDS(t, jumps, jumpDelay, ropePosition, ropeHit, jumpStarted);
}

void JumpRopeScript::OnEnable() {
    // ropePosition may be left over from a game switched off in mid-swing; with ropeHit set it
    // runs out without being judged, and the next swing sets it anew.
    ropeHit = true;
    jumpStarted = false;
    jumps = 0;
    jumpDelay = kFirstDelay;
    ShowCount();
    Ground();
    if (playtime && playtime->audioDevice && playtime->aud_ReadyGo)
        playtime->audioDevice->PlayOneShot(playtime->aud_ReadyGo);
}

void JumpRopeScript::Update() {
    const float dt = Time::delta();
    if (jumpDelay > 0) {
        jumpDelay -= dt;
    } else if (!jumpStarted) {
        jumpStarted = true;
        ropePosition = kSwingTime;
        if (rope) rope->SetTrigger(kSwingTrigger);
        ropeHit = false;
    }
    // Clicks count only while a swing is in flight. This runs before the judgement below, so a
    // click in the very frame the rope arrives still clears it, 4.5 being above 0.2.
    if (!ropeHit && Input::GetMouseButtonDown(0) && cs) cs->jumpHeight = kClickHeight;
    if (ropePosition > 0) {
        ropePosition -= dt;
    } else if (!ropeHit) {
        // The rope has arrived: only the view's height at this moment counts.
        ropeHit = true;
        if (cs && cs->jumpHeight > kClearHeight)
            Succeed();
        else
            Fail();
        // Lets the next swing start once the delay just set has run out.
        jumpStarted = false;
    }
}

void JumpRopeScript::Fail() {
    jumps = 0;
    ShowCount();
    jumpDelay = kMissDelay;
    // The camera's fall speed keeps growing while the view stands on the ground; without this
    // every miss would shorten the moment in which a click still clears the rope.
    Ground();
    if (playtime && playtime->audioDevice && playtime->aud_Oops)
        playtime->audioDevice->PlayOneShot(playtime->aud_Oops);
}

void JumpRopeScript::Succeed() {
    AudioSource* voice = playtime ? playtime->audioDevice.get() : nullptr;
    if (voice) {
        voice->Stop();
        const auto& numbers = playtime->aud_Numbers;
        // jumps is not yet raised here, so the first good jump takes element 0. The bounds check
        // lets a short list pass in silence.
        if (jumps >= 0 && jumps < static_cast<int>(numbers.size()) && numbers[static_cast<size_t>(jumps)])
            voice->PlayOneShot(numbers[static_cast<size_t>(jumps)]);
    }
    ++jumps;
    ShowCount();
    jumpDelay = kJumpDelay;
    // One good jump ends the game.
    if (jumps >= 1) {
        if (voice) {
            voice->Stop();
            if (playtime->aud_Congrats) voice->PlayOneShot(playtime->aud_Congrats);
        }
        if (ps) ps->DeactivateJumpRope();
    }
}

void JumpRopeScript::ShowCount() {
    if (jumpCount) jumpCount->text = std::to_string(jumps) + "/5";
}

void JumpRopeScript::Ground() {
    if (!cs) return;
    cs->jumpHeight = 0;
    cs->velocity = 0;
}

VORTELAK_COMPONENT(JumpRopeScript);
