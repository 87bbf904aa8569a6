// The window's events as the game sees them: one pointer from mouse or first finger, the
// back key, the letterboxed portrait screen and the application pause. Runs on SDL's
// dummy video driver, so it needs no display.

#include "platform/SdlWindow.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/Input.h"
#include "platform/Screen.h"

namespace deepdrill::platform {
namespace {

// The expected rectangles follow from a width of three quarters of the height, rounded down, with
// half the spare width as the left bar. 1920x1080 gives 810 wide and (1920 - 810) / 2 = 555 at the
// left. Height is kept in full in each case, so bars appear only at the sides. At 901x1200 the
// spare pixel halves to 0, which puts the single bar on the right.
TEST(SdlWindowTest, PortraitPictureIsLetterboxedInWideDrawables) {
  struct Case {
    int width, height;
    PixelRect expected;
  };
  const Case cases[] = {
      {450, 800, {0, 0, 450, 800}},      // taller than 3:4: the whole window
      {900, 1200, {0, 0, 900, 1200}},    // exactly 3:4: no bars
      {901, 1200, {0, 0, 900, 1200}},    // one pixel over: a bar of one pixel, left-heavy
      {1000, 1000, {125, 0, 750, 1000}},
      {1920, 1080, {555, 0, 810, 1080}},
      {2560, 1, {1279, 0, 1, 1}},        // never a zero-width picture
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SdlWindow::LetterboxViewport(c.width, c.height), c.expected) << c.width << "x" << c.height;
  }
}

// The drawable's y runs down from the top, so the mapping needs its height: x becomes x - 555 and
// y becomes 1080 - y. A point on a bar is not clamped, so the game can see a position outside its
// screen, here x = -555.
TEST(SdlWindowTest, DrawablePointsMapIntoThePictureWithYUp) {
  const PixelRect viewport{555, 0, 810, 1080};
  EXPECT_EQ(SdlWindow::DrawableToScreen({555, 1080}, 1080, viewport), (Vector2{0, 0})) << "bottom left of the picture";
  EXPECT_EQ(SdlWindow::DrawableToScreen({1365, 0}, 1080, viewport), (Vector2{810, 1080})) << "top right";
  EXPECT_EQ(SdlWindow::DrawableToScreen({0, 540}, 1080, viewport), (Vector2{-555, 540})) << "on the left bar";
}

// A real window on the dummy driver, pumped by the engine's input step.
class SdlWindowEventsTest : public test::EngineFixture {
 protected:
  // Appends each pause change to a vector owned by the test. The pointer is used unchecked, so it
  // has to be set before the first pause reaches the component.
  struct PauseLog : Component {
    std::vector<bool>* calls = nullptr;
    void OnApplicationPause(bool paused) override { calls->push_back(paused); }
  };

  void SetUp() override {
    // SDL reads this variable when it starts video, so it is set before the window opens. The last
    // argument, 0, keeps a driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    std::string error;
    window_ = SdlWindow::Open(450, 800, "test", &error);
    ASSERT_NE(window_, nullptr) << error;
    // From here each frame pumps the window, so a test pushes events first, runs a frame, and then
    // reads Input. The result is kept so that a test can see a quit request.
    GetEngine().SetInputHook([this] { open_ = window_->PumpEvents(); });
  }
  // The hook goes first because it dereferences window_; a frame run after the reset would
  // otherwise pump a null window. The engine is torn down last.
  void TearDown() override {
    GetEngine().SetInputHook(nullptr);
    window_.reset();
    EngineFixture::TearDown();
  }

