#pragma once
// The desktop window: an SDL window with a hardware renderer, its events turned into the
// engine's pointer, back key, screen size and application pause.

#include <memory>
#include <string>

#include "platform/Math.h"

struct SDL_Window;
struct SDL_Renderer;

namespace deepdrill::platform {

/// One resizable, HiDPI-aware window. Open at most one; it closes with the object.
class SdlWindow {
 public:
  /// Opens a window of the given size in points; nullptr with *error set on failure.
  static std::unique_ptr<SdlWindow> Open(int widthPt, int heightPt, const std::string& title, std::string* error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  /// Feeds this frame's events to Input, Screen and the application pause; false once the
  /// player has closed the window.
  bool PumpEvents();
  /// Shows the frame: for now the picture is the camera's background colour.
  void Present(Color background);
  /// Minimises the window (the game's "move to background").
  void Minimize();
  /// Drawable size in pixels (larger than the window's points on HiDPI screens).
  int PixelWidth() const { return pixelWidth_; }
  int PixelHeight() const { return pixelHeight_; }

 private:
  SdlWindow(SDL_Window* window, SDL_Renderer* renderer);
  void RefreshPixelSize();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  int pixelWidth_ = 0;
  int pixelHeight_ = 0;
  bool pointerDown_ = false;
  bool touchActive_ = false;
};

}  // namespace deepdrill::platform
