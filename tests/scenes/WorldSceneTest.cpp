// The world of the game scene as authored: every reference its components work through,
// and the framing numbers (the drill on the surface at the start, a run start without a
// jump, the drill high on the screen during play, the shaft's columns on the screen) on a
// phone and on a pad.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "game/DigGameManager.h"
#include "game/GameDataStore.h"
#include "game/RecordFixture.h"
#include "level/BackgroundManager.h"
#include "level/BackgroundObject.h"
#include "level/MapColorManager.h"
#include "level/PatternSpawner.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/RectTransform.h"
#include "platform/SceneManager.h"
#include "platform/Screen.h"
#include "platform/SkeletonAnimation.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextMesh.h"
#include "playfield/AnimationEventSenderer.h"
#include "playfield/CameraManager.h"
#include "playfield/CameraShake.h"
#include "playfield/Character.h"
#include "playfield/CharacterEventSenderer.h"
#include "playfield/HPEffects.h"
#include "playfield/Obstacle.h"
#include "playfield/TailManager.h"
#include "scenes/BackgroundArt.h"
#include "scenes/DrillRig.h"
#include "scenes/GameScenes.h"
#include "scenes/WorldScene.h"
#include "screen/UICamSetting.h"
#include "platform/Image.h"
#include "ui/GameUI.h"
#include "ui/ProgressBarUI.h"
#include "ui/SpreadTextEffectController.h"
#include "ui/UIManager.h"