  // SDL copies the event into its queue, so the caller may change and push the same struct again.
  // A return of 1 means queued; 0 means an event filter dropped it and a negative value is an
  // error. A failed ASSERT leaves only this helper, not the test that called it.
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  // SDL_Event is a union and motion and button events lay out their fields differently, so each
  // kind is filled through its own member. Coordinates are in the window, y down. Passing
  // SDL_TOUCH_MOUSEID as which marks the event as one SDL made from a touch.
  static void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.which = which;
      e.motion.x = x;
      e.motion.y = y;
      e.motion.state = SDL_BUTTON_LMASK;
    } else {
      e.button.which = which;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    Push(e);
  }
  // Finger coordinates are fractions of the window, not pixels: in the 450x800 window (0.5, 0.25)
  // is 225 across and 200 down, which the game reads as (225, 600).
  static void Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    Push(e);
  }
  // Inside the fixture and its tests this name hides the enum platform::Key, which is why the
  // tests spell the enum out or use an alias. The modifier field stays zero, so a chord such as
  // Alt+Enter needs an event built by hand.
  static void Key(SDL_Keycode key, Uint8 repeat = 0, Uint32 type = SDL_KEYDOWN) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    Push(e);
  }
  static void KeyUp(SDL_Keycode key) { Key(key, 0, SDL_KEYUP); }
  static void Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    Push(e);
  }

  std::unique_ptr<SdlWindow> window_;
  // The last answer of PumpEvents; it turns false once a quit event has been pumped.
  bool open_ = true;
};

TEST_F(SdlWindowEventsTest, MouseDrivesThePointerAndTouchCopiesOfItAreIgnored) {
  EXPECT_EQ(Screen::Width(), 450);
  EXPECT_EQ(Screen::Height(), 800);
  Mouse(SDL_MOUSEBUTTONDOWN, 45, 80);
  RunFrames(1);
  EXPECT_TRUE(Input::PointerDown());
  EXPECT_EQ(Input::PointerPosition(), (Vector2{45, 720})) << "window y runs down, the game's up";

  // What a touch screen sends again as a mouse: neither a release nor a move.
  Mouse(SDL_MOUSEBUTTONUP, 10, 10, SDL_TOUCH_MOUSEID);
  // Had this copy been taken, the pointer would have jumped to (10, 790).
  Mouse(SDL_MOUSEMOTION, 10, 10, SDL_TOUCH_MOUSEID);
  RunFrames(1);
  EXPECT_TRUE(Input::PointerHeld());
  EXPECT_EQ(Input::PointerPosition(), (Vector2{45, 720}));

  // Move and release arrive in one frame; both must show after it, the position being that of the
  // release: y = 800 - 400.
  Mouse(SDL_MOUSEMOTION, 100, 400);
  Mouse(SDL_MOUSEBUTTONUP, 100, 400);
  RunFrames(1);
  EXPECT_TRUE(Input::PointerUp());
  EXPECT_EQ(Input::PointerPosition(), (Vector2{100, 400}));
}

TEST_F(SdlWindowEventsTest, OnlyTheFirstFingerDrivesThePointerUntilItLifts) {
  Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
  // The second finger lands in the same frame as the first. If the latest one won, the position
  // would be (405, 80) instead of (225, 600).
  Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);
  RunFrames(1);
  EXPECT_TRUE(Input::PointerDown());
  EXPECT_EQ(Input::PointerPosition(), (Vector2{225, 600}));

  Finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f);
  Finger(SDL_FINGERUP, 8, 0.1f, 0.1f);
  Mouse(SDL_MOUSEBUTTONDOWN, 1, 1);  // a mouse meanwhile is ignored too
  RunFrames(1);
  EXPECT_TRUE(Input::PointerHeld()) << "a second finger lifting does not release the first";
  EXPECT_EQ(Input::PointerPosition(), (Vector2{225, 600}));

  Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f);
  Finger(SDL_FINGERUP, 7, 0.5f, 0.5f);
  RunFrames(1);
  EXPECT_TRUE(Input::PointerUp());
  EXPECT_EQ(Input::PointerPosition(), (Vector2{225, 400}));

  // Once lifted, the next finger takes over.
  Finger(SDL_FINGERDOWN, 8, 0.0f, 1.0f);
  // Finger 8 lifted earlier while it was being ignored, and its new touch must still count. The
  // fractions (0, 1) are the window's bottom left, so the game's origin.
  RunFrames(1);
  EXPECT_TRUE(Input::PointerDown());
  EXPECT_EQ(Input::PointerPosition(), (Vector2{0, 0}));
}

