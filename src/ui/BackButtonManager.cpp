#include "ui/BackButtonManager.h"

#include <utility>

#include "game/SceneIndices.h"
#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Instance.h"
#include "platform/Localization.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "services/ExternalFunctions.h"
#include "ui/Popup_Message.h"
#include "ui/UIManager.h"

namespace deepdrill {

BackButtonManager* BackButtonManager::Instance() { return platform::FindInstance(_instance); }

void BackButtonManager::Awake() {
  for (BackButtonManager* other : platform::FindObjectsOfType<BackButtonManager>(true)) {
    if (other == this) continue;
    // The first manager of the run already holds the stack; a scene that brings its own
    // copy must not split it in two.
    duplicate_ = true;
    platform::Destroy(&GetGameObject());
    return;
  }
  platform::Transform* root = &GetTransform();
  while (root->Parent() != nullptr) root = root->Parent();
  platform::DontDestroyOnLoad(&root->GetGameObject());
}

void BackButtonManager::OnEnable() {
  if (duplicate_ || sceneLoadedListener_ != 0) return;
  sceneLoadedListener_ = platform::SceneManager::SubscribeSceneLoaded([this](int) { Clear(); }, this);
}

void BackButtonManager::OnDisable() {
  if (sceneLoadedListener_ == 0) return;
  platform::SceneManager::UnsubscribeSceneLoaded(sceneLoadedListener_);
  sceneLoadedListener_ = 0;
}

void BackButtonManager::Start() { IsBlockButton = false; }

void BackButtonManager::FixedUpdate() { PollBackKey(); }

void BackButtonManager::Update() {
  if (platform::Time::DeltaTime() <= 0.0) PollBackKey();
}

void BackButtonManager::PollBackKey() {
  if (IsBlockButton) return;
  if (platform::SceneManager::ActiveSceneIndex() == kBootSceneIndex) return;
  if (!platform::Input::BackKeyDown()) return;
  // The key is the playing video's: a screen left under it would lose what it pays.
  if (Zembra::ExternalFunctions::IsVideoShowing()) return;
  const double now = platform::Time::RealtimeSinceStartup();
  if (now - time < delay) return;
  time = now;
  OnBackPressed();
}

void BackButtonManager::OnBackPressed() {
  if (!DIC_BACKBTN.empty()) {
    Dispatch();
    return;
  }
  if (platform::SceneManager::ActiveSceneIndex() != kGameSceneIndex) return;
  if (IsQuitMessage && ExitPopup) {
    ExitPopup->Cancel();
    return;
  }
  // Also when the exit popup went without answering (nothing else closes it, but a stale
  // flag would keep the player from ever quitting by the key).
  UIManager* ui = UIManager::Instance();
  if (ui == nullptr) return;
  IsQuitMessage = true;
  // The question needs a no the player can see, not only a second press of the key.
  ExitPopup = ui->CreateConfirmPopup(platform::Localization::Term("UI_ExitTitle"),
                                     platform::Localization::Term("UI_ExitMsg"),
                                     platform::Localization::Term("UI_Confirm"),
                                     platform::Localization::Term("UI_Cancel"),
                                     platform::WhileAlive(this, &BackButtonManager::ExitCallback),
                                     false);
  if (!ExitPopup) IsQuitMessage = false;
}

void BackButtonManager::Dispatch() {
  CurItem = DIC_BACKBTN.rbegin()->second;
  // The handler pops itself; one whose owner went without popping leaves the stack stale,
  // so it is emptied and the next press reaches the exit popup.
  if (!CurItem.Invoke()) Clear();
}

void BackButtonManager::ExitCallback(bool ok) {
  ExitPopup = nullptr;
  if (ok) {
    platform::Application::Quit();
    return;
  }
  IsQuitMessage = false;
}

void BackButtonManager::BlockBackButton(bool state) { IsBlockButton = state; }

void BackButtonManager::Add(platform::Component* script, std::string back_method) {
  const int key = static_cast<int>(DIC_BACKBTN.size());
  DIC_BACKBTN[key] = BackBtnItem{platform::Ref<platform::Component>(script), std::move(back_method)};
  time = platform::Time::RealtimeSinceStartup();
}

void BackButtonManager::Remove(int count) {
  for (int i = 0; i < count && !DIC_BACKBTN.empty(); ++i) {
    DIC_BACKBTN.erase(static_cast<int>(DIC_BACKBTN.size()) - 1);
  }
}

void BackButtonManager::Clear() {
  DIC_BACKBTN.clear();
  IsQuitMessage = false;
  IsBlockButton = false;
}

}  // namespace deepdrill