namespace deepdrill {
namespace {

using platform::SceneManager;

// Loads the real game scene at a chosen screen size and measures it through its own components and
// cameras. SetUp registers the scenes, LoadGame sets the size, loads and runs two frames, and the
// tests then read the world or start a run on it. A test may load several times, so objects are
// looked up again after each load. The resize tests read a Laid from a scene resized in place and
// compare it with one loaded at that size, while the run tests follow the camera, the blocks and
// the progress bar over many frames.
class WorldSceneTest : public RecordFixture {
 protected:
  void SetUp() override {
    RecordFixture::SetUp();
    RegisterGameScenes();
  }
  void LoadGame(int widthPx, int heightPx) {
    // The size is set before the load, so the scene is laid out for it from the start and not
    // resized afterwards.
    platform::Screen::SetSize(widthPx, heightPx);
    SceneManager::LoadScene(kGameSceneIndex);
    RunFrames(2);
  }
  // Where a world point shows, as a share of the screen's height from the bottom.
  static float ScreenHeightShare(platform::Vector3 world) {
    const platform::Camera* camera = platform::Camera::Main();
    // A point drawn 768 pixels up a 1280 pixel high view gives 0.6, so the same bounds serve every
    // screen size.
    return camera->WorldToScreenPoint(world).y / static_cast<float>(camera->PixelHeight());
  }
};

// Holds a reference reduced to whether it is set, so references of different types fit in one
// list.
struct Link {
  const char* name;
  bool set;
};

void ExpectAllSet(const std::vector<Link>& links) {
  // EXPECT rather than ASSERT, so one run names every missing reference in the list and not just
  // the first.
  for (const Link& link : links) EXPECT_TRUE(link.set) << link.name << " is not set";
}

TEST_F(WorldSceneTest, EveryWorldReferenceIsSet) {
  LoadGame(720, 1280);
  DigGameManager* manager = DigGameManager::Instance();
  ASSERT_NE(manager, nullptr);
  ExpectAllSet({{"camManager", bool(manager->camManager)},
                {"colorManager", bool(manager->colorManager)},
                {"spawner", bool(manager->spawner)},
                {"character", bool(manager->character)},
                {"Text_StartHP", bool(manager->Text_StartHP)},
                {"Go_InfinityHPIcon", bool(manager->Go_InfinityHPIcon)}});
  // ExpectAllSet only records a failure and carries on, so the character is asserted again before
  // it is dereferenced below.
  ASSERT_TRUE(manager->character);

  Character& c = *manager->character;
  ExpectAllSet({{"Go_FeverParticle", bool(c.Go_FeverParticle)},
                {"DigParticle", bool(c.DigParticle)},
                {"BoomSprite", bool(c.BoomSprite)},
                {"Go_DrillParticle", bool(c.Go_DrillParticle)},
                {"Tf_Scaler", bool(c.Tf_Scaler)},
                {"Tf_CharacterRotater", bool(c.Tf_CharacterRotater)},
                {"Tf_Foot", bool(c.Tf_Foot)},
                {"InputCamera", bool(c.InputCamera)},
                {"leftEnd", bool(c.leftEnd)},
                {"rightEnd", bool(c.rightEnd)},
                {"shakeCam", bool(c.shakeCam)},
                {"hpDecreaseEffect", bool(c.hpDecreaseEffect)},
                {"hpTextEffect", bool(c.hpTextEffect)},
                {"spreadHPTextEffect", bool(c.spreadHPTextEffect)},
                {"Go_RankTopEffect", bool(c.Go_RankTopEffect)},
                {"Tf_Body", bool(c.Tf_Body)},
                {"Tf_HPIcon", bool(c.Tf_HPIcon)},
                {"Text_HP", bool(c.Text_HP)},
                {"Go_CoinEffectPrefab", bool(c.Go_CoinEffectPrefab)},
                {"Go_AddedCoinEffectPrefab", bool(c.Go_AddedCoinEffectPrefab)},
                {"MyAnimator", bool(c.MyAnimator)},
                {"DrillSkeleton", bool(c.DrillSkeleton)}});
  EXPECT_GT(c.charWidthPixel, 0.0f);
  EXPECT_FALSE(c.effects.empty());
  for (const auto& effect : c.effects) EXPECT_TRUE(effect) << "block-hit effect";
  EXPECT_FALSE(c.SmokeParticles.empty());
  EXPECT_FALSE(c.FireParticles.empty());
  for (const auto& p : c.SmokeParticles) EXPECT_TRUE(p);
  for (const auto& p : c.FireParticles) EXPECT_TRUE(p);
  ASSERT_TRUE(c.MyAnimator && c.DrillSkeleton);
  // Being set is not enough here: both must sit on the same object, which is also where the event
  // sender is looked up next.
  EXPECT_EQ(&c.MyAnimator->GetGameObject(), &c.DrillSkeleton->GetGameObject()) << "the animator drives the rig";
  auto* sender = c.MyAnimator->GetGameObject().GetComponent<CharacterEventSenderer>();
  ASSERT_NE(sender, nullptr) << "the rig's events reach the character";
  // Compared by identity, so a sender wired to some other character would fail.
  EXPECT_EQ(sender->script.Get(), &c);

  // Each HP-loss effect hands its end to its own Die operation.
  ASSERT_TRUE(c.hpDecreaseEffect && c.spreadHPTextEffect);
  // Asserted, because the loop below indexes five entries.
  ASSERT_EQ(c.hpDecreaseEffect->animations.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    platform::GameObject* effect = c.hpDecreaseEffect->animations[i].Get();
    ASSERT_NE(effect, nullptr);
    auto* ender = effect->GetComponent<AnimationEventSenderer>();
    ASSERT_NE(ender, nullptr) << i;
    EXPECT_EQ(ender->script.Get(), c.hpDecreaseEffect.Get()) << i;
    // The method names count from one while the list counts from zero: entry 0 must call Die1 and
    // entry 4 must call Die5.
    EXPECT_EQ(ender->method, "Die" + std::to_string(i + 1));
  }
  ASSERT_FALSE(c.spreadHPTextEffect->items.empty());
  for (const auto& item : c.spreadHPTextEffect->items) EXPECT_TRUE(item._text && item._animator);

  PatternSpawner& spawner = *manager->spawner;
  ExpectAllSet({{"ScreenCamera", bool(spawner.ScreenCamera)},
                {"obstaclePrefab", bool(spawner.obstaclePrefab)},
                {"healPrefab", bool(spawner.healPrefab)},
                {"linePrefab", bool(spawner.linePrefab)},
                {"goalPrefab", bool(spawner.goalPrefab)},
                {"spawner.character", bool(spawner.character)}});

  MapColorManager& colors = *manager->colorManager;
  ExpectAllSet({{"bgManager", bool(colors.bgManager)}, {"blockSpawner", bool(colors.blockSpawner)}});
  EXPECT_GE(colors.storages.size(), 5u);
  ASSERT_TRUE(colors.bgManager);
  BackgroundManager& background = *colors.bgManager;
  ExpectAllSet({{"mainCam", bool(background.mainCam)}, {"Tf_BgSky", bool(background.Tf_BgSky)}});
  // The four lists are walked through pointers, so they share one check without being copied: none
  // may be empty or hold an unset sprite.
  for (const auto* list : {&background.backGrounds, &background.backObjects_layer1, &background.backObjects_layer2,
                           &background.backObjects_layer3}) {
    EXPECT_FALSE(list->empty());
    for (const auto& sprite : *list) EXPECT_TRUE(sprite);
  }
  EXPECT_GE(background.Tf_Bgs.size(), 2u);
  ASSERT_EQ(background.skinItems.size(), 2u);
  for (const BackgroundSkinItems& item : background.skinItems) {
    EXPECT_TRUE(item.Go_Backgrounds);
    EXPECT_FALSE(item.BGMClips.empty());
  }
  for (BackgroundObject* decoration : platform::FindObjectsOfType<BackgroundObject>(true)) {
    // Only decorations that do not ping-pong are held to having both ends.
    if (!decoration->PingPong) {
      EXPECT_TRUE(decoration->Tf_LeftEnd && decoration->Tf_RightEnd) << "a drifter wraps";
    }
  }

  CameraManager& camera = *manager->camManager;
  EXPECT_TRUE(camera.followingTarget);
  EXPECT_EQ(camera.followingTarget.Get(), &c.GetGameObject());
  EXPECT_NE(camera.GetGameObject().GetComponent<CameraShake>(), nullptr);

  TailManager* tail = TailManager::Instance();
  ASSERT_NE(tail, nullptr);
  EXPECT_EQ(tail->StartLevel, 5);
  // StartLevel leaves the drill out while bodies counts it, so 5 segments make 6 entries.
  EXPECT_EQ(tail->bodies.size(), 6u) << "the drill and five segments";

  UIManager* ui = UIManager::Instance();
  ASSERT_NE(ui, nullptr);
  EXPECT_TRUE(ui->Particle_Firecracker);
}

// The drill's small animations end themselves, so their pools free up again.
TEST_F(WorldSceneTest, DrillEffectsPlayAndFreeThemselves) {
  LoadGame(720, 1280);
  Character* drill = DigGameManager::Instance()->character.Get();
  ASSERT_NE(drill, nullptr);
  ASSERT_TRUE(drill->hpDecreaseEffect && drill->spreadHPTextEffect && drill->hpTextEffect);

  // HP loss: on at a hit, off again by its own end.
  drill->hpDecreaseEffect->Play();
  // On a freshly loaded scene the first Play is expected to take the first entry, so that is the
  // one watched.
  platform::GameObject* loss = drill->hpDecreaseEffect->animations.front().Get();
  ASSERT_NE(loss, nullptr);
  EXPECT_TRUE(loss->ActiveSelf());
  RunSeconds(1.0);
  EXPECT_FALSE(loss->ActiveSelf()) << "the effect's end calls its Die";

  // Heal number: shown, floated, then free for the next heal.
  drill->spreadHPTextEffect->Show(3);
  const auto& item = drill->spreadHPTextEffect->items.front();
  ASSERT_TRUE(item._text);
  EXPECT_EQ(item._text->GetText(), "+3");
  // Ten frames is about a sixth of a second at 60 frames a second, early enough to catch the
  // number while it still floats.
  RunFrames(10);
  EXPECT_TRUE(item._text->Enabled());
  RunSeconds(1.2);
  EXPECT_FALSE(item._text->Enabled()) << "the play animation switches its text off at the end";

  // The HP label's punch swells it and settles back.
  platform::Transform& label = drill->hpTextEffect->GetTransform();
  drill->hpTextEffect->SetTrigger("Punch");
  // Sampled in mid-punch, when the label must be more than a tenth larger; a second later it must
  // be back within a hundredth of its normal size.
  RunFrames(10);
  EXPECT_GT(label.LocalScale().x, 1.1f);
  RunSeconds(1.0);
  EXPECT_NEAR(label.LocalScale().x, 1.0f, 0.01f);
}

// The start sign with the hit points a record carries, however many digits: the number
// stays clear of the heart and inside the board, the board on the screen.
TEST_F(WorldSceneTest, StartSignHoldsTheHitPointsClearOfTheHeart) {
  // The cases run from one digit to five on the phone, and repeat four digits on two pad sizes.
  // The 0 stands for a record without saved hit points, where the sign shows 20.
  const struct {
    int hp;
    int widthPx, heightPx;
  } cases[] = {{0, 720, 1280}, {7, 720, 1280}, {150, 720, 1280}, {1234, 720, 1280},
               {99999, 720, 1280}, {1234, 768, 1024}, {1234, 1536, 2048}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.hp) + " at " + std::to_string(c.widthPx) + "x" + std::to_string(c.heightPx));
    GameData record;
    record.SavedHP = c.hp;
    // Written before the load, since the sign is filled from the stored record as the scene comes
    // up.
    GameDataStore::Write(Store(), record);
    LoadGame(c.widthPx, c.heightPx);
    platform::GameObject* sign = platform::Find("StartHPSign");
    ASSERT_NE(sign, nullptr);
    const platform::TextMesh* number = DigGameManager::Instance()->Text_StartHP.Get();
    ASSERT_NE(number, nullptr);
    // Checks the text before measuring it, so the extents below belong to the expected number: 7
    // shows as 7, and 0 as 20.
    ASSERT_EQ(number->text, std::to_string(c.hp > 0 ? c.hp : 20));
    // World extents along x of a sprite and of the number's ink (outline included).
    const auto spriteSpan = [sign](const char* name) {
      const platform::Transform* part = sign->GetTransform().Find(name);
      EXPECT_NE(part, nullptr) << name;
      const auto* sprite = part->GetGameObject().GetComponent<platform::SpriteRenderer>();
      const platform::Rect local = sprite->LocalRect();
      const platform::Transform& t = sprite->GetTransform();
      // Both edges go through the sprite's transform, so the position and scale of its parents
      // count and the results compare directly with the number's world extents.
      return std::pair{t.TransformPoint({local.x, 0, 0}).x, t.TransformPoint({local.XMax(), 0, 0}).x};
    };
    const auto [heartLeft, heartRight] = spriteSpan("Heart");
    const auto [boardLeft, boardRight] = spriteSpan("Board");
    const platform::Transform& at = number->GetTransform();
    const float scale = at.LossyScale().x;
    // Half the text's width plus its outline. The outline shrinks with the drawn size: an outline
    // of 4 at font size 40 adds 3 when the number is drawn at 30. Both parts are in the label's
    // own units, so the scale is applied afterwards.
    const float half = number->PreferredWidth() * 0.5f +
                       number->outlineWidth * number->DrawnFontSize() / number->fontSize;
    // The extents spread equally to both sides of the label's position, which holds as long as the
    // number is centred on it.
    const float numberLeft = at.Position().x - half * scale;
    const float numberRight = at.Position().x + half * scale;
    EXPECT_GT(numberLeft, heartRight) << "the heart covers the first digit";
    EXPECT_LT(numberRight, boardRight) << "the number runs off the board";
    EXPECT_GT(heartLeft, boardLeft);
    const platform::Camera* camera = platform::Camera::Main();
    // Only x matters for this check, so y and z are left at zero. The board's right edge is tested
    // because the number has just been shown to end before it.
    EXPECT_LT(camera->WorldToScreenPoint({boardRight, 0, 0}).x, static_cast<float>(camera->PixelWidth()));
    // Short numbers keep the size they always had.
    if (c.hp < 1000) {
      // Longer numbers may be drawn smaller to fit. Of the cases above, 0, 7 and 150 fall under
      // this check.
      EXPECT_FLOAT_EQ(number->DrawnFontSize(), number->fontSize);
    }
  }
}

