/*
 * Tests write the wanted device state into `input.next`, and ScriptedInput hands it over when
 * polled. UiFixture installs that source, makes an engine with a canvas and an event system, and
 * Frame() advances it by a sixtieth of a second. State set in `next` holds until changed, apart
 * from scroll.
 */
#pragma once
// A headless engine with a scripted pointer and keys, and helpers to build interface trees.
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/TextInput.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>
#include <memory>

namespace uitest {
using namespace engine;

struct ScriptedInput : InputSource {
    InputFrame next;
    void Poll(InputFrame& f) override {
        f.keys = next.keys;
        for (int i = 0; i < 3; ++i) f.mouse[i] = next.mouse[i];
        f.mousePosition = next.mousePosition;
        f.scroll = next.scroll;
        f.touches = next.touches;
        f.buttons = next.buttons;
        // Scroll is a one-time amount, so it is cleared once delivered; otherwise each later poll
        // would scroll again.
        next.scroll = 0;
    }
};

struct UiFixture : ::testing::Test {
    void SetUp() override {
        Log::SetEcho(false);
        Screen::SetSize(800, 600);
        engine = std::make_unique<Engine>();
        Input::SetSource(&input);
        canvasObject = engine->CreateObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
        canvasObject->AddComponent<RectTransform>();
        GameObject* es = engine->CreateObject("EventSystem");
        events = es->AddComponent<EventSystem>();
    }
    void TearDown() override {
        // Selection, input source and cursor lock are static and would carry into the next test.
        // They are reset while the engine still exists.
        EventSystem::SetSelected(nullptr);
        Input::SetSource(nullptr);
        Cursor::lockState = CursorLockMode::None;
        engine.reset();
    }
    /// A rectangle under `parent` (the canvas when null) at a pixel position with a size.
    RectTransform* Rect(const char* name, Vector2 anchoredPosition, Vector2 size,
                        GameObject* parent = nullptr) {
        // The arrow binds before the ampersand, so this passes the address of the chosen object's
        // transform.
        GameObject* go = engine->CreateObject(name, &(parent ? parent : canvasObject)->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchoredPosition = anchoredPosition;
        rt->sizeDelta = size;
        return rt;
    }
    Image* ImageAt(const char* name, Vector2 pos, Vector2 size, GameObject* parent = nullptr) {
        return Rect(name, pos, size, parent)->gameObject().AddComponent<Image>();
    }
    void Frame() { engine->Step(1.0 / 60); }
    void MouseAt(Vector2 p) { input.next.mousePosition = p; }
    // Press and release need a frame each: one poll sees only the latest state of `next`. The
    // pointer stays at `p` afterwards.
    void Click(Vector2 p) {
        MouseAt(p);
        input.next.mouse[0] = true;
        Frame();
        input.next.mouse[0] = false;
        Frame();
    }
    void Tap(const char* key) {
        input.next.keys.insert(key);
        Frame();
        input.next.keys.erase(key);
        Frame();
    }
    void PressButton(const char* name) {
        input.next.buttons.insert(name);
        Frame();
        input.next.buttons.erase(name);
        Frame();
    }

    // Declared before the engine, so it is destroyed after it. The raw pointers below are borrowed
    // from the engine and dangle once TearDown resets it.
    ScriptedInput input;
    std::unique_ptr<Engine> engine;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;
};

} // namespace uitest
