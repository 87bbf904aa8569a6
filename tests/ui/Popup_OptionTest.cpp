// The options popup: it opens on the stored options, each switch stores and reports its
// option, the language toggles between the two, and closing pops its own handler.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PopupFixture.h"
#include "audio/SoundManager.h"
#include "game/Setting.h"
#include "platform/Application.h"
#include "platform/AudioClip.h"
#include "platform/AudioSource.h"
#include "platform/AudioSystem.h"
#include "platform/Localization.h"
#include "platform/services/AnalyticsService.h"
#include "services/StoredKeys.h"
#include "services/Vibration.h"
#include "platform/Engine.h"
#include "replay/BestRunFolder.h"
#include "replay/ReplayWatch.h"
#include "ui/Popup_Option.h"

namespace deepdrill {
namespace {

// These tests drive the options popup through its public calls and check the effects on its
// element pairs, the settings store, the analytics events, the back-key stack, the sound manager
// and the replay player. The fixture builds a popup whose start-up work runs only with the next
// frame, so a test prepares store, handlers or folder first, makes the popup, runs a frame and
// then reads the results. One table of the three on/off options feeds both the start-up test and
// the switch test. Recorded events and vibration requests build up between steps, so tests that
// compare exact lists or counts clear them first.
class PopupOptionTest : public test::PopupFixture {
 protected:
  // Builds the element tree by hand and wires the fields after adding the component; callers run a
  // frame before they expect start-up results. The group sits at y 120 on purpose, away from where
  // the popup puts it, so a start that fails to move it is noticed.
  Popup_Option* MakeOptionPopup() {
    platform::GameObject* root = Make("Popup_Option");
    auto* popup = root->AddComponent<Popup_Option>();
    platform::GameObject* group = Make("OtherBtns", root);
    group->GetTransform().SetLocalPosition({0.0f, 120.0f, 0.0f});
    popup->Tf_OtherBtns = group;
    popup->Go_OnSoundBtn = Make("OnSound", group);
    popup->Go_OffSoundBtn = Make("OffSound", group);
    popup->Go_OnVibrateBtn = Make("OnVibrate", group);
    popup->Go_OffVibrateBtn = Make("OffVibrate", group);
    popup->Go_OnAlertBtn = Make("OnAlert", group);
    popup->Go_OffAlertBtn = Make("OffAlert", group);
    popup->Text_Version = MakeLabel("Version", root);
    popup->Go_WatchBestRunBtn = Make("WatchBestRun", root);
    return popup;
  }