// Framing on the reference phone and on a pad: numbers measured through the main camera.
class WorldFramingTest : public WorldSceneTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(WorldFramingTest, StartRunAndPlayFrameTheDrill) {
  LoadGame(GetParam().first, GetParam().second);
  DigGameManager* manager = DigGameManager::Instance();
  ASSERT_NE(manager, nullptr);
  ASSERT_TRUE(manager->character);
  Character& drill = *manager->character;
  const platform::Camera* camera = platform::Camera::Main();
  ASSERT_NE(camera, nullptr);

  // The start screen: the drill on its tip on the surface, in the middle band of the screen.
  const platform::Vector3 start = drill.GetTransform().Position();
  // Despite its name, charWidthPixel is used here in world units. The tip lies one and a half
  // widths below the drill's position, so a drill 1 unit wide must stand 1.5 above the surface.
  EXPECT_NEAR(start.y - drill.charWidthPixel * 1.5f, kSurfaceY, 0.01f) << "the tip stands on the surface";
  EXPECT_FLOAT_EQ(camera->orthographicSize, kCameraStartSize);
  const float startShare = ScreenHeightShare(start);
  // On the 1280 pixel high phone this band runs from 512 to 832 pixels up, and on the 2048 pixel
  // high pad from about 819 to 1331.
  EXPECT_GT(startShare, 0.4f);
  EXPECT_LT(startShare, 0.65f);
  EXPECT_GT(start.y, 0.5f) << "above the shaft's first row";

