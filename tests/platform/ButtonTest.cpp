// Presses and clicks routed through real engine frames to buttons.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestScene.h"
#include "platform/Button.h"
#include "platform/CanvasGroup.h"
#include "platform/Engine.h"
#include "platform/Image.h"

namespace deepdrill::platform {
namespace {

// Sends presses in screen pixels through the UI fixture and checks which button takes them, when a
// release counts as a click and how the pressed tint comes and goes. A test builds a canvas,
// places rectangles around its centre, then calls Tap, or Press, MoveTo and Release one by one
// where the state in between matters. The click counters are locals handed to MakeButton, which
// raises them on a click. Tests that loop over cases destroy the canvas and run a frame before the
// next one, because the next canvas takes its presses at the same spot.
class ButtonTest : public test::UiFixture {};

TEST_F(ButtonTest, TheTopmostTargetTakesThePressAndNothingBeneathClicks) {
  struct Case {
    const char* name;
    bool topIsButton;
  };
  for (const Case& c : {Case{"button over button", true}, Case{"plain image over button", false}}) {
    GameObject* canvas = MakeCanvas();
    int beneathClicks = 0, topClicks = 0;
    Button* beneath = MakeButton("Beneath", canvas, {0, 0}, {200, 200}, beneathClicks);
    // Created later, so drawn on top; it covers the left half of the button beneath.
    Image* top = MakeImage("Top", canvas, {-50, 0}, {100, 200});
    // Without the Button the top object is a bare Image with no button above it either, and it
    // must still block the press instead of letting it through.
    if (c.topIsButton) top->GetGameObject().AddComponent<Button>()->onClick = [&] { ++topClicks; };

    // Top spans x from -100 to 0 about the centre and the button beneath -100 to 100, so a tap at
    // -50 meets both and one at +50 meets the lower one alone.
    Tap(kCentrePx + Vector2{-50, 0});
    EXPECT_EQ(beneathClicks, 0) << c.name;
    EXPECT_EQ(topClicks, c.topIsButton ? 1 : 0) << c.name;
    // The uncovered half still belongs to the button beneath.
    Tap(kCentrePx + Vector2{50, 0});
    EXPECT_EQ(beneathClicks, 1) << c.name;
    EXPECT_EQ(topClicks, c.topIsButton ? 1 : 0) << c.name;
    EXPECT_TRUE(beneath->interactable);
    Destroy(canvas);
    RunFrames(1);
  }
}

TEST_F(ButtonTest, AReleaseAwayFromThePressedButtonCancels) {
  GameObject* canvas = MakeCanvas();
  int aClicks = 0, bClicks = 0;
  Button* a = MakeButton("A", canvas, {-150, 0}, {200, 200}, aClicks);
  MakeButton("B", canvas, {150, 0}, {200, 200}, bClicks);
  // A spans x from -250 to -50 and B from 50 to 250, so these two points are their centres with a
  // clear gap between them.
  const Vector2 onA = kCentrePx + Vector2{-150, 0}, onB = kCentrePx + Vector2{150, 0};

  Press(onA);
  EXPECT_TRUE(a->IsPressed());
  MoveTo(onB);
  Release(onB);  // over another button: neither clicks
  EXPECT_EQ(aClicks, 0);
  EXPECT_EQ(bClicks, 0);
  EXPECT_FALSE(a->IsPressed());

  Press(onA);
  // Both buttons end 100 above the centre, so 400 is well clear of them.
  Release(kCentrePx + Vector2{0, 400});  // over nothing
  EXPECT_EQ(aClicks, 0);

  // Out and back again is still a click on the same button, and exactly one.
  Press(onA);
  // A reaches 100 above its centre, so 300 leaves it while the press is still held.
  MoveTo(onA + Vector2{0, 300});
  MoveTo(onA);
  Release(onA);
  // The extra frames give a second click, delivered late, the time to show up.
  RunFrames(3);
  EXPECT_EQ(aClicks, 1);
  EXPECT_EQ(bClicks, 0);
}

TEST_F(ButtonTest, ANonInteractableButtonSwallowsThePressWithoutClicking) {
  struct Case {
    const char* name;
    bool buttonOff;
    bool groupOff;
  };
  for (const Case& c : {Case{"button not interactable", true, false}, Case{"group not interactable", false, true}}) {
    GameObject* canvas = MakeCanvas();
    int beneathClicks = 0, topClicks = 0;
    MakeButton("Beneath", canvas, {0, 0}, {300, 300}, beneathClicks);
    GameObject* panel = MakeRect("Panel", canvas, {0, 0}, {300, 300});
    // The group sits on the parent panel, so the button's own flag stays true and the refusal has
    // to come from an ancestor.
    if (c.groupOff) panel->AddComponent<CanvasGroup>()->interactable = false;
    Button* top = MakeButton("Top", panel, {0, 0}, {200, 200}, topClicks);
    top->interactable = !c.buttonOff;
    // Read after the button is switched off and before the press, so the comparison shows the
    // effect of the press alone.
    const Color before = top->GetGameObject().GetComponent<Image>()->color;

    Press(kCentrePx);
    EXPECT_FALSE(top->IsPressed()) << c.name;
    EXPECT_EQ(top->GetGameObject().GetComponent<Image>()->color, before) << c.name << ": no pressed look";
    Release(kCentrePx);
    EXPECT_EQ(topClicks, 0) << c.name;
    // The panel was made after the lower button, so the switched-off button lies on top and must
    // keep the press from reaching it.
    EXPECT_EQ(beneathClicks, 0) << c.name;
    Destroy(canvas);
    RunFrames(1);
  }
}

TEST_F(ButtonTest, ButtonSwitchedOffDuringThePressDoesNotClick) {
  struct Case {
    const char* name;
    void (*midPress)(Button&);
  };
  const Case cases[] = {
      {"made not interactable", [](Button& b) { b.interactable = false; }},
      // Back before the release: the press went with it all the same.
      {"object hidden and shown again", [](Button& b) {
         b.GetGameObject().SetActive(false);
         b.GetGameObject().SetActive(true);
       }},
      {"button switched off and on again", [](Button& b) {
         b.SetEnabled(false);
         b.SetEnabled(true);
       }},
  };
  for (const Case& c : cases) {
    GameObject* canvas = MakeCanvas();
    int clicks = 0;
    Button* button = MakeButton("B", canvas, {0, 0}, {200, 200}, clicks);
    Image* image = button->GetGameObject().GetComponent<Image>();
    const Color original = image->color;
    Press(kCentrePx);
    // An assertion that ends the test, because zero clicks would prove nothing if the press had
    // not taken hold.
    ASSERT_TRUE(button->IsPressed()) << c.name;
    c.midPress(*button);
    RunFrames(1);
    Release(kCentrePx);
    EXPECT_EQ(clicks, 0) << c.name;
    EXPECT_EQ(image->color, original) << c.name << ": the pressed look is gone";
    Destroy(canvas);
    RunFrames(1);
  }
}

TEST_F(ButtonTest, PressedLookDarkensTheGraphicAndRestoresIt) {
  GameObject* canvas = MakeCanvas();
  int clicks = 0;
  Button* button = MakeButton("B", canvas, {0, 0}, {200, 200}, clicks);
  Image* image = button->GetGameObject().GetComponent<Image>();
  // The channels differ and alpha is below one, so a tint that replaced the colour, or touched
  // alpha, would be caught.
  const Color original{0.5f, 1.0f, 0.8f, 0.9f};
  image->color = original;

  Press(kCentrePx);
  const Color pressed = image->color;
  EXPECT_FLOAT_EQ(pressed.r, original.r * button->pressedTint.r);
  EXPECT_FLOAT_EQ(pressed.g, original.g * button->pressedTint.g);
  // The products above would also hold for a tint of one; this makes sure that the tint really
  // darkens.
  EXPECT_LT(pressed.g, original.g);
  EXPECT_FLOAT_EQ(pressed.a, original.a);
  // Released off the button, this press restores the colour without a click, which is why the
  // count below is 1 and not 2.
  Release(kCentrePx + Vector2{0, 500});
  EXPECT_EQ(image->color, original);

  // A colour the game sets while the button is held is the game's to keep.
  Press(kCentrePx);
  const Color chosen{0.1f, 0.2f, 0.3f, 1.0f};
  image->color = chosen;
  Release(kCentrePx);
  EXPECT_EQ(image->color, chosen);
  EXPECT_EQ(clicks, 1);

  // With the transition off the press leaves the colour alone, yet the click still counts.
  button->transition = false;
  Press(kCentrePx);
  EXPECT_EQ(image->color, chosen);
  Release(kCentrePx);
  EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, ClickCallsOnClickThenListenersAndSurvivesDestroyingItself) {
  GameObject* canvas = MakeCanvas();
  int clicks = 0;
  Button* button = MakeButton("B", canvas, {0, 0}, {200, 200}, clicks);
  std::vector<std::string> calls;
  button->onClick = [&] {
    calls.push_back("onClick");
    Destroy(canvas);  // a click that closes its own screen
  };
  button->AddListener([&] { calls.push_back("first"); });
  button->AddListener([&] { calls.push_back("second"); });

  Tap(kCentrePx);
  RunFrames(2);
  // The canvas was destroyed in the first call, so the two listeners show that the click runs to
  // its end after that.
  EXPECT_EQ(calls, (std::vector<std::string>{"onClick", "first", "second"}));
  Tap(kCentrePx);  // nothing left to press
  EXPECT_EQ(calls.size(), 3u);
}

TEST_F(ButtonTest, PressOnAChildGraphicGoesToTheNearestButtonAbove) {
  GameObject* canvas = MakeCanvas();
  int outerClicks = 0, innerClicks = 0;
  Button* outer = MakeButton("Outer", canvas, {0, 0}, {400, 400}, outerClicks);
  Button* inner = MakeButton("Inner", &outer->GetGameObject(), {0, 0}, {100, 100}, innerClicks);
  MakeImage("Label", &inner->GetGameObject(), {0, 0}, {50, 50});
  // The three rectangles share a centre, so the tap lands on the label, which has no button; the
  // search climbs to Inner and stops before Outer.
  Tap(kCentrePx);
  EXPECT_EQ(innerClicks, 1);
  EXPECT_EQ(outerClicks, 0);
  // Disabling the component differs from clearing interactable, which would make the button
  // swallow the press.
  inner->SetEnabled(false);  // a switched-off button hands its presses up
  Tap(kCentrePx);
  EXPECT_EQ(innerClicks, 1);
  EXPECT_EQ(outerClicks, 1);
}

}  // namespace
}  // namespace deepdrill::platform
