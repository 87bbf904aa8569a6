#include "platform/SdlWindow.h"

#include <SDL.h>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Screen.h"

namespace deepdrill::platform {

std::unique_ptr<SdlWindow> SdlWindow::Open(int widthPt, int heightPt, const std::string& title, std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (error) *error = std::string("cannot start the video system: ") + SDL_GetError();
    return nullptr;
  }
  // Touch arrives as touch only; the pointer logic below merges it with the mouse itself.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, widthPt,
                                        heightPt, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) {
    if (error) *error = std::string("cannot open the window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer == nullptr) {
    if (error) *error = std::string("cannot draw into the window: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  auto result = std::unique_ptr<SdlWindow>(new SdlWindow(window, renderer));
  result->RefreshPixelSize();
  return result;
}

SdlWindow::SdlWindow(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}

SdlWindow::~SdlWindow() {
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::RefreshPixelSize() {
  SDL_GetRendererOutputSize(renderer_, &pixelWidth_, &pixelHeight_);
  Screen::SetSize(pixelWidth_, pixelHeight_);
}

bool SdlWindow::PumpEvents() {
  int windowW = 1, windowH = 1;
  SDL_GetWindowSize(window_, &windowW, &windowH);
  // Mouse coordinates come in window points, top left; the game wants pixels, bottom left.
  auto fromWindow = [&](float x, float y) {
    const float sx = static_cast<float>(pixelWidth_) / static_cast<float>(windowW);
    const float sy = static_cast<float>(pixelHeight_) / static_cast<float>(windowH);
    return Vector2{x * sx, static_cast<float>(pixelHeight_) - y * sy};
  };
  auto fromTouch = [&](float nx, float ny) {
    return Vector2{nx * pixelWidth_, static_cast<float>(pixelHeight_) - ny * pixelHeight_};
  };
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_KEYDOWN:
        if ((e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) && e.key.repeat == 0) {
          Input::FeedBackKey();
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && !touchActive_) {
          pointerDown_ = true;
          Input::FeedPointer(true, fromWindow(e.button.x, e.button.y));
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && pointerDown_ && !touchActive_) {
          pointerDown_ = false;
          Input::FeedPointer(false, fromWindow(e.button.x, e.button.y));
        }
        break;
      case SDL_MOUSEMOTION:
        if (pointerDown_ && !touchActive_) Input::FeedPointer(true, fromWindow(e.motion.x, e.motion.y));
        break;
      case SDL_FINGERDOWN:
        // Only the first finger steers; later fingers are ignored until it lifts.
        if (!touchActive_ && !pointerDown_) {
          touchActive_ = true;
          Input::FeedPointer(true, fromTouch(e.tfinger.x, e.tfinger.y));
        }
        break;
      case SDL_FINGERMOTION:
        if (touchActive_) Input::FeedPointer(true, fromTouch(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERUP:
        if (touchActive_) {
          touchActive_ = false;
          Input::FeedPointer(false, fromTouch(e.tfinger.x, e.tfinger.y));
        }
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          RefreshPixelSize();
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
          if (auto* engine = Engine::CurrentOrNull(); engine && !engine->ApplicationPaused()) {
            engine->SetApplicationPaused(true);
          }
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED) {
          if (auto* engine = Engine::CurrentOrNull(); engine && engine->ApplicationPaused()) {
            engine->SetApplicationPaused(false);
          }
        }
        break;
      default:
        break;
    }
  }
  return open;
}

void SdlWindow::Present(Color background) {
  auto channel = [](float v) { return static_cast<Uint8>(Mathf::Clamp01(v) * 255.0f + 0.5f); };
  SDL_SetRenderDrawColor(renderer_, channel(background.r), channel(background.g), channel(background.b), 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
}

void SdlWindow::Minimize() { SDL_MinimizeWindow(window_); }

}  // namespace deepdrill::platform