  // The run start: no jump of the camera, and the drill high on the screen once it digs.
  manager->GameStart();
  float lastY = camera->GetTransform().Position().y;
  float biggestStep = 0.0f;
  // Four seconds at 60 frames a second, long enough for the start to end and the camera to reach
  // its play size, which is checked after the loop.
  for (int frame = 0; frame < 60 * 4; ++frame) {
    RunFrames(1);
    const float y = camera->GetTransform().Position().y;
    // Keeps the largest single step rather than an average, so one jump among 240 frames still
    // shows. The limit of 0.25 per frame allows a glide of up to 15 units a second.
    biggestStep = std::max(biggestStep, std::fabs(y - lastY));
    lastY = y;
  }
  EXPECT_LT(biggestStep, 0.25f) << "the camera glides";
  ASSERT_TRUE(manager->IsGame);
  EXPECT_FLOAT_EQ(camera->orthographicSize, kCameraPlaySize);
  // Measured from the drill's present position, since both the drill and the camera have moved
  // since the start.
  const float playShare = ScreenHeightShare(drill.GetTransform().Position());
  EXPECT_GT(playShare, 0.58f) << "room below for the shaft";
  EXPECT_LT(playShare, 0.8f) << "room above for the HUD";

  // Every block of the shaft lies wholly on the screen.
  int blocks = 0;
  for (Obstacle* block : platform::FindObjectsOfType<Obstacle>()) {
    const platform::Vector3 at = block->GetTransform().Position();
    // Takes the block's world scale as its full width, so a block scaled to 1.2 reaches 0.6 to
    // either side of its position.
    const float half = block->GetTransform().LossyScale().x * 0.5f;
    const float leftPx = camera->WorldToScreenPoint({at.x - half, at.y, at.z}).x;
    const float rightPx = camera->WorldToScreenPoint({at.x + half, at.y, at.z}).x;
    EXPECT_GE(leftPx, 0.0f) << block->curHP;
    EXPECT_LE(rightPx, static_cast<float>(camera->PixelWidth())) << block->curHP;
    ++blocks;
  }
  // Without this the test would pass on an empty shaft, because the loop would have nothing to
  // check.
  EXPECT_GT(blocks, 0);
}

