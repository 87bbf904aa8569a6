// Index
//   [SECTION] Keys           the system's keys and buttons as the game's
//   [SECTION] Window         opening, placement, fullscreen and the mapping of points
//   [SECTION] Controllers    plugged in and out, their buttons and sticks
//   [SECTION] Events         the system's events turned into input each frame
//   [SECTION] Picture        a finished picture shown in the window

#include "platform/SdlWindow.h"

#include <SDL.h>

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Screen.h"

namespace deepdrill::platform {

namespace {

// [SECTION] Keys

// The game's name for a key, or Key::Count for one it does not read.
Key GameKey(SDL_Keycode code) {
  switch (code) {
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_a:
      return Key::A;
    case SDLK_d:
      return Key::D;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Enter;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_F11:
      return Key::F11;
    default:
      return Key::Count;
  }
}

// The game's name for a controller button, or PadButton::Count for one it does not read.
PadButton GameButton(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B:
      return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X:
      return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y:
      return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK:
      return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_START:
      return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return PadButton::DpadRight;
    default:
      return PadButton::Count;
  }
}

constexpr std::uint32_t ButtonBit(PadButton button) { return 1u << static_cast<unsigned>(button); }

// Lets go of every key: a key released while another window had the focus never tells us.
void ReleaseAllKeys() {
  for (int k = 0; k < static_cast<int>(Key::Count); ++k) Input::FeedKey(static_cast<Key>(k), false);
}

}  // namespace

// [SECTION] Window

bool SdlWindow::ShowError(const std::string& title, const std::string& message) {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) == 0;
}

std::unique_ptr<SdlWindow> SdlWindow::Open(int widthPt, int heightPt, const std::string& title, std::string* error) {
  WindowPlacement placement;
  placement.widthPt = widthPt;
  placement.heightPt = heightPt;
  return Open(placement, title, error);
}

