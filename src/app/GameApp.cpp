#include "app/GameApp.h"

#include <chrono>
#include <filesystem>
#include <memory>

#include "platform/Application.h"
#include "platform/Camera.h"
#include "platform/Clock.h"
#include "platform/DataFolder.h"
#include "platform/DateTime.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/SdlWindow.h"
#include "platform/Time.h"
#include "platform/services/AnalyticsService.h"
#include "scenes/GameScenes.h"

namespace deepdrill {
namespace {

namespace fs = std::filesystem;
using namespace platform;

constexpr int kWindowWidthPt = 450;
constexpr int kWindowHeightPt = 800;
constexpr int kHeadlessWidthPx = 720;
constexpr int kHeadlessHeightPx = 1280;

// Keeps the active store registered for exactly as long as it lives.
struct ActiveStore {
  explicit ActiveStore(std::unique_ptr<KeyValueStore> s) : store(std::move(s)) { KeyValueStore::SetActive(store.get()); }
  ~ActiveStore() { KeyValueStore::SetActive(nullptr); }
  std::unique_ptr<KeyValueStore> store;
};

}  // namespace

std::string StartingLanguage(const CommandLine& options) {
  return options.lang.empty() ? Localization::SystemLanguage() : options.lang;
}

int RunGame(const CommandLine& options, std::ostream& out, std::ostream& err) {
  std::error_code ec;
  const fs::path dataDir = options.dataDir.empty() ? DefaultDataFolder() : fs::path(options.dataDir);
  fs::create_directories(dataDir, ec);
  if (ec) {
    err << "deepdrill: cannot create the data folder " << dataDir.string() << ": " << ec.message() << "\n";
    return 1;
  }

  std::unique_ptr<ActiveStore> store;
  try {
    store = std::make_unique<ActiveStore>(KeyValueStore::OpenFile(dataDir / "store.db"));
  } catch (const std::exception& e) {
    err << "deepdrill: " << e.what() << "\n";
    return 1;
  }
  if (options.dumpStore) {
    out << store->store->DumpJson() << "\n";
    return 0;
  }

  if (!Localization::LoadDefault()) {
    err << "deepdrill: the term table (data/terms.json) is missing or damaged\n";
    return 1;
  }
  Localization::SetCurrentLanguage(StartingLanguage(options));
  Application::SetInternetReachable(!options.offline);
  AnalyticsService::SetDataFolder(dataDir);

  EngineConfig config;
  config.headless = options.headless;
  if (options.seed) {
    config.seed = *options.seed;
  } else if (!options.headless) {
    config.seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }

  std::unique_ptr<SdlWindow> window;
  if (options.headless) {
    config.screenWidthPx = options.widthPx > 0 ? options.widthPx : kHeadlessWidthPx;
    config.screenHeightPx = options.heightPx > 0 ? options.heightPx : kHeadlessHeightPx;
  } else {
    std::string error;
    const int w = options.widthPx > 0 ? options.widthPx : kWindowWidthPt;
    const int h = options.heightPx > 0 ? options.heightPx : kWindowHeightPt;
    window = SdlWindow::Open(w, h, "Deepdrill", &error);
    if (!window) {
      err << "deepdrill: " << error << " (try --headless)\n";
      return 1;
    }
    config.screenWidthPx = window->PixelWidth();
    config.screenHeightPx = window->PixelHeight();
  }

  Engine engine(config);  // seeds the game-wide generator
  Clock::UseSystemClock();
  if (options.headless) {
    // A headless run keeps a simulated calendar too, so a run is the same every time.
    const DateTime start = options.clock.empty() ? Clock::DeviceNow() : *DateTime::ParseIso8601(options.clock);
    Clock::UseSimulated(start, [] { return Time::RealtimeSinceStartup(); });
  }

  bool quit = false;
  Application::SetQuitHandler([&quit] { quit = true; });
  if (window) {
    Application::SetMinimizeHandler([w = window.get()] { w->Minimize(); });
    engine.SetInputHook([&quit, w = window.get()] {
      if (!w->PumpEvents()) quit = true;
    });
    engine.SetRenderHook([w = window.get()] {
      const Camera* camera = Camera::Main();
      w->Present(camera ? camera->backgroundColor : Color::Black());
    });
  }

  RegisterGameScenes();
  SceneManager::LoadScene(kGameSceneIndex);

  long long frame = 0;
  while (!quit && (!options.frames || frame < *options.frames)) {
    engine.RunFrame();
    ++frame;
  }
  Application::SetQuitHandler(nullptr);
  Application::SetMinimizeHandler(nullptr);
  return 0;
}

}  // namespace deepdrill