// What a screen's shape decides, read back to compare a resized scene with a fresh one.
struct Laid {
  platform::Vector3 drillAt;
  float drillWidth = 0.0f;
  float drillScale = 0.0f;
  float speed = 0.0f;
  platform::Rect startButton;
  platform::Rect skinButton;
  float skyScale = 0.0f;
  float signScale = 0.0f;
  float signX = 0.0f;
  float confettiX = 0.0f;
  float uiCameraSize = 0.0f;
};

// Gathers the values through fresh lookups, so it works on whichever scene is loaded now. An
// object that is not found leaves its field at the default, and ExpectSameLayout catches that for
// the buttons and the confetti. It needs a manager with a character, which it dereferences
// directly.
Laid ReadLayout() {
  Laid laid;
  const DigGameManager* manager = DigGameManager::Instance();
  const Character& drill = *manager->character;
  laid.drillAt = drill.GetTransform().Position();
  laid.drillWidth = drill.charWidthPixel;
  laid.drillScale = drill.Tf_Scaler->GetTransform().LocalScale().x;
  laid.speed = drill.speed;
  const auto rectOf = [](const char* name) {
    const platform::GameObject* object = platform::Find(name);
    const auto* rect = object != nullptr ? object->GetComponent<platform::RectTransform>() : nullptr;
    return rect != nullptr ? rect->ScreenRect() : platform::Rect{};
  };
  laid.startButton = rectOf("GameStart");
  laid.skinButton = rectOf("GoSkinSelectUI");
  if (const auto* background = platform::FindObjectOfType<BackgroundManager>(); background && background->Tf_BgSky) {
    laid.skyScale = background->Tf_BgSky->GetTransform().LocalScale().x;
  }
  if (const platform::GameObject* sign = platform::Find("StartHPSign")) {
    laid.signScale = sign->GetTransform().LocalScale().x;
    laid.signX = sign->GetTransform().Position().x;
  }
  // The celebration burst at the view's lower corners, as it shows at the goal.
  platform::GameObject* burst = nullptr;
  for (const auto& object : platform::Engine::Current().Objects()) {
    // Destroyed objects in the engine's list are passed over, so a burst from an earlier load is
    // not read. If several live ones share the name, the last is taken.
    if (object->IsAlive() && object->Name() == "Firecracker") burst = object.get();
  }
  if (burst != nullptr) {
    // This changes the scene and is not undone, so in the resize test the burst is already active
    // when the window goes back to the phone's size.
    burst->SetActive(true);
    laid.confettiX = burst->GetTransform().LocalPosition().x;
  }
  for (const platform::Camera* camera : platform::FindObjectsOfType<platform::Camera>()) {
    // The UI camera is recognised by its UICamSetting component, which keeps the main camera's
    // size out of this field.
    if (camera->GetGameObject().GetComponent<UICamSetting>() != nullptr) laid.uiCameraSize = camera->orthographicSize;
  }
  return laid;
}