TEST_F(SdlWindowEventsTest, EscapeAndThePhonesBackKeyAreTheBackKey) {
  struct Case {
    SDL_Keycode key;
    Uint8 repeat;
    bool back;
  };
  // The order matters: the repeated Escape comes right after a frame with a back press, so it also
  // shows that BackKeyDown lasts one frame.
  const Case cases[] = {
      {SDLK_ESCAPE, 0, true}, {SDLK_AC_BACK, 0, true}, {SDLK_ESCAPE, 1, false}, {SDLK_RETURN, 0, false}};
  for (const Case& c : cases) {
    Key(c.key, c.repeat);
    RunFrames(1);
    EXPECT_EQ(Input::BackKeyDown(), c.back) << SDL_GetKeyName(c.key) << " repeat " << int(c.repeat);
  }
}

TEST_F(SdlWindowEventsTest, TheGamesKeysAreHeldUntilLetGoOrTheWindowLosesTheFocus) {
  using K = platform::Key;
  struct Case {
    SDL_Keycode code;
    platform::Key key;
  };
  const Case cases[] = {{SDLK_LEFT, K::Left},     {SDLK_RIGHT, K::Right}, {SDLK_UP, K::Up},
                        {SDLK_DOWN, K::Down},     {SDLK_a, K::A},         {SDLK_d, K::D},
                        {SDLK_RETURN, K::Enter},  {SDLK_KP_ENTER, K::Enter}, {SDLK_SPACE, K::Space},
                        {SDLK_TAB, K::Tab},       {SDLK_F11, K::F11},     {SDLK_ESCAPE, K::Escape}};
  // Each key goes through press, repeat and release before the next one starts. Both Enter keys
  // map to K::Enter, so the second could not register as a fresh press if the first were still
  // held.
  for (const Case& c : cases) {
    Key(c.code);
    RunFrames(1);
    EXPECT_TRUE(Input::KeyDown(c.key) && Input::KeyHeld(c.key)) << SDL_GetKeyName(c.code);
    Key(c.code, 1);  // the key's repeat while held
    RunFrames(1);
    EXPECT_FALSE(Input::KeyDown(c.key)) << SDL_GetKeyName(c.code) << " repeated";
    EXPECT_TRUE(Input::KeyHeld(c.key)) << SDL_GetKeyName(c.code);
    KeyUp(c.code);
    RunFrames(1);
    EXPECT_TRUE(Input::KeyUp(c.key) && !Input::KeyHeld(c.key)) << SDL_GetKeyName(c.code);
  }
  Key(SDLK_q);
  RunFrames(1);
  EXPECT_FALSE(Input::AnyKeyOrButtonDown()) << "a key the game does not read";

  // No release is ever pushed for this key; only the focus loss can end the hold.
  Key(SDLK_RIGHT);
  RunFrames(1);
  Window(SDL_WINDOWEVENT_FOCUS_LOST);  // the key's release goes to another window
  RunFrames(1);
  EXPECT_FALSE(Input::KeyHeld(K::Right)) << "a key held into another window is let go";
}

// A controller made by SDL itself, plugged in and out as a real one is.
class VirtualController {
 public:
  VirtualController() {
    // The device is given as many axes and buttons as SDL's controller enums have, so their values
    // can serve directly as axis and button numbers. A negative index means the attach failed;
    // joystick_ then stays null and Plugged() reports it.
    index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                       SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index_ >= 0) joystick_ = SDL_JoystickOpen(index_);
  }
  ~VirtualController() { Unplug(); }
  // A copy would close the same joystick handle a second time.
  VirtualController(const VirtualController&) = delete;
  VirtualController& operator=(const VirtualController&) = delete;

  bool Plugged() const { return joystick_ != nullptr; }
  // SDL applies a value set on a virtual joystick only at its next update, so a frame has to run
  // between this call and reading Input. The same holds for Axis.
  void Button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
  }
  void Axis(SDL_GameControllerAxis axis, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick_, axis, value); }
  // Detaching takes a device index, and indices shift as controllers come and go, so the one from
  // the constructor may be stale. The instance id stays with the device; it is read while the
  // handle is open and then matched against the current list. A second call does nothing, so the
  // destructor may follow an explicit unplug.
  void Unplug() {
    if (joystick_ == nullptr) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
  }

 private:
  int index_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

