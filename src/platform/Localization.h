#pragma once
// The localisation service: a table of terms, one text per language, and the current
// language. Code asks for a term at the moment it shows the text; labels bound to a term
// subscribe to language changes and refresh themselves.

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Format.h"

namespace deepdrill::platform {

/// A table of terms as read, before any engine uses it (JSON: {"languages": [...],
/// "terms": {key: {language: text}}}).
class TermTable {
 public:
  /// The table in jsonText; nullopt with *error saying what is wrong with it.
  static std::optional<TermTable> Parse(std::string_view jsonText, std::string* error);
  /// The table in file; nullopt with *error saying why there is none.
  static std::optional<TermTable> ReadFile(const std::filesystem::path& file, std::string* error);

  /// The languages of the table, in its order.
  const std::vector<std::string>& Languages() const { return languages_; }

 private:
  friend class Localization;
  std::vector<std::string> languages_;
  // term key -> one text per language, in the order of languages_; absent texts are nullopt.
  std::map<std::string, std::vector<std::optional<std::string>>, std::less<>> terms_;
};

/// Static front of the running engine's term table and current language: each engine
/// starts with no table, and until it is given one (or with no engine running) every term is
/// missing and there is no language. Main thread.
class Localization {
 public:
  /// Makes table the current engine's, keeping the language in use when the table offers
  /// it, else taking the system's (else the table's first), and tells the listeners. No
  /// engine running: a programming error, nothing changes.
  static void Use(TermTable table);
  /// Reads the term table from a file and uses it; false + one log line on failure, the
  /// previous table kept.
  static bool LoadFile(const std::filesystem::path& file);
  /// Reads the term table from JSON text and uses it; false + one log line on failure, the
  /// previous table kept.
  static bool LoadJson(std::string_view jsonText);

  /// The term's text in the current language; a missing term gives empty text and one
  /// warning line (once per key and language).
  static std::string Term(std::string_view key);
  /// The term's text filled with args (see Format); a Korean particle written with both
  /// forms after a placeholder, "{0}을(를)", becomes the one the filled-in word takes (see
  /// ChooseKoreanParticles).
  static std::string FormatTerm(std::string_view key, std::span<const FormatArg> args);
  /// FormatTerm with a braced list of arguments.
  static std::string FormatTerm(std::string_view key, std::initializer_list<FormatArg> args) {
    return FormatTerm(key, std::span<const FormatArg>(args.begin(), args.size()));
  }
  /// True when the table holds key.
  static bool HasTerm(std::string_view key);
  /// The current language's name ("English" or "Korean"); empty before a table is loaded.
  static std::string CurrentLanguage();
  /// Switches to the named language and tells the listeners; false (no change) for names
  /// the table does not offer.
  static bool SetCurrentLanguage(std::string_view name);
  /// The languages of the table, in its order.
  static std::vector<std::string> Languages();

  /// "Korean" for a locale whose language is "ko" (ko_KR.UTF-8, ko), else "English".
  static std::string LanguageForLocale(std::string_view locale);
  /// From LC_ALL / LC_MESSAGES / LANG, the first one set and not empty.
  static std::string SystemLanguage();

  /// Subscribes fn to the current engine's language changes (and table reloads); returns the
  /// id to remove it by (0, and no subscription, with no engine running).
  static int AddLanguageChangedListener(std::function<void()> fn);
  /// Unsubscribes the listener with id; unknown ids are ignored.
  static void RemoveLanguageChangedListener(int id);
};

}  // namespace deepdrill::platform