// The arguments are not interchangeable: the checks that a value was found at all are made on the
// fresh layout only. World values are compared to within a thousandth of a unit or closer, button
// rects to within half a pixel.
void ExpectSameLayout(const Laid& resized, const Laid& fresh, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_NEAR(resized.drillAt.x, fresh.drillAt.x, 1e-3f);
  EXPECT_NEAR(resized.drillAt.y, fresh.drillAt.y, 1e-3f);
  EXPECT_NEAR(resized.drillWidth, fresh.drillWidth, 1e-4f);
  EXPECT_NEAR(resized.drillScale, fresh.drillScale, 1e-4f);
  EXPECT_NEAR(resized.speed, fresh.speed, 1e-4f);
  for (const auto& [a, b, name] : {std::tuple{resized.startButton, fresh.startButton, "start button"},
                                    std::tuple{resized.skinButton, fresh.skinButton, "skin shop button"}}) {
    // A button that is not found reads as an empty rect, and two empty rects would compare equal.
    // A width above zero in the fresh scene rules that out.
    EXPECT_GT(b.width, 0.0f) << name;
    EXPECT_NEAR(a.x, b.x, 0.5f) << name;
    EXPECT_NEAR(a.y, b.y, 0.5f) << name;
    EXPECT_NEAR(a.width, b.width, 0.5f) << name;
    EXPECT_NEAR(a.height, b.height, 0.5f) << name;
  }
  EXPECT_NEAR(resized.skyScale, fresh.skyScale, 1e-4f);
  EXPECT_NEAR(resized.signScale, fresh.signScale, 1e-4f);
  EXPECT_NEAR(resized.signX, fresh.signX, 1e-4f);
  // Zero is also what a missing burst leaves behind, so the fresh value must differ from it before
  // the comparison means anything.
  EXPECT_NE(fresh.confettiX, 0.0f);
  EXPECT_NEAR(resized.confettiX, fresh.confettiX, 1e-4f);
  EXPECT_NEAR(resized.uiCameraSize, fresh.uiCameraSize, 1e-3f);
}