TEST_F(SdlWindowEventsTest, ControllersComeAndGoAtAnyTimeAndWhatTheyHeldLetsGoWithThem) {
  using platform::PadAxis;
  using platform::PadButton;
  // The dummy driver's window never has the focus a player's window has, and SDL keeps
  // controller events from windows without it.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // Virtual joysticks can be attached only once this subsystem runs. SDL counts the starts, and
  // the matching quit at the end comes after both controllers are gone.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  {
    VirtualController first;
    ASSERT_TRUE(first.Plugged()) << SDL_GetError();
    RunFrames(2);
    EXPECT_TRUE(Input::PadConnected());

    first.Button(SDL_CONTROLLER_BUTTON_A, true);
    RunFrames(2);
    EXPECT_TRUE(Input::PadButtonHeld(PadButton::A));
    first.Button(SDL_CONTROLLER_BUTTON_A, false);
    first.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    first.Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    // SDL's stick y grows downwards and the game's upwards, so the sign flips: -32768 must read as
    // exactly 1, just as 32767 does on the x axis.
    first.Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed away from the player: up
    RunFrames(2);
    EXPECT_FALSE(Input::PadButtonHeld(PadButton::A));
    EXPECT_TRUE(Input::PadButtonHeld(PadButton::DpadLeft));
    EXPECT_FLOAT_EQ(Input::PadAxisRaw(PadAxis::LeftX), 1.0f);
    EXPECT_FLOAT_EQ(Input::PadAxisRaw(PadAxis::LeftY), 1.0f);

    {
      VirtualController second;
      ASSERT_TRUE(second.Plugged());
      RunFrames(1);  // the window takes it up
      second.Button(SDL_CONTROLLER_BUTTON_B, true);
      RunFrames(2);
      EXPECT_TRUE(Input::PadButtonHeld(PadButton::B));
    }  // the second one goes with B held
    // Input merges the pads, so the window has to keep track of who holds what: clearing
    // everything here would lose the first pad's D-pad and stick, and clearing nothing would leave
    // B stuck.
    RunFrames(2);
    EXPECT_TRUE(Input::PadConnected()) << "the first is still there";
    EXPECT_FALSE(Input::PadButtonHeld(PadButton::B)) << "what the second held went with it";
    EXPECT_TRUE(Input::PadButtonHeld(PadButton::DpadLeft)) << "what the first holds stays";
    EXPECT_FLOAT_EQ(Input::PadAxisRaw(PadAxis::LeftX), 1.0f);

    // Away from the window the releases do not come: what was held lets go at once.
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    RunFrames(1);
    EXPECT_FALSE(Input::PadButtonHeld(PadButton::DpadLeft));
    EXPECT_FLOAT_EQ(Input::PadAxisRaw(PadAxis::LeftX), 0.0f);
    // Losing the focus clears what is held but does not disconnect the pad.
    EXPECT_TRUE(Input::PadConnected());
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    // A value different from the last one, since SDL sends no axis event for an unchanged value.
    // -16384 is half of the negative range.
    first.Axis(SDL_CONTROLLER_AXIS_LEFTX, -16384);
    RunFrames(2);
    EXPECT_NEAR(Input::PadAxisRaw(PadAxis::LeftX), -0.5f, 1e-3f);
  }  // the first goes, its stick pushed over
  // The pad left with its stick at about -0.5 and no event brought it back to the centre, so the
  // zero below has to come from the removal.
  RunFrames(2);
  EXPECT_FALSE(Input::PadConnected());
  EXPECT_FALSE(Input::PadButtonHeld(PadButton::DpadLeft));
  EXPECT_FLOAT_EQ(Input::PadAxisRaw(PadAxis::LeftX), 0.0f);
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, nullptr);
}

// Both events fall in one frame and add up. The flipped one has its signs turned, so (0, 2) plus
// (-1, -1) gives (-1, 1).
TEST_F(SdlWindowEventsTest, TheWheelTurnsAsThePlayerSeesIt) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = 2;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  Push(e);
  e.wheel.y = 1;
  e.wheel.x = 1;
  e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  Push(e);
  RunFrames(1);
  EXPECT_EQ(Input::WheelDelta(), (Vector2{-1.0f, 1.0f}));
}

