/*
 * Holds one term table, a current language and a set of listeners per running engine, and answers
 * lookups of display text from them. Loading parses JSON into a complete table first and only then
 * installs it, so a failed load leaves the old table in place. Installing a table or switching
 * language changes the state under its mutex, releases it, then calls the listeners, which look
 * their terms up again. Lookups fail softly: without an engine, a table or a text they return
 * empty values.
 */
#include "platform/Localization.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/EngineInternal.h"
#include "platform/KoreanParticles.h"
#include "platform/Log.h"

namespace deepdrill::platform {

namespace {

// LanguageForLocale returns these two names, and Use looks them up by exact match. A table that
// spells its languages differently never matches the system language and starts in its first one.
constexpr const char* kEnglish = "English";
constexpr const char* kKorean = "Korean";

struct LocalizationState {
  std::mutex mutex;
  TermTable table;
  // -1 until Use installs a table, so each reader tests it before indexing.
  int current = -1;  // index into table.languages_
  std::set<std::string, std::less<>> warned;  // "language/key" already reported missing
  std::map<int, std::function<void()>> listeners;
  // Counts up from 1 and ids are not reused, which leaves 0 free to mean "not subscribed".
  int nextListenerId = 1;
};

// The running engine's; none without an engine.
std::shared_ptr<LocalizationState> State() { return Engine::SharedFacadeState<LocalizationState>(); }

// Exact, case-sensitive match; the -1 for "not found" is also the value of current when there is
// no language.
int IndexOf(const std::vector<std::string>& languages, std::string_view name) {
  for (size_t i = 0; i < languages.size(); ++i) {
    if (languages[i] == name) return static_cast<int>(i);
  }
  return -1;
}

void NotifyListeners(LocalizationState& state) {
  // Ids are copied in map order, so listeners run in the order they subscribed.
  std::vector<int> ids;
  {
    std::lock_guard lock(state.mutex);
    for (const auto& [id, fn] : state.listeners) ids.push_back(id);
  }
  // Called outside the lock, since a listener reads terms; each is looked up again just
  // before its call, so one that an earlier listener removed is not called. Listeners added
  // meanwhile wait for the next change.
  for (int id : ids) {
    std::function<void()> fn;
    {
      std::lock_guard lock(state.mutex);
      const auto it = state.listeners.find(id);
      if (it == state.listeners.end()) continue;
      // A copy, so a listener that unsubscribes itself while running does not destroy the function
      // being executed.
      fn = it->second;
    }
    if (fn) fn();
  }
}

// Uses the table read from source, or says why there is none; `where` names it in the line.
bool Install(std::optional<TermTable> table, const std::string& where, const std::string& error) {
  if (!table) {
    Log::Error("Localization: cannot load the term table" + where + ": " + error);
    return false;
  }
  // Tested before Use, which would report a programming error; here a load without an engine is an
  // ordinary failure with one log line.
  if (Engine::CurrentOrNull() == nullptr) {
    Log::Error("Localization: cannot load the term table" + where + ": no engine is running");
    return false;
  }
  Localization::Use(*std::move(table));
  return true;
}

}  // namespace

// All or nothing: the first fault found ends the parse and no partial table comes out. error is
// written without a null test, so callers must pass a valid pointer.
std::optional<TermTable> TermTable::Parse(std::string_view jsonText, std::string* error) {
  // The final false turns exceptions off; bad input yields a discarded value instead.
  const nlohmann::json root = nlohmann::json::parse(jsonText.begin(), jsonText.end(), nullptr, false);
  if (root.is_discarded()) {
    *error = "not valid JSON";
    return std::nullopt;
  }
  // contains comes before each lookup because operator[] on a const JSON object requires the key
  // to exist.
  if (!root.is_object() || !root.contains("languages") || !root["languages"].is_array() ||
      !root.contains("terms") || !root["terms"].is_object()) {
    *error = "expected an object with a \"languages\" array and a \"terms\" object";
    return std::nullopt;
  }
  TermTable table;
  for (const auto& language : root["languages"]) {
    if (!language.is_string() || language.get_ref<const std::string&>().empty()) {
      *error = "a language name is not a non-empty string";
      return std::nullopt;
    }
    const std::string& name = language.get_ref<const std::string&>();
    if (IndexOf(table.languages_, name) >= 0) {
      *error = "language \"" + name + "\" listed twice";
      return std::nullopt;
    }
    table.languages_.push_back(name);
  }
  // Use falls back to index 0, which needs at least one language.
  if (table.languages_.empty()) {
    *error = "no languages listed";
    return std::nullopt;
  }
  for (const auto& [key, texts] : root["terms"].items()) {
    if (!texts.is_object()) {
      *error = "term \"" + key + "\" is not an object of texts";
      return std::nullopt;
    }
    // One slot per language, all starting as nullopt. With languages English and Korean, a term
    // that has only a Korean text becomes {nullopt, text}, and Term can tell the gap from an empty
    // text.
    std::vector<std::optional<std::string>> row(table.languages_.size());
    for (const auto& [language, text] : texts.items()) {
      if (!text.is_string()) {
        *error = "text of term \"" + key + "\" in \"" + language + "\" is not a string";
        return std::nullopt;
      }
      const int index = IndexOf(table.languages_, language);
      // A text in a language the table does not list is dropped without an error.
      if (index >= 0) row[static_cast<size_t>(index)] = text.get<std::string>();
    }
    table.terms_.emplace(key, std::move(row));
  }
  return table;
}

std::optional<TermTable> TermTable::ReadFile(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    *error = "cannot read it";
    return std::nullopt;
  }
  std::ostringstream text;
  // An empty file leaves text empty, which Parse then rejects as invalid JSON.
  text << in.rdbuf();
  return Parse(text.str(), error);
}