TEST_F(WorldSceneTest, AResizeLaysTheStartScreenOutAsLoadingAtThatSizeDoes) {
  struct Case {
    const char* name;
    int widthPx, heightPx;
  };
  // A window of 700x800 shows a 600x800 picture: pad-shaped.
  const Case cases[] = {{"pad window", 600, 800}, {"pad", 1536, 2048}, {"tall phone", 1080, 2340}};
  // 600x800 and 1536x2048 have the same 3 to 4 shape at different pixel counts, while 1080x2340 is
  // narrower for its height than the 720x1280 phone.
  for (const Case& c : cases) {
    // Each case starts from a newly loaded phone scene, so nothing carries over from the case
    // before.
    LoadGame(720, 1280);
    platform::Screen::SetSize(c.widthPx, c.heightPx);
    // The same two frames LoadGame runs, so both layouts are read equally long after their size
    // was set.
    RunFrames(2);
    // Read into a copy before the next load replaces the scene it came from.
    const Laid resized = ReadLayout();
    LoadGame(c.widthPx, c.heightPx);
    ExpectSameLayout(resized, ReadLayout(), c.name);
    // And back: the phone's layout as it first was.
    platform::Screen::SetSize(720, 1280);
    RunFrames(2);
    // Catches drift: a resize that scaled the current values instead of working them out from the
    // screen could come back slightly off.
    const Laid back = ReadLayout();
    LoadGame(720, 1280);
    ExpectSameLayout(back, ReadLayout(), std::string(c.name) + ", then the phone again");
  }
}