TEST(SdlWindowPlacementTest, AWindowOpensWhereItWasOnlyWithItsTitleBarOnADisplay) {
  // The second display covers x 1920 to 3200 and y 200 to 1224, which leaves a gap above it beside
  // the first.
  const PixelRect displays[] = {{0, 0, 1920, 1080}, {1920, 200, 1280, 1024}};
  struct Case {
    int x, y;
    bool shown;
  };
  const Case cases[] = {
      {100, 100, true},     // on the first
      {2100, 300, true},    // on the second
      {-300, 100, false},   // its top's middle left of every display
      {1700, 100, false},   // the middle of its top in the gap above the second display
      {100, -500, false},   // above
      {100, 1075, false},   // below the first, its top edge all but out of sight
      {2800, 1100, true},   // low on the second
      {4000, 300, false},   // beyond the second, where a third display was
  };
  for (const Case& c : cases) {
    // The width keeps its default, and two cases lean on it: half of it must carry x = 1700 past
    // 1920, yet not bring x = -300 back to 0. Check those cases when the default changes.
    WindowPlacement placement;
    placement.hasPosition = true;
    placement.xPt = c.x;
    placement.yPt = c.y;
    EXPECT_EQ(SdlWindow::TitleOnAnyDisplay(placement, displays), c.shown) << c.x << ", " << c.y;
  }
}

TEST_F(SdlWindowEventsTest, F11AndAltEnterSwitchFullscreenAndTheWayBackIsTheWindowAsItWas) {
  SDL_Window* native = SDL_RenderGetWindow(window_->NativeRenderer());
  SDL_SetWindowPosition(native, 40, 30);
  // The frame lets the window take in the move before its placement is saved as the state to
  // return to.
  RunFrames(1);
  const WindowPlacement windowed = window_->Placement();
  EXPECT_FALSE(windowed.fullscreen);
  EXPECT_EQ(windowed.widthPt, 450);
  EXPECT_EQ(windowed.heightPt, 800);
  EXPECT_EQ(windowed.xPt, 40);
  EXPECT_EQ(windowed.yPt, 30);

  SDL_Rect display;
  ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
  const PixelRect fullPicture = SdlWindow::LetterboxViewport(display.w, display.h);
  struct Case {
    const char* what;
    std::function<void()> press;
  };
  const Case cases[] = {
      {"F11", [] { Key(SDLK_F11); }},
      {"Alt+Enter", [] {
         // Built by hand because Alt travels in the modifier field of the Enter event, which the
         // Key helper leaves at zero.
         SDL_Event e{};
         e.type = SDL_KEYDOWN;
         e.key.keysym.sym = SDLK_RETURN;
         e.key.keysym.mod = KMOD_LALT;
         Push(e);
       }},
  };
  // Each way of switching is pressed twice, into fullscreen and back out. Both keys are let go
  // after each press whichever was used, so that the next press is a new one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.press();
    RunFrames(1);
    EXPECT_TRUE(window_->IsFullscreen());
    EXPECT_EQ(Screen::Width(), fullPicture.width) << "the game's screen is the whole display's picture";
    EXPECT_EQ(Screen::Height(), fullPicture.height);
    // Matters for Alt+Enter: its Enter belongs to the switch and must not also reach the game as a
    // confirming key press.
    EXPECT_FALSE(Input::KeyDown(platform::Key::Enter)) << "the switch presses no button";
    EXPECT_TRUE(window_->Placement().fullscreen);
    EXPECT_EQ(window_->Placement().widthPt, 450) << "the window's own size is kept for the way back";
    KeyUp(SDLK_F11);
    KeyUp(SDLK_RETURN);
    c.press();
    RunFrames(1);
    EXPECT_FALSE(window_->IsFullscreen());
    EXPECT_EQ(Screen::Width(), 450);
    EXPECT_EQ(Screen::Height(), 800);
    EXPECT_EQ(window_->Placement(), windowed) << "the window as it was";
    KeyUp(SDLK_F11);
    KeyUp(SDLK_RETURN);
    // Pumps the releases just pushed, so the next case starts with no key held.
    RunFrames(1);
  }
}

