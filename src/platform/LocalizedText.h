#pragma once
// LocalizedText: binds the label on its object to a term of the localisation table, so a
// static caption (a button's text, a heading) shows the current language's text and
// changes with the language.

#include <string>

#include "platform/Component.h"

namespace deepdrill::platform {

/// Writes the term's text into the object's Text when bound, when it wakes (its object first
/// shown) and, from then on for as long as it lives, on every language change or table
/// reload, shown or hidden; so a screen always opens in the current language. Text the game
/// writes into the label stays until the next change.
class LocalizedText final : public Component {
 public:
  /// Key of the term shown; empty shows nothing and writes nothing.
  std::string term;

  /// Binds the label to key and shows it at once.
  void SetTerm(std::string key);
  /// Writes the term's current text into the object's Text (when both exist).
  void Refresh();

  /// Shows the term and starts following language changes.
  void Awake() override;
  /// Stops following language changes.
  void OnDestroy() override;
  ~LocalizedText() override;

 private:
  void StopListening();

  int listenerId_ = 0;
};

}  // namespace deepdrill::platform