TEST_F(WorldSceneTest, AResizeMidRunKeepsAllFiveColumnsOnScreenAndTheRowsEvenlySpaced) {
  LoadGame(720, 1280);
  DigGameManager* manager = DigGameManager::Instance();
  ASSERT_NE(manager, nullptr);
  manager->GameStart();
  // Three seconds into the run, so the resizes meet a shaft with blocks in it and a drill under
  // way.
  RunFrames(60 * 3);
  ASSERT_TRUE(manager->IsGame);
  // These references are used to the end of the test, which is sound because it resizes the one
  // scene and does not load another.
  Character& drill = *manager->character;
  PatternSpawner& spawner = *manager->spawner;
  const platform::Camera* camera = platform::Camera::Main();

  const auto checkField = [&](const std::string& what) {
    SCOPED_TRACE(what);
    const float widthPx = static_cast<float>(platform::Screen::Width());
    std::vector<float> rowYs;
    int blocks = 0;
    for (Obstacle* block : platform::FindObjectsOfType<Obstacle>()) {
      const platform::Vector3 at = block->GetTransform().Position();
      const float half = block->GetTransform().LossyScale().x * 0.5f;
      // Ties three sizes together: half a block equals the drill's boxHalfWidth, and the row
      // spacing checked below is twice that, so the blocks are square to the grid.
      EXPECT_NEAR(half, drill.boxHalfWidth, 1e-3f) << "blocks are as wide as the rows are high";
      // Allows half a pixel at either edge for rounding, since the outer columns reach right to
      // the sides of the screen.
      EXPECT_GE(camera->WorldToScreenPoint({at.x - half, at.y, at.z}).x, -0.5f);
      EXPECT_LE(camera->WorldToScreenPoint({at.x + half, at.y, at.z}).x, widthPx + 0.5f);
      bool inColumn = false;
      for (int column = 0; column < 5; ++column) {
        const float left = camera->ScreenToWorldPoint({0.0f, 0.0f, 0.0f}).x;
        // Centres of five equal columns across the view, given a camera centred on x 0. With the
        // left edge at -2.5, a fifth of that is half a column, 0.5, and the odd multiples 1, 3, 5,
        // 7 and 9 give centres at -2, -1, 0, 1 and 2.
        if (std::fabs(at.x - (left + std::fabs(0.2f * left) * static_cast<float>(2 * column + 1))) < 1e-3f) inColumn = true;
      }
      EXPECT_TRUE(inColumn) << "a block at x " << at.x << " stands in none of the five columns";
      rowYs.push_back(at.y);
      ++blocks;
    }
    EXPECT_GT(blocks, 0);
    // Every two rows lie a whole number of rows apart.
    for (float y : rowYs) {
      // Measured in rows from the first block found, whichever that is: at a spacing of 1.2, a
      // block 3.6 lower gives 3. The tolerance is therefore a hundredth of a row, not of a world
      // unit.
      const float rows = (rowYs.front() - y) / spawner.decreaseYValue;
      EXPECT_NEAR(rows, std::round(rows), 1e-2f) << "a row at y " << y;
    }
    EXPECT_NEAR(spawner.decreaseYValue, 2.0f * drill.boxHalfWidth, 1e-4f);
    const float drillPx = camera->WorldToScreenPoint(drill.GetTransform().Position()).x;
    // Only the drill's centre has to stay on the screen, as it may stand near either side when the
    // size changes.
    EXPECT_GT(drillPx, 0.0f);
    EXPECT_LT(drillPx, widthPx);
  };
  // Checks the field before any resize, so a fault found later can be put down to the resize.
  checkField("before");
  const GameUI& hud = *UIManager::Instance()->gameUI;
  // What the bar shows.
  const auto progress = [&] { return hud.Progress->mask->fillAmount; };
  // The sizes follow one another in the same run, so each resize starts from the shape before it:
  // the view goes narrower, then wider, then narrow again.
  for (const auto& [w, h] : {std::pair{600, 1280}, std::pair{768, 1024}, std::pair{540, 1170}}) {
    // Taken just before the resize, so only one frame of digging lies between the two readings and
    // 0.01 is room enough for it.
    const float progressBefore = progress();
    platform::Screen::SetSize(w, h);
    RunFrames(1);
    checkField(std::to_string(w) + "x" + std::to_string(h));
    EXPECT_NEAR(progress(), progressBefore, 0.01f) << "the progress bar holds its share of the stage";
    // Plays on for a second, so rows laid after the resize must also line up with those that were
    // moved by it.
    RunFrames(60);
    ASSERT_TRUE(manager->IsGame);
    checkField(std::to_string(w) + "x" + std::to_string(h) + ", a second on");
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, WorldFramingTest, ::testing::Values(std::pair{720, 1280}, std::pair{1536, 2048}),
                         [](const auto& instance) {
                           // Test names may hold only letters, digits and underscores and must be
                           // unique, so the sizes are joined as in 720x1280.
                           return std::to_string(instance.param.first) + "x" + std::to_string(instance.param.second);
                         });

}  // namespace
}  // namespace deepdrill