bool SdlWindow::TitleOnAnyDisplay(const WindowPlacement& placement, std::span<const PixelRect> displays) {
  // A little below the top edge: the title bar the player grabs to move the window.
  constexpr int kIntoTitlePt = 8;
  const int x = placement.xPt + placement.widthPt / 2;
  const int y = placement.yPt + kIntoTitlePt;
  for (const PixelRect& d : displays) {
    if (x >= d.x && x < d.x + d.width && y >= d.y && y < d.y + d.height) return true;
  }
  return false;
}

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowPlacement& placement, const std::string& title,
                                           std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (error) *error = std::string("cannot start the video system: ") + SDL_GetError();
    return nullptr;
  }
  // Touch arrives as touch only; the pointer logic below merges it with the mouse itself.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // The phone's back key arrives as a key instead of closing the app.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // A position kept from a display that is gone (or a desktop laid out anew) would open
  // the window out of reach: it opens centred on the first display then.
  std::vector<PixelRect> displays;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(i, &bounds) == 0) displays.push_back({bounds.x, bounds.y, bounds.w, bounds.h});
  }
  const bool positioned = placement.hasPosition && TitleOnAnyDisplay(placement, displays);
  int display = 0;
  for (int i = 0; positioned && i < static_cast<int>(displays.size()); ++i) {
    const PixelRect one[] = {displays[static_cast<std::size_t>(i)]};
    if (TitleOnAnyDisplay(placement, one)) display = i;
  }
  const int widthPt = std::max(placement.widthPt, 1);
  const int heightPt = std::max(placement.heightPt, 1);
  const int x = positioned ? placement.xPt : static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
  const int y = positioned ? placement.yPt : static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
  SDL_Window* window = SDL_CreateWindow(title.c_str(), x, y, widthPt, heightPt,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) {
    if (error) *error = std::string("cannot open the window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (renderer == nullptr) {
    // Drawing on the processor gains nothing from queueing a frame's triangles, and the
    // queue would hold the largest frame's vertices (a megabyte) for good.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (renderer == nullptr) {
    if (error) *error = std::string("cannot draw into the window: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  auto result = std::unique_ptr<SdlWindow>(new SdlWindow(window, renderer));
  result->RememberWindowedPlacement();
  if (placement.fullscreen) result->SetFullscreen(true);
  result->RefreshPixelSize();
  // Without controller support the game is still played with the keys and the mouse. The
  // controllers already plugged in arrive as events of their own, as later ones do.
  result->controllersStarted_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  return result;
}

SdlWindow::SdlWindow(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}

SdlWindow::~SdlWindow() {
  if (picture_ != nullptr) SDL_DestroyTexture(picture_);
  CloseAllControllers();
  if (controllersStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

PixelRect SdlWindow::LetterboxViewport(int widthPx, int heightPx) {
  if (widthPx <= 0 || heightPx <= 0) return {0, 0, std::max(widthPx, 0), std::max(heightPx, 0)};
  // Integer cross-multiplication: exactly 3:4 keeps the whole window, no rounding bar.
  const std::int64_t widest = static_cast<std::int64_t>(heightPx) * kMaxAspectWidth / kMaxAspectHeight;
  // At 1600 by 900, widest is 900 * 3 / 4 = 675, so the picture is 675 wide at x (1600 - 675) / 2
  // = 462, and the odd pixel goes to the right bar. At 600 by 800, widest is 600 and the whole
  // window is kept.
  if (widthPx <= widest) return {0, 0, widthPx, heightPx};
  // At height 1 the division gives 0, so the width is raised to 1 to keep a visible picture.
  const int width = static_cast<int>(std::max<std::int64_t>(widest, 1));
  return {(widthPx - width) / 2, 0, width, heightPx};
}

// With a drawable 900 high and the viewport at x 462, y 0, the point (500, 100) becomes (38, 800).
// Nothing is clamped: a point on the left bar gets a negative x, one on the right bar an x past
// the picture's width.
Vector2 SdlWindow::DrawableToScreen(Vector2 fromTopLeftPx, int drawableHeightPx, PixelRect viewport) {
  return {fromTopLeftPx.x - static_cast<float>(viewport.x),
          static_cast<float>(drawableHeightPx) - fromTopLeftPx.y - static_cast<float>(viewport.y)};
}

void SdlWindow::RefreshPixelSize() {
  int width = 0;
  int height = 0;
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0) return;
  if (width == pixelWidth_ && height == pixelHeight_) return;
  pixelWidth_ = width;
  pixelHeight_ = height;
  viewport_ = LetterboxViewport(width, height);
  // A window opened before its engine hands the engine its size through the configuration.
  if (Engine::CurrentOrNull() != nullptr) Screen::SetSize(viewport_.width, viewport_.height);
}

Vector2 SdlWindow::FromWindowPoint(float xPt, float yPt) const {
  // Mouse coordinates come in window points; on HiDPI screens a point is several pixels.
  int windowW = 1;
  int windowH = 1;
  SDL_GetWindowSize(window_, &windowW, &windowH);
  // The scale is taken per axis from the current window size: 1600 pixels over 800 points gives 2,
  // so x 250 becomes pixel 500. The floor of 1 prevents a division by zero.
  const float sx = static_cast<float>(pixelWidth_) / static_cast<float>(std::max(windowW, 1));
  const float sy = static_cast<float>(pixelHeight_) / static_cast<float>(std::max(windowH, 1));
  return DrawableToScreen({xPt * sx, yPt * sy}, pixelHeight_, viewport_);
}

// SDL gives finger positions as fractions of the window, 0 to 1, so the drawable size alone scales
// them and points play no part.
Vector2 SdlWindow::FromTouch(float xNormal, float yNormal) const {
  return DrawableToScreen({xNormal * static_cast<float>(pixelWidth_), yNormal * static_cast<float>(pixelHeight_)},
                          pixelHeight_, viewport_);
}

void SdlWindow::SetPaused(bool paused) {
  // Focus loss and minimising can both arrive for one action; comparing first passes only real
  // changes on to the engine.
  if (auto* engine = Engine::CurrentOrNull(); engine && engine->ApplicationPaused() != paused) {
    engine->SetApplicationPaused(paused);
  }
}

void SdlWindow::RememberWindowedPlacement() {
  // Fullscreen or down in the task bar, the window's own size and place are not these.
  if (fullscreen_ || (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_FULLSCREEN)) != 0) return;
  int w = 0;
  int h = 0;
  int x = 0;
  int y = 0;
  SDL_GetWindowSize(window_, &w, &h);
  SDL_GetWindowPosition(window_, &x, &y);
  if (w <= 0 || h <= 0) return;
  windowed_ = {w, h, true, x, y, false};
}

void SdlWindow::SetFullscreen(bool fullscreen) {
  if (fullscreen == fullscreen_) return;
  if (fullscreen) RememberWindowedPlacement();
  // A desktop that refuses leaves the window as it was.
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return;
  fullscreen_ = fullscreen;
  if (!fullscreen) {
    // Not every desktop gives the old size and place back by itself.
    SDL_SetWindowSize(window_, windowed_.widthPt, windowed_.heightPt);
    if (windowed_.hasPosition) SDL_SetWindowPosition(window_, windowed_.xPt, windowed_.yPt);
  }
  RefreshPixelSize();
}

WindowPlacement SdlWindow::Placement() const {
  WindowPlacement placement = windowed_;
  // As a window it is wherever it stands now: not every desktop tells of every move.
  if (!fullscreen_ && (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_FULLSCREEN)) == 0) {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w > 0 && h > 0) {
      placement = {w, h, true, 0, 0, false};
      SDL_GetWindowPosition(window_, &placement.xPt, &placement.yPt);
    }
  }
  placement.fullscreen = fullscreen_;
  return placement;
}

