#pragma once
// Test helpers for the UI toolkit: a renderer that records what reaches it, and a fixture
// that builds canvases, rectangles, images and buttons and taps or drags the pointer
// through real engine frames. On the fixture's 720x1280 screen a canvas unit is a pixel
// and the canvas root sits at (360, 640).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/Math.h"
#include "platform/RectTransform.h"
#include "platform/Renderer.h"
#include "platform/Transform.h"

namespace deepdrill::test {

/// Keeps every draw call (with the clip in force at the time) and every clip change.
class CaptureRenderer final : public platform::Renderer {
 public:
  struct Draw {
    std::vector<platform::Vertex> vertices;
    std::vector<std::uint32_t> indices;
    platform::TextureId texture;
    platform::BlendMode mode;
    std::optional<platform::PixelRect> clip;
  };

  int WidthPx() const override { return 720; }
  int HeightPx() const override { return 1280; }
  void BeginFrame(platform::Color) override {
    draws.clear();
    clips.clear();
    clip_.reset();
  }
  void DrawTriangles(std::span<const platform::Vertex> vertices, std::span<const std::uint32_t> indices,
                     platform::TextureId texture, platform::BlendMode mode) override {
    draws.push_back({{vertices.begin(), vertices.end()}, {indices.begin(), indices.end()}, texture, mode, clip_});
  }
  void SetClip(std::optional<platform::PixelRect> clip) override {
    clip_ = clip;
    clips.push_back(clip);
  }
  void EndFrame() override {}
  platform::TextureId CreateTexture(const platform::PixelImage&) override { return 0; }
  void DestroyTexture(platform::TextureId) override {}
  platform::PixelImage ReadPixels() override { return {}; }

  /// Bounds of a draw's vertices in screen pixels.
  static platform::Rect Bounds(const Draw& draw) {
    float x0 = draw.vertices.at(0).positionPx.x, x1 = x0;
    float y0 = draw.vertices.at(0).positionPx.y, y1 = y0;
    for (const auto& v : draw.vertices) {
      x0 = std::min(x0, v.positionPx.x);
      x1 = std::max(x1, v.positionPx.x);
      y0 = std::min(y0, v.positionPx.y);
      y1 = std::max(y1, v.positionPx.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
  }
  /// The largest alpha among a draw's vertices.
  static float MaxAlpha(const Draw& draw) {
    float a = 0.0f;
    for (const auto& v : draw.vertices) a = std::max(a, v.color.a);
    return a;
  }

  std::vector<Draw> draws;
  std::vector<std::optional<platform::PixelRect>> clips;

 private:
  std::optional<platform::PixelRect> clip_;
};

/// An engine with helpers to build UI and move the pointer frame by frame.
class UiFixture : public EngineFixture {
 protected:
  static constexpr platform::Vector2 kCentrePx{360.0f, 640.0f};

  platform::GameObject* MakeCanvas(std::string name = "Canvas", int sortingOrder = 0) {
    platform::GameObject* go = Make(std::move(name));
    go->AddComponent<platform::Canvas>()->sortingOrder = sortingOrder;
    return go;
  }
  /// A rectangle of size (canvas units) whose centre sits at pos relative to the parent's pivot.
  platform::GameObject* MakeRect(std::string name, platform::GameObject* parent, platform::Vector2 pos,
                                 platform::Vector2 size) {
    platform::GameObject* go = Make(std::move(name), parent);
    auto* rect = go->AddComponent<platform::RectTransform>();
    rect->sizeDelta = size;
    go->GetTransform().SetLocalPosition({pos.x, pos.y, 0.0f});
    return go;
  }
  platform::Image* MakeImage(std::string name, platform::GameObject* parent, platform::Vector2 pos,
                             platform::Vector2 size) {
    return MakeRect(std::move(name), parent, pos, size)->AddComponent<platform::Image>();
  }
  /// A button with an image; each click adds one to clicks.
  platform::Button* MakeButton(std::string name, platform::GameObject* parent, platform::Vector2 pos,
                               platform::Vector2 size, int& clicks) {
    platform::Image* image = MakeImage(std::move(name), parent, pos, size);
    auto* button = image->GetGameObject().AddComponent<platform::Button>();
    button->onClick = [&clicks] { ++clicks; };
    return button;
  }
  static platform::Vector2 CentreOf(const platform::GameObject* go) {
    return go->GetComponent<platform::RectTransform>()->ScreenRect().Center();
  }

  void Press(platform::Vector2 px) {
    platform::Input::FeedPointer(true, px);
    RunFrames(1);
  }
  void MoveTo(platform::Vector2 px) {
    platform::Input::FeedPointer(true, px);
    RunFrames(1);
  }
  void Release(platform::Vector2 px) {
    platform::Input::FeedPointer(false, px);
    RunFrames(1);
  }
  void Tap(platform::Vector2 px) {
    Press(px);
    Release(px);
  }
  /// Presses at from, moves in equal steps to to over frames frames, releases there.
  void Drag(platform::Vector2 from, platform::Vector2 to, int frames) {
    Press(from);
    for (int i = 1; i <= frames; ++i) MoveTo(platform::Vector2::Lerp(from, to, static_cast<float>(i) / frames));
    Release(to);
  }
};

}  // namespace deepdrill::test
