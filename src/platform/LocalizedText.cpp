#include "platform/LocalizedText.h"

#include <utility>

#include "platform/GameObject.h"
#include "platform/Localization.h"
#include "platform/Text.h"

namespace deepdrill::platform {

void LocalizedText::SetTerm(std::string key) {
  term = std::move(key);
  Refresh();
}

void LocalizedText::Refresh() {
  if (term.empty() || !IsAlive()) return;
  if (Text* label = GetGameObject().GetComponent<Text>()) label->SetText(Localization::Term(term));
}

void LocalizedText::Awake() {
  Refresh();
  if (listenerId_ == 0) listenerId_ = Localization::AddLanguageChangedListener([this] { Refresh(); });
}

void LocalizedText::OnDestroy() { StopListening(); }

LocalizedText::~LocalizedText() { StopListening(); }

void LocalizedText::StopListening() {
  if (listenerId_ == 0) return;
  Localization::RemoveLanguageChangedListener(listenerId_);
  listenerId_ = 0;
}

}  // namespace deepdrill::platform