void SdlWindow::Resize(int widthPt, int heightPt) { SDL_SetWindowSize(window_, std::max(widthPt, 1), std::max(heightPt, 1)); }

void SdlWindow::FeedKey(Key key, bool down) {
  if (key == Key::F11 && down && !Input::KeyHeld(Key::F11)) ToggleFullscreen();
  Input::FeedKey(key, down);
}

// [SECTION] Controllers

void SdlWindow::OpenController(int deviceIndex) {
  if (!controllersStarted_ || !SDL_IsGameController(deviceIndex)) return;
  const std::int32_t id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  for (const Controller& c : controllers_) {
    if (c.instanceId == id) return;  // told twice (plugged in before the start)
  }
  SDL_GameController* handle = SDL_GameControllerOpen(deviceIndex);
  if (handle == nullptr) return;  // gone again already, or not ours to open
  controllers_.push_back({handle, SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(handle)), 0});
  Input::FeedPadAttached(true);
}

std::uint32_t SdlWindow::HeldByOthers(std::int32_t instanceId) const {
  std::uint32_t held = 0;
  for (const Controller& c : controllers_) {
    if (c.instanceId != instanceId) held |= c.heldButtons;
  }
  return held;
}

void SdlWindow::CloseController(std::int32_t instanceId) {
  for (auto it = controllers_.begin(); it != controllers_.end(); ++it) {
    if (it->instanceId != instanceId) continue;
    // What only this controller held lets go with it; the game sees an unplugged
    // controller as one whose buttons and stick were let go.
    const std::uint32_t alone = it->heldButtons & ~HeldByOthers(instanceId);
    for (int b = 0; b < static_cast<int>(PadButton::Count); ++b) {
      if ((alone & ButtonBit(static_cast<PadButton>(b))) != 0) Input::FeedPadButton(static_cast<PadButton>(b), false);
    }
    if (stickOwner_ == instanceId) {
      Input::FeedPadAxis(PadAxis::LeftX, 0.0f);
      Input::FeedPadAxis(PadAxis::LeftY, 0.0f);
      stickOwner_ = -1;
    }
    SDL_GameControllerClose(it->handle);
    controllers_.erase(it);
    Input::FeedPadAttached(false);
    return;
  }
}

void SdlWindow::CloseAllControllers() {
  while (!controllers_.empty()) CloseController(controllers_.back().instanceId);
}

void SdlWindow::ReleaseControllers() {
  for (Controller& c : controllers_) {
    for (int b = 0; b < static_cast<int>(PadButton::Count); ++b) {
      if ((c.heldButtons & ButtonBit(static_cast<PadButton>(b))) != 0) Input::FeedPadButton(static_cast<PadButton>(b), false);
    }
    c.heldButtons = 0;
  }
  if (stickOwner_ >= 0) {
    Input::FeedPadAxis(PadAxis::LeftX, 0.0f);
    Input::FeedPadAxis(PadAxis::LeftY, 0.0f);
    stickOwner_ = -1;
  }
}

void SdlWindow::ControllerButton(std::int32_t instanceId, int sdlButton, bool down) {
  const PadButton button = GameButton(sdlButton);
  if (button == PadButton::Count) return;
  for (Controller& c : controllers_) {
    if (c.instanceId != instanceId) continue;
    const bool others = (HeldByOthers(instanceId) & ButtonBit(button)) != 0;
    if (down) {
      c.heldButtons |= ButtonBit(button);
    } else {
      c.heldButtons &= ~ButtonBit(button);
    }
    // A button another controller still holds stays held.
    if (down || !others) Input::FeedPadButton(button, down);
    return;
  }
}

void SdlWindow::ControllerAxis(std::int32_t instanceId, int sdlAxis, std::int16_t value) {
  if (sdlAxis != SDL_CONTROLLER_AXIS_LEFTX && sdlAxis != SDL_CONTROLLER_AXIS_LEFTY) return;
  bool known = false;
  for (const Controller& c : controllers_) known = known || c.instanceId == instanceId;
  if (!known) return;
  stickOwner_ = instanceId;
  // SDL's axes run -32768..32767 with y down; the game's run -1..1 with y up.
  const float normal = std::clamp(static_cast<float>(value) / 32767.0f, -1.0f, 1.0f);
  if (sdlAxis == SDL_CONTROLLER_AXIS_LEFTX) {
    Input::FeedPadAxis(PadAxis::LeftX, normal);
  } else {
    Input::FeedPadAxis(PadAxis::LeftY, -normal);
  }
}

// [SECTION] Events

