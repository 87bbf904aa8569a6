#pragma once
// The desktop window: an SDL window with a hardware renderer, its events turned into the
// engine's pointer, keys, game controllers (plugged in and out at any time), wheel, screen
// size and application pause. F11 and Alt+Enter switch it between a window and borderless
// fullscreen; where the window stood and how large it was are kept for the way back. The game is portrait: a
// window wider than 3:4 shows the picture centred between black side bars, and the screen
// the game sees is that picture, not the whole window.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/Math.h"
#include "platform/Renderer.h"

struct SDL_Window;
struct SDL_Renderer;
struct _SDL_GameController;
struct SDL_Texture;

namespace deepdrill::platform {

/// Where a window stands on the desktop and whether it fills its display.
struct WindowPlacement {
  /// The window's size when not fullscreen, in points.
  int widthPt = 450;
  int heightPt = 800;
  /// Its top-left corner on the desktop, in points; without one it opens centred.
  bool hasPosition = false;
  int xPt = 0;
  int yPt = 0;
  /// Borderless over the whole display.
  bool fullscreen = false;

  bool operator==(const WindowPlacement&) const = default;
};

/// One resizable, HiDPI-aware window. Open at most one; it closes with the object.
class SdlWindow {
 public:
  /// Widest picture the game shows, width over height; wider windows get side bars.
  static constexpr int kMaxAspectWidth = 3;
  static constexpr int kMaxAspectHeight = 4;

  /// Opens a window of the given size in points; nullptr with *error set on failure.
  /// Sets Screen to the picture's size.
  static std::unique_ptr<SdlWindow> Open(int widthPt, int heightPt, const std::string& title, std::string* error);
  /// Opens a window where placement says, fullscreen when it says so; a position off every
  /// display opens centred.
  static std::unique_ptr<SdlWindow> Open(const WindowPlacement& placement, const std::string& title,
                                         std::string* error);
  /// True when a window at placement shows its title bar on one of the displays (desktop
  /// rectangles in points, y down): the middle of its top edge lies on one.
  static bool TitleOnAnyDisplay(const WindowPlacement& placement, std::span<const PixelRect> displays);
  /// Shows message in a window of its own with an OK button and waits until it is closed;
  /// for a game that cannot start. False when no window can be shown (no display).
  static bool ShowError(const std::string& title, const std::string& message);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  /// Feeds the events waiting since the last call to Input (pointer, back key), Screen
  /// (size) and the current engine (application pause); false once the player has closed
  /// the window.
  bool PumpEvents();
  /// Minimises the window (the game's "move to background").
  void Minimize();

  /// Fills the display without a border (true) or goes back to the window as it was.
  void SetFullscreen(bool fullscreen);
  void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
  bool IsFullscreen() const { return fullscreen_; }
  /// The window as it would open again: its last size and position as a window (also while
  /// fullscreen), and whether it is fullscreen.
  WindowPlacement Placement() const;
  /// Gives the window a new size in points, as the player's drag of its edge does (the
  /// screen follows at the next events).
  void Resize(int widthPt, int heightPt);
  /// A key as a keyboard sends it, for a script: F11 switches fullscreen as the real key
  /// does, and the key reaches Input.
  void FeedKey(Key key, bool down);
  /// For a window that only shows pictures made elsewhere (a replay playing at its own
  /// screen size): reads the events waiting and feeds none of them to the game; false once
  /// the viewer has closed the window or pressed Escape.
  bool PumpViewerEvents();
  /// Shows picture (rows top to bottom) as large as the window takes it, centred between
  /// black bars, and presents it.
  void ShowPicture(const PixelImage& picture);

  /// Drawable size in pixels (larger than the window's points on HiDPI screens).
  int PixelWidth() const { return pixelWidth_; }
  int PixelHeight() const { return pixelHeight_; }
  /// Where the game's picture lies in the drawable, pixels from the bottom left; its size
  /// is the Screen size.
  PixelRect Viewport() const { return viewport_; }
  /// The window's SDL renderer (owned by the window; it goes with it).
  SDL_Renderer* NativeRenderer() const { return renderer_; }

  /// The picture's place in a drawable of the given size: the whole of it up to 3:4, else
  /// the tallest 3:4 rectangle, centred.
  static PixelRect LetterboxViewport(int widthPx, int heightPx);
  /// A point given in drawable pixels from the top left as a screen pixel of the picture
  /// (origin at the viewport's bottom left, y up).
  static Vector2 DrawableToScreen(Vector2 fromTopLeftPx, int drawableHeightPx, PixelRect viewport);

 private:
  SdlWindow(SDL_Window* window, SDL_Renderer* renderer);
  // Reads the drawable size; a change moves the viewport and the Screen size.
  void RefreshPixelSize();
  Vector2 FromWindowPoint(float xPt, float yPt) const;
  Vector2 FromTouch(float xNormal, float yNormal) const;
  void SetPaused(bool paused);
  // The window moved or changed size as a window: remembered for the way back.
  void RememberWindowedPlacement();
  // A controller came (by device index) or went (by instance id).
  void OpenController(int deviceIndex);
  void CloseController(std::int32_t instanceId);
  void ControllerButton(std::int32_t instanceId, int sdlButton, bool down);
  void ControllerAxis(std::int32_t instanceId, int sdlAxis, std::int16_t value);
  void CloseAllControllers();
  // Lets go of what every controller holds (their releases do not come while away).
  void ReleaseControllers();

  struct Controller {
    _SDL_GameController* handle = nullptr;
    std::int32_t instanceId = -1;
    std::uint32_t heldButtons = 0;  // bit per PadButton
  };
  // The held bits of every controller but the one given, together.
  std::uint32_t HeldByOthers(std::int32_t instanceId) const;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  int pixelWidth_ = 0;
  int pixelHeight_ = 0;
  PixelRect viewport_;
  bool mouseDown_ = false;
  bool touchActive_ = false;
  std::int64_t touchFinger_ = 0;  // the finger that drives the pointer while touchActive_
  bool controllersStarted_ = false;
  std::vector<Controller> controllers_;
  std::int32_t stickOwner_ = -1;  // the controller whose stick moved last
  bool fullscreen_ = false;
  WindowPlacement windowed_;  // as a window, for the way back from fullscreen
  SDL_Texture* picture_ = nullptr;  // ShowPicture's texture, made at the picture's size
  int pictureWidth_ = 0;
  int pictureHeight_ = 0;
};

}  // namespace deepdrill::platform
