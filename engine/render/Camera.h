#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

#include <vector>

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

/// A view into the scene. The world is left-handed (+Z forward); only the view matrix flips Z for GL.
class Camera : public Behaviour {
public:
    /// Vertical field of view in degrees.
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    /// Far drawing distance; at or below the near plane nothing is drawn (the catch closes it to 0).
    float farClipPlane = 1000;
    /// Layers drawn: bit n for layer n.
    int cullingMask = ~0;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    /// Cameras draw in rising depth; a later one draws over an earlier one.
    float depth = 0;

    static void Reflect(TypeBuilder<Camera>& t);

    /// The first enabled camera on an active object tagged "MainCamera", or null.
    static Camera* main();
    /// Every enabled camera on an active object, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();

    /// Width over height of the screen.
    float aspect() const;
    /// World to camera space in GL's convention (camera looks along -Z).
    Matrix4 viewMatrix() const;
    /// Camera space to clip space for the current screen aspect (GL depth range -1..1).
    Matrix4 projectionMatrix() const;
    Matrix4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }
    /// True when the far plane is beyond the near plane (something can be seen).
    bool hasDepthRange() const { return farClipPlane > nearClipPlane && nearClipPlane > 0; }

    /// A ray from the near plane through a pixel (origin bottom-left, Screen::width()/height()).
    Ray ScreenPointToRay(Vector2 pixel) const;
    Ray ScreenPointToRay(Vector3 pixel) const { return ScreenPointToRay(Vector2(pixel)); }
    /// Pixel position (origin bottom-left) and, in z, the distance in units in front of the camera
    /// (negative behind it).
    Vector3 WorldToScreenPoint(const Vector3& world) const;

    /// Tests whether a world box lies at least partly inside this camera's view.
    bool SeesBox(const Vector3& mn, const Vector3& mx) const;

protected:
    void EngineEnable() override;
    void EngineDisable(bool objectDeactivated) override;

public:
    ~Camera() override;
};

} // namespace engine

VORTELAK_ENUM(engine::CameraClearFlags, "Skybox", "SolidColor", "Depth", "Nothing")