TEST(SdlWindowPlacementTest, AStoredPlacementOpensThereFullscreenOrNotAndOffEveryDisplayCentred) {
  // This test has no fixture and may run by itself, so it picks the driver too. Each window lives
  // in its own block and is closed before the next one opens.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  std::string error;
  {
    WindowPlacement placement;
    placement.widthPt = 400;
    placement.heightPt = 600;
    placement.hasPosition = true;
    placement.xPt = 60;
    placement.yPt = 50;
    auto window = SdlWindow::Open(placement, "test", &error);
    ASSERT_NE(window, nullptr) << error;
    EXPECT_EQ(window->Placement(), placement);
  }
  {
    WindowPlacement lost;
    lost.widthPt = 400;
    lost.heightPt = 600;
    lost.hasPosition = true;
    lost.xPt = 50000;  // where a display stood once
    lost.yPt = 50;
    auto window = SdlWindow::Open(lost, "test", &error);
    ASSERT_NE(window, nullptr) << error;
    SDL_Rect display;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    EXPECT_EQ(window->Placement().xPt, display.x + (display.w - 400) / 2) << "centred on the first display";
    EXPECT_EQ(window->Placement().yPt, display.y + (display.h - 600) / 2);
  }
  {
    WindowPlacement full;
    full.widthPt = 400;
    full.heightPt = 600;
    full.fullscreen = true;
    auto window = SdlWindow::Open(full, "test", &error);
    ASSERT_NE(window, nullptr) << error;
    EXPECT_TRUE(window->IsFullscreen());
    // Holds only on a display taller than 600, since the picture takes the full height.
    EXPECT_GT(window->Viewport().height, 600) << "the game's screen fills the display";
    // No frame runs here, so the viewport must be up to date as soon as the call returns. At
    // 400x600 the window is narrower than 3:4, so its picture has no bars and equals the window.
    window->SetFullscreen(false);
    EXPECT_EQ(window->Viewport().width, 400) << "and the way back is the window it was to be";
    EXPECT_EQ(window->Viewport().height, 600);
  }
}

TEST_F(SdlWindowEventsTest, AWideWindowShowsThePictureBetweenBarsAndMapsThePointerIntoIt) {
  // The 3:4 picture in 1000x600 is 450 wide, with (1000 - 450) / 2 = 275 on each side. The press
  // at (285, 580) is then 10 into the picture and 20 above its bottom.
  SDL_SetWindowSize(SDL_RenderGetWindow(window_->NativeRenderer()), 1000, 600);
  RunFrames(1);
  EXPECT_EQ(window_->PixelWidth(), 1000);
  EXPECT_EQ(window_->Viewport(), (PixelRect{275, 0, 450, 600}));
  EXPECT_EQ(Screen::Width(), 450);
  EXPECT_EQ(Screen::Height(), 600);

  Mouse(SDL_MOUSEBUTTONDOWN, 285, 580);
  RunFrames(1);
  EXPECT_EQ(Input::PointerPosition(), (Vector2{10, 20}));
}

TEST_F(SdlWindowEventsTest, LeavingAndReturningPausesTheGameOnce) {
  std::vector<bool> calls;
  Make("listener")->AddComponent<PauseLog>()->calls = &calls;
  // Losing the focus and being minimised both mean away, so two events give a single pause; the
  // pair that follows gives a single resume. Going to the background then pauses again, this time
  // through an app event instead of a window one.
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  Window(SDL_WINDOWEVENT_MINIMIZED);
  RunFrames(1);
  EXPECT_TRUE(GetEngine().ApplicationPaused());
  Window(SDL_WINDOWEVENT_RESTORED);
  Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  RunFrames(1);
  SDL_Event background{};
  background.type = SDL_APP_DIDENTERBACKGROUND;
  Push(background);
  RunFrames(1);
  EXPECT_EQ(calls, (std::vector<bool>{true, false, true})) << "each change told once";

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  RunFrames(1);
  EXPECT_FALSE(open_);
}

}  // namespace
}  // namespace deepdrill::platform
