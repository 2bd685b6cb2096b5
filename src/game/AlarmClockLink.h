#pragma once
// A freshly set-down alarm clock as the inventory sees it; the world folder stands above this one.
// AlarmClockScript implements it.
#include "engine/core/Behaviour.h"

class TeacherLink;

class AlarmClockLink : public engine::Behaviour {
public:
    /// The teacher that hears the ring; null leaves the clock ringing for nobody.
    virtual void SetTeacher(TeacherLink* teacher) = 0;
};