  // The option a pair shows: on, off, or "broken" when both or neither element show.
  static std::string PairState(const platform::Ref<platform::GameObject>& on,
                               const platform::Ref<platform::GameObject>& off) {
    // Equal states mean both or neither element shows. Testing this first keeps a half-updated
    // pair from passing as "on" or "off".
    if (on->ActiveSelf() == off->ActiveSelf()) return "broken";
    return on->ActiveSelf() ? "on" : "off";
  }
};

// Pointers to members let one loop read the elements and call the switch of whichever popup is at
// hand, since the table outlives each popup.
struct OptionPair {
  const char* name;
  std::string_view key;
  platform::Ref<platform::GameObject> Popup_Option::*onBtn;
  platform::Ref<platform::GameObject> Popup_Option::*offBtn;
  void (Popup_Option::*set)(bool);
  const char* eventOn;
  const char* eventOff;
};

// The order matters: Case::stored in the next test is indexed in step with this table, so a new or
// moved row needs the same change there.
const OptionPair kPairs[] = {
    {"sound", StoredKeys::kSoundState, &Popup_Option::Go_OnSoundBtn, &Popup_Option::Go_OffSoundBtn,
     &Popup_Option::SetSound, "Option_SoundOn", "Option_SoundOff"},
    {"vibration", StoredKeys::kVibrateState, &Popup_Option::Go_OnVibrateBtn, &Popup_Option::Go_OffVibrateBtn,
     &Popup_Option::SetVibration, "Option_VibrateOn", "Option_VibrateOff"},
    {"low-HP alert", StoredKeys::kLowHPAlert, &Popup_Option::Go_OnAlertBtn, &Popup_Option::Go_OffAlertBtn,
     &Popup_Option::SetLowHPAlert, "Option_LowHPAlertOn", "Option_LowHPAlertOff"},
};

TEST_F(PopupOptionTest, OpensOnTheStoredStateOfEachOption) {
  // Stored ints per option (sound, vibration, alert); absent (-1 here: not written) is on,
  // and any value above 0 counts as on.
  struct Case {
    int stored[3];
  };
  // The first three rows turn on one option each, which exposes two options reading each other's
  // key. {5, 1, 1} covers a value above 1, and {-1, -1, 0} two absent keys beside a stored off.
  const Case kCases[] = {{{1, 0, 0}}, {{0, 1, 0}}, {{0, 0, 1}}, {{0, 0, 0}}, {{5, 1, 1}}, {{-1, -1, 0}}};
  for (const Case& c : kCases) {
    for (int i = 0; i < 3; ++i) {
      if (c.stored[i] >= 0) {
        Store().SetInt(kPairs[i].key, c.stored[i]);
      } else {
        // The store keeps the values of the previous case, here 5 and 1, so without the delete the
        // absent case would read those and pass without testing the default.
        Store().DeleteKey(kPairs[i].key);
      }
    }
    Popup_Option* popup = MakeOptionPopup();
    RunFrames(1);
    for (int i = 0; i < 3; ++i) {
      // Both 5 and -1 (absent) differ from 0 and expect on; only a stored 0 expects off.
      const bool expectOn = c.stored[i] != 0;
      EXPECT_EQ(PairState(popup->*kPairs[i].onBtn, popup->*kPairs[i].offBtn), expectOn ? "on" : "off")
          << kPairs[i].name << " stored " << c.stored[i];
    }
    popup->Exit();
    RunFrames(1);
  }
}

TEST_F(PopupOptionTest, StartPlacesTheButtonsShowsTheVersionReportsAndPushesExit) {
  BackButtonManager* back = CreateBackManager();
  auto* screen = Make("Screen")->AddComponent<test::BackTarget>();
  back->Add(screen, "Close");
  platform::AnalyticsService::ClearRecentEvents();

  Popup_Option* popup = MakeOptionPopup();
  RunFrames(1);
  const platform::Vector3 pos = popup->Tf_OtherBtns->GetTransform().LocalPosition();
  EXPECT_FLOAT_EQ(pos.x, 0.0f);
  // Start has moved the group from the 120 set by the fixture to -30.
  EXPECT_FLOAT_EQ(pos.y, -30.0f);
  EXPECT_EQ(popup->Text_Version->GetText(), std::string("v").append(platform::Application::Version()));
  EXPECT_EQ(EventNames(), std::vector<std::string>{"Option_Enter"});
  EXPECT_EQ(StackMethods(*back), (std::vector<std::string>{"Close", "Exit"}));
  // Key 0 is the screen's handler, pushed first, so the popup's is at key 1.
  ASSERT_EQ(back->DIC_BACKBTN.at(1).script.Get(), popup);

  platform::Ref<platform::GameObject> popupObject = &popup->GetGameObject();
  popup->Exit();
  popup->Exit();  // a second close before the object goes must not pop the screen's handler
  EXPECT_FALSE(popupObject);
  EXPECT_EQ(StackMethods(*back), std::vector<std::string>{"Close"});
}

TEST_F(PopupOptionTest, ClosedBeforeItStartedItLeavesTheHandlersOfOthers) {
  BackButtonManager* back = CreateBackManager();
  auto* screen = Make("Screen")->AddComponent<test::BackTarget>();
  back->Add(screen, "Close");
  // No frame runs between making and closing, so the popup has not pushed "Exit" yet. If it popped
  // regardless, the screen's "Close" would go.
  MakeOptionPopup()->Exit();
  RunFrames(1);
  EXPECT_EQ(StackMethods(*back), std::vector<std::string>{"Close"});
}

TEST_F(PopupOptionTest, EachSwitchShowsStoresAndReportsItsOptionAndOnlyVibrationOnBuzzes) {
  Popup_Option* popup = MakeOptionPopup();
  RunFrames(1);
  for (const OptionPair& pair : kPairs) {
    // Off, on, off passes through both directions whatever state the popup opened in.
    for (bool on : {false, true, false}) {
      platform::AnalyticsService::ClearRecentEvents();
      Zembra::Vibration::ClearRecorded();
      (popup->*pair.set)(on);
      EXPECT_EQ(PairState(popup->*pair.onBtn, popup->*pair.offBtn), on ? "on" : "off") << pair.name << " " << on;
      // The fallback -5 is neither 0 nor 1, so a switch that stores nothing fails instead of
      // passing as off.
      EXPECT_EQ(Store().GetInt(pair.key, -5), on ? 1 : 0) << pair.name << " " << on;
      EXPECT_EQ(EventNames(), std::vector<std::string>{on ? pair.eventOn : pair.eventOff}) << pair.name << " " << on;
      const bool buzzes = on && pair.set == &Popup_Option::SetVibration;
      EXPECT_EQ(Zembra::Vibration::RequestCount(), buzzes ? 1 : 0) << pair.name << " " << on;
    }
  }
}

TEST_F(PopupOptionTest, TheSoundSwitchAppliesToTheMusicAtOnce) {
  platform::AudioSystem::Start(/*headless=*/true);
  auto* sound = Make("SoundManager")->AddComponent<SoundManager>();
  sound->CurrentBGM->SetClip(platform::AudioClip::FromFloat("music", 24000, 1, std::vector<float>(24000, 0.1f)));
  // Looping keeps the clip from running out, so isPlaying below depends on the switch alone.
  sound->CurrentBGM->SetLoop(true);
  Popup_Option* popup = MakeOptionPopup();
  RunFrames(1);

  popup->SetSound(false);
  EXPECT_FALSE(sound->CurrentBGM->Enabled());
  popup->SetSound(true);
  EXPECT_TRUE(sound->CurrentBGM->Enabled());
  EXPECT_TRUE(sound->CurrentBGM->isPlaying());

  // The sound object goes, with a frame to remove it, while the audio system still runs.
  platform::Destroy(&sound->GetGameObject());
  RunFrames(1);
  platform::AudioSystem::Stop();
}

TEST_F(PopupOptionTest, BothLanguageButtonsToggleAndTwoTogglesReturnWithTwoEvents) {
  Popup_Option* popup = MakeOptionPopup();
  RunFrames(1);
  for (const char* start : {"English", "Korean"}) {
    ASSERT_TRUE(platform::Localization::SetCurrentLanguage(start));
    const std::string other = std::string(start) == "English" ? "Korean" : "English";
    platform::AnalyticsService::ClearRecentEvents();
    // The argument does not pick the language: true leads from English to Korean, and in the
    // second round from Korean to English.
    popup->SetLanguage(true);
    EXPECT_EQ(platform::Localization::CurrentLanguage(), other) << start;
    EXPECT_EQ(Setting::Language(), other) << start << ": the choice is stored for the next start";
    popup->SetLanguage(false);
    EXPECT_EQ(platform::Localization::CurrentLanguage(), start) << start;
    EXPECT_EQ(Setting::Language(), start) << start;
    // Each event names the language switched to, so a start in English gives Korean first, then
    // English.
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"Option_Language_" + other, std::string("Option_Language_") + start}))
        << start;
  }
}