bool SdlWindow::PumpEvents() {
  RefreshPixelSize();
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        // A held key repeats; the game wants the press, not the typing.
        if (down && e.key.repeat != 0) break;
        if (e.key.keysym.sym == SDLK_AC_BACK) {
          if (down) Input::FeedBackKey();
          break;
        }
        const Key key = GameKey(e.key.keysym.sym);
        if (key == Key::Count) break;
        // Alt+Enter is the window's, not a press of the focused button.
        if (down && key == Key::Enter && (e.key.keysym.mod & KMOD_ALT) != 0) {
          ToggleFullscreen();
          break;
        }
        if (down && key == Key::F11) ToggleFullscreen();
        // A fresh press of a key still held means its release went missing (another window
        // had it): it counts as a press all the same.
        if (down) Input::FeedKey(key, false);
        Input::FeedKey(key, down);
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        OpenController(e.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        CloseController(e.cdevice.which);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        ControllerButton(e.cbutton.which, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
      case SDL_CONTROLLERAXISMOTION:
        ControllerAxis(e.caxis.which, e.caxis.axis, e.caxis.value);
        break;
      case SDL_MOUSEWHEEL: {
        // Some systems turn the wheel the other way round ("natural" scrolling); the game
        // wants the turn as the player sees it.
        const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        Input::FeedWheel({flip * static_cast<float>(e.wheel.x), flip * static_cast<float>(e.wheel.y)});
        break;
      }
      // A touch screen may still send its touches as mouse events too: those are dropped,
      // the touch events below already carry them.
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !touchActive_) {
          mouseDown_ = true;
          Input::FeedPointer(true, FromWindowPoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
          mouseDown_ = false;
          Input::FeedPointer(false, FromWindowPoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        }
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID && mouseDown_) {
          Input::FeedPointer(true, FromWindowPoint(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        }
        break;
      case SDL_FINGERDOWN:
        // Only the first finger steers; later fingers are ignored until it lifts.
        if (!touchActive_ && !mouseDown_) {
          touchActive_ = true;
          touchFinger_ = e.tfinger.fingerId;
          Input::FeedPointer(true, FromTouch(e.tfinger.x, e.tfinger.y));
        }
        break;
      case SDL_FINGERMOTION:
        if (touchActive_ && e.tfinger.fingerId == touchFinger_) {
          Input::FeedPointer(true, FromTouch(e.tfinger.x, e.tfinger.y));
        }
        break;
      case SDL_FINGERUP:
        if (touchActive_ && e.tfinger.fingerId == touchFinger_) {
          touchActive_ = false;
          Input::FeedPointer(false, FromTouch(e.tfinger.x, e.tfinger.y));
        }
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_DISPLAY_CHANGED:  // another monitor may have another density
            RefreshPixelSize();
            RememberWindowedPlacement();
            break;
          case SDL_WINDOWEVENT_MOVED:
            RememberWindowedPlacement();
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED:
            ReleaseAllKeys();
            ReleaseControllers();
            SetPaused(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_RESTORED:
            SetPaused(false);
            break;
          default:
            break;
        }
        break;
      // A phone sends these instead of window focus when the app leaves or returns.
      case SDL_APP_DIDENTERBACKGROUND:
        SetPaused(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        SetPaused(false);
        break;
      default:
        break;
    }
  }
  return open;
}

void SdlWindow::Minimize() { SDL_MinimizeWindow(window_); }

bool SdlWindow::PumpViewerEvents() {
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) open = false;
    if (e.type == SDL_KEYDOWN && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) open = false;
  }
  return open;
}

// [SECTION] Picture

void SdlWindow::ShowPicture(const PixelImage& picture) {
  if (picture.width <= 0 || picture.height <= 0) return;
  if (picture_ == nullptr || picture.width != pictureWidth_ || picture.height != pictureHeight_) {
    if (picture_ != nullptr) SDL_DestroyTexture(picture_);
    picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, picture.width,
                                 picture.height);
    pictureWidth_ = picture.width;
    pictureHeight_ = picture.height;
    if (picture_ == nullptr) return;
    SDL_SetTextureScaleMode(picture_, SDL_ScaleModeLinear);
  }
  SDL_UpdateTexture(picture_, nullptr, picture.rgba.data(), picture.width * 4);
  int width = 0;
  int height = 0;
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0) return;
  // The largest rectangle of the picture's shape that fits, centred.
  const double scale = std::min(static_cast<double>(width) / picture.width, static_cast<double>(height) / picture.height);
  const int shownWidth = std::max(1, static_cast<int>(picture.width * scale));
  const int shownHeight = std::max(1, static_cast<int>(picture.height * scale));
  const SDL_Rect shown{(width - shownWidth) / 2, (height - shownHeight) / 2, shownWidth, shownHeight};
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, picture_, nullptr, &shown);
  SDL_RenderPresent(renderer_);
}

}  // namespace deepdrill::platform