void Localization::Use(TermTable table) {
  const std::shared_ptr<LocalizationState> state = State();
  if (state == nullptr) {
    DEEPDRILL_PROGRAMMING_ERROR("a term table used with no engine running");
    return;
  }
  {
    std::lock_guard lock(state->mutex);
    // Keep the language the player chose; a first table starts in the system's language.
    const std::string previous = state->current >= 0 ? state->table.languages_[state->current] : std::string();
    // The language is carried over by name, since its position may differ: Korean at index 1 of
    // the old table may be index 0 of the new one.
    int current = IndexOf(table.languages_, previous);
    if (current < 0) current = IndexOf(table.languages_, Localization::SystemLanguage());
    if (current < 0) current = 0;
    state->table = std::move(table);
    state->current = current;
    // Gaps in the new table are reported afresh, even for keys already warned about.
    state->warned.clear();
  }
  // Runs even if the language stayed the same, because the texts may have changed. The lock is
  // released by now; NotifyListeners takes the same non-recursive mutex.
  NotifyListeners(*state);
}

bool Localization::LoadJson(std::string_view jsonText) {
  std::string error;
  std::optional<TermTable> table = TermTable::Parse(jsonText, &error);
  return Install(std::move(table), "", error);
}

bool Localization::LoadFile(const std::filesystem::path& file) {
  std::string error;
  std::optional<TermTable> table = TermTable::ReadFile(file, &error);
  return Install(std::move(table), " \"" + file.string() + "\"", error);
}

std::string Localization::Term(std::string_view key) {
  const std::shared_ptr<LocalizationState> state = State();
  if (state == nullptr) return {};
  std::string warning;
  {
    std::lock_guard lock(state->mutex);
    const auto it = state->table.terms_.find(key);
    if (it != state->table.terms_.end() && state->current >= 0 && it->second[state->current]) {
      return *it->second[state->current];
    }
    const std::string language = state->current >= 0 ? state->table.languages_[state->current] : std::string();
    // insert reports whether the entry is new, so a label refreshed repeatedly logs its missing
    // key once per language.
    if (state->warned.insert(language + "/" + std::string(key)).second) {
      warning = it == state->table.terms_.end()
                    ? "Localization: missing term \"" + std::string(key) + "\""
                    : "Localization: term \"" + std::string(key) + "\" has no text in " + language;
    }
  }
  // Logged after the lock is released, so a log sink that itself asks for a term does not
  // deadlock.
  if (!warning.empty()) Log::Warning(warning);
  return {};
}

std::string Localization::FormatTerm(std::string_view key, std::span<const FormatArg> args) {
  // Placeholders are filled first, because the particle depends on the word that ends up before
  // it.
  return ChooseKoreanParticles(FormatSpan(Term(key), args));
}

// Also true when the term lacks a text in the current language, where Term still returns empty.
bool Localization::HasTerm(std::string_view key) {
  const std::shared_ptr<LocalizationState> state = State();
  if (state == nullptr) return false;
  std::lock_guard lock(state->mutex);
  return state->table.terms_.find(key) != state->table.terms_.end();
}

std::string Localization::CurrentLanguage() {
  const std::shared_ptr<LocalizationState> state = State();
  if (state == nullptr) return {};
  std::lock_guard lock(state->mutex);
  return state->current >= 0 ? state->table.languages_[state->current] : std::string();
}

bool Localization::SetCurrentLanguage(std::string_view name) {
  const std::shared_ptr<LocalizationState> state = State();
  if (state == nullptr) return false;
  {
    std::lock_guard lock(state->mutex);
    const int index = IndexOf(state->table.languages_, name);
    if (index < 0) return false;
    // Choosing the language already in use succeeds without waking the listeners.
    if (index == state->current) return true;
    state->current = index;
  }
  NotifyListeners(*state);
  return true;
}

std::vector<std::string> Localization::Languages() {
  const std::shared_ptr<LocalizationState> state = State();
  if (state == nullptr) return {};
  std::lock_guard lock(state->mutex);
  return state->table.languages_;
}

std::string Localization::LanguageForLocale(std::string_view locale) {
  // The language part ends at the territory, codeset or modifier: "ko_KR.UTF-8", "ko-KR",
  // "ko@x". A mere "ko" prefix would also take "kok" (Konkani).
  const size_t end = locale.find_first_of("_-.@");
  // With no separator, end is npos and the whole string is the language. "ko_KR.UTF-8" gives end 2
  // and "ko"; "C.UTF-8" gives "C", hence English.
  const std::string_view language = locale.substr(0, end);
  const bool korean =
      language.size() == 2 && (language[0] == 'k' || language[0] == 'K') && (language[1] == 'o' || language[1] == 'O');
  return korean ? kKorean : kEnglish;
}

std::string Localization::SystemLanguage() {
  // The first non-empty variable decides alone: LC_ALL=C with LANG=ko_KR.UTF-8 gives English.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') return LanguageForLocale(value);
  }
  return kEnglish;
}

int Localization::AddLanguageChangedListener(std::function<void()> fn) {
  const std::shared_ptr<LocalizationState> state = State();
  if (state == nullptr) return 0;
  std::lock_guard lock(state->mutex);
  const int id = state->nextListenerId++;
  state->listeners.emplace(id, std::move(fn));
  return id;
}

void Localization::RemoveLanguageChangedListener(int id) {
  const std::shared_ptr<LocalizationState> state = State();
  if (state == nullptr) return;
  std::lock_guard lock(state->mutex);
  state->listeners.erase(id);
}

}  // namespace deepdrill::platform
