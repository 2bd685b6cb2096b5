#pragma once
// A screen-space canvas: the root of an interface tree drawn over the 3D view.
#include "engine/core/Component.h"
#include "engine/core/ReflectFwd.h"

#include <vector>

namespace engine {

class Canvas : public Component {
public:
    /// Higher orders draw later (on top) and are hit first.
    int sortingOrder = 0;

    static void Reflect(TypeBuilder<Canvas>& t);

    /// Canvas units to pixels, from its CanvasScaler (1 without one).
    float scaleFactor() const;
    /// True when no canvas sits above this one.
    bool isRootCanvas() const;
    /// Canvases on active objects with the component enabled, in the order they were enabled.
    static const std::vector<Canvas*>& enabledCanvases();

    ~Canvas() override;
    void OnEnable() override;
    void OnDisable() override;
};

/// How a canvas's units map to pixels.
enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class CanvasScaler : public Component {
public:
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    /// Units to pixels in constant pixel size mode.
    float scaleFactor = 1.0f;
    /// The screen size the layout was made for (scale-with-screen-size mode).
    Vector2 referenceResolution{800, 600};
    /// 0 matches the width, 1 the height, between blends them (logarithmically).
    float matchWidthOrHeight = 0.0f;

    static void Reflect(TypeBuilder<CanvasScaler>& t);

    /// Units to pixels for a screen of `screen` pixels.
    float ComputeScaleFactor(Vector2 screen) const;
};

/// Fades and switches pointer input for everything below it.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    static void Reflect(TypeBuilder<CanvasGroup>& t);
};

/// Clips everything below it to its rectangle (drawing and pointer hits).
class RectMask2D : public Component {
public:
    static void Reflect(TypeBuilder<RectMask2D>&) {}
};

} // namespace engine

VORTELAK_ENUM(engine::ScaleMode, "ConstantPixelSize", "ScaleWithScreenSize")
