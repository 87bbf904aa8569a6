// Working the UI with keys and a controller: the ring, moves by arrows, Tab, the d-pad and
// the stick, presses, the buttons on top (a popup's first), the main action, lists that
// scroll to the focus, pagers turned by keys, shoulders and the wheel.

#include "platform/FocusNavigator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiTestScene.h"
#include "platform/CanvasGroup.h"
#include "platform/Drawable.h"
#include "platform/Input.h"
#include "platform/Painter.h"
#include "platform/RectMask.h"
#include "platform/RenderSystem.h"
#include "platform/ScrollRect.h"
#include "platform/ScrollSnap.h"

namespace deepdrill::platform {
namespace {

// stem and a number; by appends, which GCC 12 does not mistake for an overlapping copy.
std::string Named(const char* stem, int number) {
  std::string name = stem;
  name += std::to_string(number);
  return name;
}

// The fixture's scene has the focus on Middle before a test feeds anything, but with the ring
// hidden. The first arrow key in a test therefore only shows the ring, and movement starts with
// the second, which is why several tests open with a key press that seems to do nothing.
class FocusNavigatorTest : public test::UiFixture {
 protected:
  // A screen of three buttons in a row (left, middle, right) and one above the middle;
  // the middle one is the main action.
  void SetUp() override {
    canvas_ = MakeCanvas();
    left_ = MakeButton("Left", canvas_, {-200, 0}, {120, 80}, leftClicks_);
    middle_ = MakeButton("Middle", canvas_, {0, 0}, {120, 80}, middleClicks_);
    right_ = MakeButton("Right", canvas_, {200, 0}, {120, 80}, rightClicks_);
    // Set 40 to the right of Middle's centre, so Top and Middle are not exactly in line but still
    // overlap sideways: Top spans -20 to 100, Middle -60 to 60. Down from Top has to choose Middle
    // over Right, whose centre is 160 away to the side.
    top_ = MakeButton("Top", canvas_, {40, 300}, {120, 80}, topClicks_);
    middle_->mainAction = true;
    RunFrames(1);
  }
  void KeyPress(Key key) {
    // Down and up are both fed before the one frame runs, so the press has to register although
    // the key is already released when the frame ends. No direction stays held, so no repeat can
    // follow from this helper.
    Input::FeedKey(key, true);
    Input::FeedKey(key, false);
    RunFrames(1);
  }
  void PadPress(PadButton button) {
    Input::FeedPadButton(button, true);
    Input::FeedPadButton(button, false);
    RunFrames(1);
  }
  static std::string FocusName() {
    // Having no focus is a valid state, so it gets a name of its own and a failing comparison
    // prints "none" instead of reading through a null pointer.
    const Button* focused = FocusNavigator::Focused();
    return focused != nullptr ? focused->GetGameObject().Name() : "none";
  }
  // A popup: a full-screen dim that takes every press, a panel, Ok (its main action) and Cancel.
  GameObject* OpenPopup() {
    GameObject* popup = MakeRect("Popup", canvas_, {0, 0}, {720, 1280});
    // The dim is as large as the canvas and takes raycasts, and that is what keeps the buttons
    // under the popup out of the candidates.
    popup->AddComponent<Image>()->raycastTarget = true;
    okButton_ = MakeButton("Ok", popup, {0, -100}, {300, 90}, okClicks_);
    MakeButton("Cancel", popup, {0, -220}, {300, 70}, cancelClicks_);
    okButton_->mainAction = true;
    RunFrames(1);
    return popup;
  }

