#include "platform/LocalizedText.h"

#include <utility>

#include "platform/GameObject.h"
#include "platform/Localization.h"
#include "platform/Text.h"

namespace deepdrill::platform {

void LocalizedText::SetTerm(std::string key, std::vector<FormatArg> arguments) {
  term = std::move(key);
  args = std::move(arguments);
  Refresh();
  // Screens are built hidden: a caption that waited for its first showing to listen would
  // keep the old language meanwhile.
  StartListening();
}

void LocalizedText::Refresh() {
  if (term.empty() || !IsAlive()) return;
  if (Text* label = GetGameObject().GetComponent<Text>()) {
    label->SetText(args.empty() ? Localization::Term(term) : Localization::FormatTerm(term, args));
    written_ = true;
  }
}

void LocalizedText::Show(Text& label, std::string key, std::vector<FormatArg> arguments) {
  GameObject& object = label.GetGameObject();
  auto* binding = object.GetComponent<LocalizedText>();
  if (binding == nullptr) {
    if (key.empty()) {
      label.SetText({});
      return;
    }
    binding = object.AddComponent<LocalizedText>();
  }
  const bool unbind = key.empty();
  binding->SetTerm(std::move(key), std::move(arguments));
  if (unbind) label.SetText({});
}

void LocalizedText::Awake() {
  // A label that has followed every change since SetTerm is current; writing again would
  // undo what the game wrote into it before the screen was first shown.
  if (listenerId_ != 0 && written_) return;
  Refresh();
  StartListening();
}

void LocalizedText::OnDestroy() { StopListening(); }

LocalizedText::~LocalizedText() { StopListening(); }

void LocalizedText::StartListening() {
  if (listenerId_ == 0) listenerId_ = Localization::AddLanguageChangedListener([this] { Refresh(); });
}

void LocalizedText::StopListening() {
  if (listenerId_ == 0) return;
  Localization::RemoveLanguageChangedListener(listenerId_);
  listenerId_ = 0;
}

}  // namespace deepdrill::platform