class PopupOptionWatchTest : public PopupOptionTest {
 protected:
  test::BestRunFolder folder_;
};

TEST_F(PopupOptionWatchTest, TheEntryShowsOnlyWhileThereIsABestRunAndPlaysItThenCloses) {
  // No best run yet, then one that is no replay: no entry.
  Popup_Option* none = MakeOptionPopup();
  RunFrames(1);
  EXPECT_FALSE(none->Go_WatchBestRunBtn->ActiveSelf());
  none->Exit();
  // The output stream below creates a file but no directories, so the parent must exist first.
  std::filesystem::create_directories(folder_.BestPath().parent_path());
  { std::ofstream(folder_.BestPath()) << "no replay"; }
  Popup_Option* damaged = MakeOptionPopup();
  RunFrames(1);
  EXPECT_FALSE(damaged->Go_WatchBestRunBtn->ActiveSelf());
  damaged->Exit();
  RunFrames(1);

  folder_.SaveBestRun();
  Popup_Option* popup = MakeOptionPopup();
  RunFrames(1);
  ASSERT_TRUE(popup->Go_WatchBestRunBtn->ActiveSelf());
  // The raw pointer must not be used once the object is gone; the Ref turns false instead.
  platform::Ref<Popup_Option> open(popup);
  popup->WatchBestRun();
  // Checked before the next frame, so the run must be handed over during the call itself, and just
  // once.
  EXPECT_EQ(folder_.Played(), std::vector<std::filesystem::path>{folder_.BestPath()});
  RunFrames(1);
  EXPECT_FALSE(open) << "the popup closes once the run plays";
  // Only the last event is compared, because the list was not cleared and may hold those of the
  // earlier popups.
  EXPECT_EQ(EventNames().back(), "Option_WatchBestRun");
}

TEST_F(PopupOptionWatchTest, WithoutAPlayerTheEntryIsNotOffered) {
  folder_.SaveBestRun();
  // With a good run saved, the absent player is the only reason left to hide the entry.
  ReplayWatch::SetPlayer(nullptr);
  Popup_Option* popup = MakeOptionPopup();
  RunFrames(1);
  EXPECT_FALSE(popup->Go_WatchBestRunBtn->ActiveSelf());
}

}  // namespace
}  // namespace deepdrill