  // Plain pointers into the scene, which do not keep their objects alive. FocusNavigatorListTest
  // destroys Top's object in its SetUp, so tests built on that fixture must not use top_.
  GameObject* canvas_ = nullptr;
  Button* left_ = nullptr;
  Button* middle_ = nullptr;
  Button* right_ = nullptr;
  Button* top_ = nullptr;
  Button* okButton_ = nullptr;
  int leftClicks_ = 0, middleClicks_ = 0, rightClicks_ = 0, topClicks_ = 0, okClicks_ = 0, cancelClicks_ = 0;
};

TEST_F(FocusNavigatorTest, TheFirstKeyShowsTheRingOnTheMainActionAndTheNextOnesMoveIt) {
  EXPECT_FALSE(FocusNavigator::RingShown()) << "no ring for a player on the pointer";
  KeyPress(Key::Right);
  EXPECT_TRUE(FocusNavigator::RingShown());
  EXPECT_EQ(FocusName(), "Middle") << "shown where the focus starts, not moved yet";
  struct Step {
    Key key;
    const char* focus;
  };
  // Each row starts where the row before left the focus, so the order matters. Tab goes Top, Left,
  // Middle, Right and then wraps: from Middle the first Tab gives Right and the second comes round
  // to Top.
  const Step steps[] = {{Key::Right, "Right"}, {Key::Right, "Right"},   // nothing further right
                        {Key::Left, "Middle"}, {Key::Left, "Left"},     {Key::Up, "Top"},
                        {Key::Down, "Middle"},                          // straight below comes first
                        {Key::Tab, "Right"},                            // reading order: top, then the row
                        {Key::Tab, "Top"},     {Key::Tab, "Left"},      {Key::Tab, "Middle"}};
  for (const Step& step : steps) {
    KeyPress(step.key);
    EXPECT_EQ(FocusName(), step.focus);
  }
  EXPECT_EQ(leftClicks_ + middleClicks_ + rightClicks_ + topClicks_, 0) << "moving presses nothing";
}

// The focus is the engine's: a new one starts with none and the ring hidden.
TEST_F(FocusNavigatorTest, ANewEngineHasNoFocusAndNoRing) {
  // Focus and ring are first brought to values a new engine does not have, and asserted, so that
  // the checks after the restart cannot pass merely because nothing was ever set.
  KeyPress(Key::Right);
  ASSERT_TRUE(FocusNavigator::RingShown());
  ASSERT_EQ(FocusName(), "Middle");
  RestartEngine();
  EXPECT_FALSE(FocusNavigator::RingShown());
  EXPECT_EQ(FocusNavigator::Focused(), nullptr);
}

TEST_F(FocusNavigatorTest, EnterSpaceAndAPressTheFocusAndThePointerHidesTheRing) {
  KeyPress(Key::Enter);  // with the ring hidden it still presses what the focus is on
  EXPECT_EQ(middleClicks_, 1);
  EXPECT_TRUE(FocusNavigator::RingShown());
  // Enter has already shown the ring, so this Left moves at once, from Middle to Left.
  KeyPress(Key::Left);
  KeyPress(Key::Space);
  EXPECT_EQ(leftClicks_, 1);
  Input::FeedPadAttached(true);
  // The pad carries on from the focus the keys left: d-pad right goes from Left back to Middle, so
  // A brings Middle's count to 2.
  PadPress(PadButton::DpadRight);
  PadPress(PadButton::A);
  EXPECT_EQ(middleClicks_, 2);

  Tap(CentreOf(&right_->GetGameObject()));
  EXPECT_EQ(rightClicks_, 1);
  EXPECT_FALSE(FocusNavigator::RingShown()) << "a press of the pointer hides the ring";
  EXPECT_EQ(FocusName(), "Middle") << "the focus stays where it was for the next key";
  KeyPress(Key::Up);
  EXPECT_TRUE(FocusNavigator::RingShown());
  EXPECT_EQ(FocusName(), "Middle") << "the key that brings the ring back does not move it";
}

TEST_F(FocusNavigatorTest, APopupsButtonsComeFirstAndClosingItGivesTheFocusBack) {
  // The first Left shows the ring on Middle, the second moves to Left. The focus is thus away from
  // the main action before the popup opens.
  KeyPress(Key::Left);
  KeyPress(Key::Left);
  ASSERT_EQ(FocusName(), "Left");
  // No key is fed here: the frame inside OpenPopup is enough to move the focus, because Left is
  // covered and no longer a candidate.
  GameObject* popup = OpenPopup();
  EXPECT_EQ(FocusName(), "Ok") << "the popup's main action takes the focus";
  std::vector<std::string> names;
  for (const Button* b : FocusNavigator::Candidates()) names.push_back(b->GetGameObject().Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Ok", "Cancel"})) << "nothing under the popup";
  KeyPress(Key::Up);
  EXPECT_EQ(FocusName(), "Ok") << "no way out of the popup";
  KeyPress(Key::Down);
  KeyPress(Key::Enter);
  EXPECT_EQ(cancelClicks_, 1);
  EXPECT_EQ(leftClicks_, 0);

  Destroy(popup);
  RunFrames(2);
  // The focus does not return to Left, where it was before the popup. With the popup's buttons
  // gone it is chosen afresh, and the main action wins.
  EXPECT_EQ(FocusName(), "Middle") << "back on the screen's main action";
}

// Four extra buttons each fail for one reason: faded out by a group, not focusable, not
// interactable, or outside the canvas. The exact list at the end also fixes the reading order, top
// row first and then left to right.
TEST_F(FocusNavigatorTest, OnlyButtonsThePlayerCanSeeAndPressTakeTheFocus) {
  int clicks = 0;
  Button* hiddenByGroup = MakeButton("Faded", canvas_, {-200, -300}, {100, 80}, clicks);
  hiddenByGroup->GetGameObject().AddComponent<CanvasGroup>()->alpha = 0.0f;
  Button* notFocusable = MakeButton("NotFocusable", canvas_, {0, -300}, {100, 80}, clicks);
  notFocusable->focusable = false;
  Button* off = MakeButton("Off", canvas_, {200, -300}, {100, 80}, clicks);
  off->interactable = false;
  // Spans 850 to 950 from the centre, while the canvas ends at 360.
  Button* offScreen = MakeButton("OffScreen", canvas_, {900, 0}, {100, 80}, clicks);
  (void)offScreen;
  RunFrames(1);
  std::vector<std::string> names;
  for (const Button* b : FocusNavigator::Candidates()) names.push_back(b->GetGameObject().Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Top", "Left", "Middle", "Right"}));
}

TEST_F(FocusNavigatorTest, AFrameGivesTheRingItsPlaceAndThePressItsProbe) {
  // A catcher over the whole screen whose hint below the row says what a press does.
  int caught = 0;
  Button* catcher = MakeButton("Catcher", canvas_, {0, 0}, {720, 1280}, caught);
  // Behind the other buttons, so that the row and Top are not covered by the catcher and stay
  // candidates.
  catcher->GetGameObject().GetTransform().SetAsFirstSibling();
  GameObject* hint = MakeRect("Hint", canvas_, {0, -400}, {300, 60});
  // The catcher's own centre is at (0, 0), the same as Middle's, so its own rectangle gives no
  // direction between the two and its centre is covered by Middle. The hint at -400 is clear of
  // the row.
  catcher->focusFrame = hint->GetComponent<RectTransform>();
  catcher->mainAction = true;
  // Leaves the catcher as the only main action; the check for Top further down also relies on
  // Middle not being one.
  middle_->mainAction = false;
  RunFrames(1);
  KeyPress(Key::Down);
  EXPECT_EQ(FocusName(), "Catcher");
  const Rect frame = FocusNavigator::FrameOf(*catcher);
  EXPECT_EQ(frame, hint->GetComponent<RectTransform>()->ScreenRect());
  KeyPress(Key::Up);
  EXPECT_EQ(FocusName(), "Middle") << "moves measure from the frame";
  KeyPress(Key::Down);
  KeyPress(Key::Enter);
  EXPECT_EQ(caught, 1);

  hint->SetActive(false);  // a hint hidden for now: no ring around nothing
  RunFrames(1);
  EXPECT_EQ(FocusName(), "Top") << "for want of a main action, the first in reading order";
  hint->SetActive(true);
  RunFrames(1);
  EXPECT_EQ(FocusName(), "Catcher") << "the main action takes it back as it shows";
  // This move to Middle is the player's own choice. The earlier fall back to Top was not, which is
  // why the catcher could take the focus again then but not after this.
  KeyPress(Key::Up);
  hint->SetActive(false);
  RunFrames(1);
  hint->SetActive(true);
  RunFrames(1);
  EXPECT_EQ(FocusName(), "Middle") << "once the player chose, the focus stays";
}

TEST_F(FocusNavigatorTest, AHeldDirectionRepeatsAndTheStickStepsOncePerPush) {
  // A column of eight buttons below the row.
  std::vector<Button*> column;
  int clicks = 0;
  // Centres run from -100 down to -520 in steps of 60, so with a height of 40 there is a gap of 20
  // between neighbours and the whole column is on the canvas.
  for (int i = 0; i < 8; ++i) column.push_back(MakeButton(Named("C", i), canvas_, {0, -100.0f - 60.0f * i}, {100, 40}, clicks));
  RunFrames(1);
  KeyPress(Key::Down);  // the ring shows on Middle
  // Fed without a release, so the key stays held through the runs below.
  Input::FeedKey(Key::Down, true);
  RunFrames(1);
  EXPECT_EQ(FocusName(), "C0");
  RunSeconds(FocusNavigator::kRepeatDelaySec - 0.05);
  EXPECT_EQ(FocusName(), "C0") << "no repeat before the delay";
  // The first 0.05 completes the delay and gives C1, two intervals give C2 and C3, and the last
  // 0.03 is slack so the third step is surely reached.
  RunSeconds(0.05 + FocusNavigator::kRepeatEverySec * 2 + 0.03);
  EXPECT_EQ(FocusName(), "C3") << "then one step every repeat interval";
  Input::FeedKey(Key::Down, false);
  RunSeconds(1.0);
  EXPECT_EQ(FocusName(), "C3");

  Input::FeedPadAttached(true);
  Input::FeedPadAxis(PadAxis::LeftY, -0.9f);
  RunFrames(3);
  EXPECT_EQ(FocusName(), "C4") << "one step for one push";
  // A weaker push in the same direction must count neither as a release nor as a new push. Only
  // the return to 0 below ends the push.
  Input::FeedPadAxis(PadAxis::LeftY, -0.6f);  // eased off, not let go
  RunFrames(3);
  EXPECT_EQ(FocusName(), "C4");
  Input::FeedPadAxis(PadAxis::LeftY, 0.0f);
  RunFrames(1);
  Input::FeedPadAxis(PadAxis::LeftY, 0.9f);
  RunFrames(1);
  EXPECT_EQ(FocusName(), "C3") << "pushed up, one step up";
}

TEST_F(FocusNavigatorTest, TheRingIsDrawnOverEverythingAroundTheFocus) {
  test::CaptureRenderer renderer;
  RenderSystem::DrawFrame(renderer);
  // Count of draws with the ring hidden. The final check compares against it after two more
  // frames, so it relies on the renderer holding the draws of the latest frame only.
  const std::size_t withoutRing = renderer.draws.size();
  KeyPress(Key::Down);
  RenderSystem::DrawFrame(renderer);
  ASSERT_GT(renderer.draws.size(), withoutRing) << "the ring draws";
  // The ring goes around the middle button with room to spare, and comes last.
  const Rect ring = test::CaptureRenderer::Bounds(renderer.draws.back());
  const Rect button = middle_->GetGameObject().GetComponent<RectTransform>()->ScreenRect();
  EXPECT_LT(ring.x, button.x);
  EXPECT_GT(ring.XMax(), button.XMax());
  EXPECT_LT(ring.y, button.y);
  EXPECT_GT(ring.YMax(), button.YMax());
  // Less than 60 wider in all, so under 30 a side if the ring is centred.
  EXPECT_LT(ring.width, button.width + 60.0f) << "close around it";
  Tap(CentreOf(&left_->GetGameObject()));
  RenderSystem::DrawFrame(renderer);
  EXPECT_EQ(renderer.draws.size(), withoutRing) << "hidden after the pointer";
}

class FocusNavigatorListTest : public FocusNavigatorTest {
 protected:
  // A 400 x 300 view (pixels 490..790 up) over a column of ten 100-high buttons.
  void SetUp() override {
    FocusNavigatorTest::SetUp();
    Destroy(&top_->GetGameObject());
    Image* view = MakeImage("View", canvas_, {0, 0}, {400, 300});
    view->GetGameObject().AddComponent<RectMask>();
    list_ = view->GetGameObject().AddComponent<ScrollRect>();
    // Without inertia the list does not coast on, so its position can be compared with exact
    // numbers right after a frame.
    list_->inertia = false;
    GameObject* content = MakeRect("Content", &view->GetGameObject(), {0, 150}, {400, 1000});
    auto* contentRect = content->GetComponent<RectTransform>();
    // With the pivot on the top edge, the content's top sits at 150, the top of the 300-high view,
    // and the items are placed downwards from it: Item0 is centred 50 below, Item9 950 below.
    contentRect->pivot = {0.5f, 1.0f};
    list_->content = contentRect;
    for (int i = 0; i < 10; ++i) {
      Button* item = MakeButton(Named("Item", i), content, {0, -50.0f - 100.0f * i}, {380, 90}, clicks_);
      // Middle is still marked as a main action too, but the list covers it, so Item0 gets the
      // focus.
      item->mainAction = i == 0;
      items_.push_back(item);
    }
    RunFrames(2);
  }
  // Screen y grows upwards, so this value rises as the list scrolls towards its end.
  float ContentTopPx() const { return list_->content->ScreenRect().YMax(); }

  ScrollRect* list_ = nullptr;
  std::vector<Button*> items_;
  int clicks_ = 0;
};

TEST_F(FocusNavigatorListTest, MovingTheFocusDownAListScrollsItIntoViewAndTheWheelScrollsIt) {
  KeyPress(Key::Down);
  ASSERT_EQ(FocusName(), "Item0") << "the list's main action; the row behind it is covered";
  const float startTop = ContentTopPx();
  // Items 1 and 2 already fit in the view (Item2 ends 295 below the top), so the list starts to
  // move at Item3: by 95, then 195, then 295 in all.
  for (int i = 1; i <= 5; ++i) {
    KeyPress(Key::Down);
    ASSERT_EQ(FocusName(), Named("Item", i));
    const Rect item = FocusNavigator::FrameOf(*items_[i]);
    EXPECT_GE(item.y, 490.0f - 0.5f) << "item " << i << " is in view";
    EXPECT_LE(item.YMax(), 790.0f + 0.5f) << "item " << i;
  }
  // Item 5's bottom lies 595 below the content's top: just at the view's bottom now.
  EXPECT_NEAR(ContentTopPx(), startTop + 295.0f, 0.5f) << "scrolled the least that shows each";
  // Four presses reach Item9 and the other six push against the end. Showing Item9 needs a scroll
  // of only 695, as its bottom is at 995; the last 5 come from pressing on, up to 1000 - 300 =
  // 700.
  for (int i = 0; i < 10; ++i) KeyPress(Key::Down);
  EXPECT_EQ(FocusName(), "Item9");
  // Down at the last item moves the list on to its very end.
  EXPECT_NEAR(ContentTopPx(), startTop + 700.0f, 0.5f) << "no further than the list's end";

  Input::FeedWheel({0.0f, 2.0f});  // away from the player: back up
  RunFrames(1);
  EXPECT_NEAR(ContentTopPx(), startTop + 700.0f - 2.0f * FocusNavigator::kWheelStepUnits, 0.5f);
  // Far more steps than the list has left to scroll, so the result shows the stop at the start.
  Input::FeedWheel({0.0f, 50.0f});
  RunFrames(1);
  EXPECT_NEAR(ContentTopPx(), startTop, 0.5f) << "no further than the list's start";
}

// Built on the plain UI fixture, without the row of buttons. The pages are images, so Buy is the
// only button made here and left and right have no other button to move to.
class FocusNavigatorPagerTest : public test::UiFixture {
 protected:
  // Five pages in a 720 x 600 view, and the shop's action below them.
  void SetUp() override {
    GameObject* canvas = MakeCanvas();
    Image* view = MakeImage("Pager", canvas, {0, 0}, {720, 600});
    view->GetGameObject().AddComponent<RectMask>();
    snap_ = view->GetGameObject().AddComponent<ScrollSnap>();
    GameObject* content = MakeRect("Pages", &view->GetGameObject(), {0, 0}, {720, 600});
    for (int i = 0; i < 5; ++i) MakeImage(Named("Page", i), content, {0, 0}, {720, 600});
    snap_->content = content->GetComponent<RectTransform>();
    MakeButton("Buy", canvas, {0, -450}, {300, 100}, buys_)->mainAction = true;
    RunFrames(1);
    // Starts on the middle of pages 0 to 4, so there is room to turn both ways.
    snap_->GoToScreen(2);
  }

  ScrollSnap* snap_ = nullptr;
  int buys_ = 0;
};

TEST_F(FocusNavigatorPagerTest, LeftRightTheShouldersAndTheWheelTurnThePagerOnTop) {
  // Unlike KeyPress, these helpers run no frame; the loop below runs exactly one after each step,
  // whatever the input was.
  const auto key = [](Key k) {
    Input::FeedKey(k, true);
    Input::FeedKey(k, false);
  };
  const auto button = [](PadButton b) {
    Input::FeedPadButton(b, true);
    Input::FeedPadButton(b, false);
  };
  struct Step {
    const char* what;
    std::function<void()> feed;
    int page;
  };
  // The page is carried from row to row, starting at 2, so rows cannot be reordered alone. The
  // first Right turns the page at once, whereas among buttons the first key only shows the ring.
  const Step steps[] = {
      {"right, with the ring still hidden", [&] { key(Key::Right); }, 3},
      {"right again", [&] { key(Key::Right); }, 4},
      {"past the last", [&] { key(Key::Right); }, 4},
      {"the left shoulder", [&] { button(PadButton::LeftShoulder); }, 3},
      {"the right shoulder", [&] { button(PadButton::RightShoulder); }, 4},
      {"the wheel away", [] { Input::FeedWheel({0.0f, 1.0f}); }, 3},
      {"the wheel to the left", [] { Input::FeedWheel({-1.0f, 0.0f}); }, 2},
      {"left", [&] { key(Key::Left); }, 1},
      {"the d-pad left", [&] { button(PadButton::DpadLeft); }, 0},
  };
  Input::FeedPadAttached(true);
  for (const Step& step : steps) {
    step.feed();
    RunFrames(1);
    // Checks the page the pager is heading for, so the test need not wait for the view to get
    // there.
    EXPECT_EQ(snap_->TargetPage(), step.page) << step.what;
  }
  // Stops the test here if there is no focus, as the next line reads through the pointer.
  ASSERT_NE(FocusNavigator::Focused(), nullptr);
  EXPECT_EQ(FocusNavigator::Focused()->GetGameObject().Name(), "Buy") << "the focus stays on the action";
  EXPECT_EQ(buys_, 0);
}

}  // namespace
}  // namespace deepdrill::platform
