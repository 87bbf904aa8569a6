// Index
//   [SECTION] Run services   the store, renderer, audio and online service a run holds
//   [SECTION] Frames         the engine's settings, the display and the frame loop of a play
//   [SECTION] Other runs     the store printed, a replay verified or played back
//   [SECTION] Entry          the starting language and RunGame

#include "app/GameApp.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "app/AutoPlayer.h"
#include "app/ProgramTimings.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "app/WindowOptions.h"
#include "game/GameFiles.h"
#include "game/GameRegistration.h"
#include "game/SceneIndices.h"
#include "game/Setting.h"
#include "online/BackendManager.h"
#include "online/BackendWorker.h"
#include "platform/Application.h"
#include "platform/ChildProgram.h"
#include "platform/AudioSystem.h"
#include "platform/Clock.h"
#include "platform/DataFolder.h"
#include "platform/DateTime.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/KeyValueStore.h"
#include "platform/QuotedInput.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/RenderSystem.h"
#include "platform/Renderer.h"
#include "platform/SceneManager.h"
#include "platform/Screen.h"
#include "platform/SdlRenderer.h"
#include "platform/SdlWindow.h"
#include "platform/SoftwareRenderer.h"
#include "platform/Time.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/BackendClient.h"
#include "platform/services/DeviceIdentifier.h"
#include "platform/services/EmbeddedBackend.h"
#include "platform/services/PasswordHash.h"
#include "platform/services/HttpBackend.h"
#include "scenes/AppIcon.h"
#include "replay/Replay.h"
#include "replay/ReplayFolder.h"
#include "replay/ReplaySession.h"
#include "replay/ReplayVerifier.h"
#include "replay/ReplayWatch.h"
#include "replay/RunRecorder.h"
#include "scenes/GameScenes.h"

namespace deepdrill {
namespace {

namespace fs = std::filesystem;
using namespace platform;

constexpr int kWindowWidthPt = 450;
constexpr int kWindowHeightPt = 800;
constexpr int kHeadlessWidthPx = 720;
constexpr int kHeadlessHeightPx = 1280;

// Exit status of a run the script could not play as written.
constexpr int kScriptFailedStatus = 2;
// How long the last try to save a run's progress waits for another process's lock.
constexpr std::chrono::milliseconds kExitLockWait{1000};
// Longest wait at the end for a ranking server to answer what the game asked last.
constexpr std::chrono::milliseconds kLeftRequestsWait{10000};

// [SECTION] Run services

// Keeps the active store registered for exactly as long as it lives.
struct ActiveStore {
  explicit ActiveStore(std::unique_ptr<KeyValueStore> s) : store(std::move(s)) { KeyValueStore::SetActive(store.get()); }
  ~ActiveStore() { KeyValueStore::SetActive(nullptr); }
  std::unique_ptr<KeyValueStore> store;
};

// Keeps the renderer registered for exactly as long as it lives.
struct CurrentRenderer {
  explicit CurrentRenderer(std::unique_ptr<Renderer> r) : renderer(std::move(r)) { Renderer::SetCurrent(renderer.get()); }
  ~CurrentRenderer() { Renderer::SetCurrent(nullptr); }
  std::unique_ptr<Renderer> renderer;
};

// Audio runs while the engine does: started once it exists, stopped before it goes.
struct AudioRun {
  explicit AudioRun(bool headless) { AudioSystem::Start(headless); }
  ~AudioRun() { AudioSystem::Stop(); }
};


// The online service answers for the whole run and goes once the engine has: its worker
// may still write a sign-in answer into the store, which outlives it. With --server it is a
// ranking server over the network; otherwise the embedded backend in the data folder.
struct BackendRun {
  BackendRun(const fs::path& dataDir, double serverOffsetSec, bool staged, const std::string& serverUrl) {
    if (!serverUrl.empty()) {
      HttpBackend::Options remoteOptions;
      remoteOptions.url = serverUrl;
      // The ladder's best run goes with each score report: the server ranks no best without it.
      remoteOptions.bestRunFile = dataDir / ReplayFolder::kFolderName / ReplayFolder::kBestName;
      remote = std::make_shared<HttpBackend>(remoteOptions);
      BackendClient::SetDefault(remote);
      return;
    }
    EmbeddedBackend::Options backendOptions;
    backendOptions.file = dataDir / EmbeddedBackend::kFileName;
    backendOptions.staged = staged;
    backendOptions.serverOffsetSec = serverOffsetSec;
    // The one password this backend ever sees is the device's own identifier, 128 random
    // bits: no hashing cost adds to what guessing it takes, and the interactive cost's
    // 64 MiB would be twice the memory the whole game runs in.
    backendOptions.passwordCost = PasswordHash::Minimum();
    backend = std::make_shared<EmbeddedBackend>(backendOptions);
    BackendClient::SetDefault(backend);
  }
  ~BackendRun() { BackendClient::SetDefault(nullptr); }
  BackendRun(const BackendRun&) = delete;
  BackendRun& operator=(const BackendRun&) = delete;

  /// The backend has answered all it was asked: a headless frame waits for it, so a run
  /// replays the same way, against a server too (whose requests otherwise never hold up a
  /// frame).
  void WaitIdle(bool engineRunning) {
    if (backend) backend->WaitIdle();
    if (!remote) return;
    remote->WaitIdle();
    if (!engineRunning) {
      // The manager's requests asked in the last frames (a nickname, a best) still go out
      // once the engine has gone; a server that does not answer holds the exit a while only.
      if (!BackendWorker::WaitForLeftRequests(kLeftRequestsWait)) {
        Log::Warning("the ranking server did not answer the last requests before the game ended");
      }
      return;
    }
    if (BackendManager* manager = BackendManager::Instance()) manager->WaitIdle();
    // Waiting on the manager's requests may have let the client's sign-in through as well.
    remote->WaitIdle();
  }
  bool CommitToFile(std::string* error) { return !backend || backend->CommitToFile(error); }

  std::shared_ptr<EmbeddedBackend> backend;
  std::shared_ptr<HttpBackend> remote;
};

// [SECTION] Frames

// The typeface named and the term table read, for the engine to come; none with one line on
// err when the terms cannot be read.
std::optional<TermTable> ReadGameFiles(std::ostream& err) {
  UseGameFonts();
  if (std::optional<TermTable> terms = ReadGameTerms()) return terms;
  const fs::path terms = GameTermFile();
  err << "deepdrill: "
      << (terms.empty() ? "the game's data folder is missing (looked in " + GameDataFolderPlaces() + ")"
                        : "the term table " + QuotedInput(terms.string()) + " is missing or damaged")
      << "\n";
  return std::nullopt;
}

// Runs the frames while keepRunning holds: each one step headless, as many steps as the
// displayed frame is due in a window; afterStep after each step.
void RunSteps(Engine& engine, bool headless, const std::function<bool()>& keepRunning,
              const std::function<bool()>& afterStep) {
  while (keepRunning()) {
    if (headless) {
      engine.RunFrame();
      afterStep();
    } else {
      engine.RunDisplayFrame(afterStep);
    }
  }
}

// The engine's settings for a run: its seed is the command line's, else a fresh one in a
// window (headless, the engine's own fixed seed), so a headless run is the same every time.
EngineConfig RunConfig(const CommandLine& options) {
  EngineConfig config;
  config.headless = options.headless;
  if (options.seed) {
    config.seed = *options.seed;
  } else if (!options.headless) {
    config.seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
  return config;
}

// Where a run's frames go: the window and its renderer, or headless the picture in memory.
// Its renderer is the current one for as long as it lives.
struct Display {
  std::unique_ptr<SdlWindow> window;
  SdlRenderer* windowRenderer = nullptr;
  SoftwareRenderer* pictureRenderer = nullptr;
  std::optional<CurrentRenderer> current;
};

// Opens the run's display and sizes the screen in config to it; false, with one line on
// err, when the window does not open.
bool OpenDisplay(const CommandLine& options, EngineConfig& config, Display& display, std::ostream& err) {
  if (options.headless) {
    config.screenWidthPx = options.widthPx > 0 ? options.widthPx : kHeadlessWidthPx;
    config.screenHeightPx = options.heightPx > 0 ? options.heightPx : kHeadlessHeightPx;
    auto software = std::make_unique<SoftwareRenderer>(config.screenWidthPx, config.screenHeightPx);
    display.pictureRenderer = software.get();
    display.current.emplace(std::move(software));
    return true;
  }
  std::string error;
  // The window opens as the player left it; a size on the command line wins.
  WindowPlacement placement;
  placement.widthPt = kWindowWidthPt;
  placement.heightPt = kWindowHeightPt;
  placement = WindowOptions::Read(KeyValueStore::Active(), placement);
  if (options.widthPx > 0) {
    placement.widthPt = options.widthPx;
    placement.heightPt = options.heightPx;
  }
  display.window = SdlWindow::Open(placement, "Deepdrill", &error);
  if (!display.window) {
    err << "deepdrill: " << error << " (try --headless)\n";
    return false;
  }
  auto sdl = std::make_unique<SdlRenderer>(display.window->NativeRenderer());
  display.windowRenderer = sdl.get();
  display.current.emplace(std::move(sdl));
  config.screenWidthPx = display.window->Viewport().width;
  config.screenHeightPx = display.window->Viewport().height;
  return true;
}

// What the application around the engine is for this run: its terms and language, whether
// the internet is there, its calendar, its quit and minimise, and a script's window feeds.
void SetUpApplication(const CommandLine& options, TermTable terms, SdlWindow* window,
                      std::optional<ScriptRunner>& runner, bool& quit) {
  Localization::Use(std::move(terms));
  // --lang is for this run only: the stored choice stays the player's.
  Localization::SetCurrentLanguage(StartingLanguage(options, Setting::Language()));
  Application::SetInternetReachable(!options.offline);
  if (options.headless) {
    // A headless run keeps a simulated calendar too, so a run is the same every time.
    const DateTime start = options.clock.empty() ? Clock::DeviceNow() : *DateTime::ParseIso8601(options.clock);
    Clock::UseSimulated(start, [] { return Time::RealtimeSinceStartup(); });
  }
  Application::SetQuitHandler([&quit] { quit = true; });
  if (window) Application::SetMinimizeHandler([window] { window->Minimize(); });
  // A script's keys and sizes go through the window, as the player's would.
  if (window && runner) {
    runner->SetKeyFeed([window](Key key, bool down) { window->FeedKey(key, down); });
    runner->SetResizer([window](int widthPx, int heightPx) { window->Resize(widthPx, heightPx); });
  }
}

// Keeps the window's placement for the next start: fullscreen on or off at once, so a game
// that ends badly still opens that way; the rest when the run ends.
class PlacementKeeper {
 public:
  explicit PlacementKeeper(const SdlWindow* window) : window_(window) {
    if (window_) saved_ = window_->Placement();
  }
  void Keep(bool onlyFullscreenChange) {
    if (!window_) return;
    const WindowPlacement now = window_->Placement();
    if (onlyFullscreenChange && saved_ && saved_->fullscreen == now.fullscreen) return;
    WindowOptions::Write(KeyValueStore::Active(), now);
    saved_ = now;
  }

 private:
  const SdlWindow* window_;
  std::optional<WindowPlacement> saved_;
};

// The built-in player's steering as --autoplay-steer names it; drag unless told otherwise.
AutoPlayer::Steering SteeringNamed(const std::string& name) {
  if (name == "keys") return AutoPlayer::Steering::Keys;
  if (name == "stick") return AutoPlayer::Steering::Stick;
  return AutoPlayer::Steering::Drag;
}

// What feeds each frame and what each drawn frame goes to. The script feeds first, so a
// script's taps can be mixed with the player's play; the player's pointer of the frame is
// the last one fed.
void SetFrameHooks(Engine& engine, Display& display, RunRecorder& recorder, std::optional<ScriptRunner>& runner,
                   std::optional<AutoPlayer>& player, bool& quit) {
  engine.SetInputHook([&] {
    // The recorder takes the last frame's step before anything of this frame is fed.
    recorder.BeforeFrame();
    if (display.window && !display.window->PumpEvents()) quit = true;
    if (runner) runner->BeginFrame();
    if (player) player->BeginFrame();
  });
  engine.SetRenderHook([&] {
    // The window may have been resized since the last frame.
    if (display.windowRenderer) display.windowRenderer->SetViewport(display.window->Viewport());
    // Headless, the picture is the screen: a resized screen draws a picture of its size.
    SoftwareRenderer* picture = display.pictureRenderer;
    if (picture && (picture->WidthPx() != Screen::Width() || picture->HeightPx() != Screen::Height())) {
      picture->Resize(Screen::Width(), Screen::Height());
    }
    Renderer& renderer = *display.current->renderer;
    RenderSystem::DrawFrame(renderer);
    ProgramTimings::MarkFramePresented();
    if (runner) runner->FrameDrawn(renderer);
  });
}

// What the built-in player did in the run, in one line.
void PrintAutoplayStats(const AutoPlayer::Stats& played, std::ostream& out) {
  out << "autoplay: " << played.runsStarted << " runs, " << played.clears << " clears, " << played.bonusVideos
      << " bonus videos, " << played.deaths << " deaths, " << played.revives << " revives, " << played.giveUps
      << " give-ups, " << played.framesInRun << " frames in a run\n";
}

// The engine part of a run, from the first frame to the last; the engine and everything it
// holds are gone when this returns, so whatever they saved is in the store.
int PlayFrames(const CommandLine& options, TermTable terms, std::optional<ScriptRunner>& runner,
               BackendRun& backend, RunRecorder& recorder, std::ostream& out, std::ostream& err) {
  EngineConfig config = RunConfig(options);
  Display display;
  if (!OpenDisplay(options, config, display, err)) return 1;

  // Declared before the engine, so that nothing its objects do while it goes finds it gone.
  bool quit = false;
  Engine engine(config);  // seeds the game-wide generator
  AudioRun audio(options.headless);
  SetUpApplication(options, std::move(terms), display.window.get(), runner, quit);
  PlacementKeeper placement(display.window.get());
  std::optional<AutoPlayer> player;
  if (options.autoplay) player.emplace(SteeringNamed(options.autoplaySteer));
  SetFrameHooks(engine, display, recorder, runner, player, quit);

  RegisterGameScenes();
  SceneManager::LoadScene(kBootSceneIndex);

  long long frame = 0;
  const auto keepRunning = [&] {
    return !quit && (!options.frames || frame < *options.frames) && !(runner && runner->Finished());
  };
  // Every frame is one game step; a window runs the steps its displayed frame is due.
  const auto afterStep = [&] {
    // Simulated frames run far faster than the real clock; a headless frame ends only once
    // the online service has answered what it was asked, so a run replays the same way.
    if (options.headless) backend.WaitIdle(true);
    ++frame;
    if (runner) runner->EndFrame();
    placement.Keep(/*onlyFullscreenChange=*/true);
    return keepRunning();
  };
  RunSteps(engine, options.headless, keepRunning, afterStep);
  recorder.Finish();
  placement.Keep(/*onlyFullscreenChange=*/false);

  if (player) PrintAutoplayStats(player->GetStats(), out);
  if (runner && !runner->Error().empty()) {
    err << "deepdrill: " << runner->Error() << "\n";
    return kScriptFailedStatus;
  }
  return 0;
}

// [SECTION] Other runs

// Prints the store without touching it: the file is read into memory read-only, and a
// store that does not exist is not made.
int DumpStore(const fs::path& storeFile, std::ostream& out, std::ostream& err) {
  std::error_code ec;
  if (!fs::is_regular_file(storeFile, ec)) {
    err << "deepdrill: there is no store at " << storeFile.string() << "\n";
    return 1;
  }
  try {
    out << KeyValueStore::OpenFileStaged(storeFile)->DumpJson() << "\n";
  } catch (const std::exception& e) {
    err << "deepdrill: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

// Verifies a replay headless and prints the verdict; touches no data folder.
int VerifyReplay(const CommandLine& options, std::ostream& out, std::ostream& err) {
  const VerifyReport report = ReplayVerifier::VerifyFile(options.verifyFile, RegisterGameScenes);
  out << report.ToJsonLine() << "\n";
  if (report.verdict == VerifyReport::Verdict::Refused) {
    err << "deepdrill: " << QuotedInput(options.verifyFile) << " is no replay this game can play: " << report.refusal
        << "\n";
  }
  return report.ExitStatus();
}

// Plays a replay back in the window (at its own speed, its picture scaled into the window)
// or headless, with the script's shots; reads and writes nothing of the player's.
int PlayReplay(const CommandLine& options, std::optional<ScriptRunner>& runner, std::ostream& out,
               std::ostream& err) {
  ReplayError error;
  std::optional<Replay> replay = Replay::Load(options.replayFile, &error);
  if (!replay) {
    err << "deepdrill: " << QuotedInput(options.replayFile) << " is no replay this game can play: " << error.message
        << "\n";
    return kScriptFailedStatus;
  }
  std::optional<TermTable> terms = ReadGameFiles(err);
  if (!terms) return 1;
  const int widthPx = replay->start.screenWidthPx;
  const int heightPx = replay->start.screenHeightPx;
  std::unique_ptr<SdlWindow> window;
  if (!options.headless) {
    std::string windowError;
    // The window keeps the picture's shape, as large as the usual window.
    const int h = kWindowHeightPt;
    const int w = std::max(1, h * widthPx / heightPx);
    window = SdlWindow::Open(w, h, "Deepdrill replay", &windowError);
    if (!window) {
      err << "deepdrill: " << windowError << " (try --headless)\n";
      return 1;
    }
  }
  // The game draws at the replay's screen size whatever the window; the window shows it scaled.
  CurrentRenderer current(std::make_unique<SoftwareRenderer>(widthPx, heightPx));
  Renderer& renderer = *current.renderer;

  bool quit = false;
  // The session outlives the engine (its store and its backend are the run's), but sets the
  // run up in it: the engine comes first.
  std::optional<ReplaySession> session;
  EngineConfig config;
  config.headless = options.headless;
  config.screenWidthPx = widthPx;
  config.screenHeightPx = heightPx;
  if (options.seed) config.seed = *options.seed;
  Engine engine(config);
  Localization::Use(*std::move(terms));
  session.emplace(std::move(*replay));
  AudioRun audio(options.headless);
  engine.SetDrawEveryFrame(!options.headless);
  Application::SetQuitHandler([&quit] { quit = true; });
  engine.SetInputHook([&] {
    session->BeforeFrame();
    if (window && !window->PumpViewerEvents()) quit = true;
    if (runner) runner->BeginFrame();
  });
  engine.SetRenderHook([&] {
    RenderSystem::DrawFrame(renderer);
    if (window) window->ShowPicture(renderer.ReadPixels());
    if (runner) runner->FrameDrawn(renderer);
  });
  session->Begin(RegisterGameScenes);

  // A window shows the fade that follows the run's end before it closes.
  constexpr long long kLingerFrames = 60;
  long long frame = 0;
  long long finishedAt = -1;
  const auto keepRunning = [&] {
    if (quit || (options.frames && frame >= *options.frames) || (runner && runner->Finished())) return false;
    if (runner) return true;
    if (!session->Finished()) return true;
    if (finishedAt < 0) finishedAt = frame;
    return !window ? false : frame - finishedAt < kLingerFrames;
  };
  const auto afterStep = [&] {
    session->Sandbox().Backend().WaitIdle();
    ++frame;
    if (runner) runner->EndFrame();
    return keepRunning();
  };
  RunSteps(engine, options.headless, keepRunning, afterStep);
  // What the play came to, once it has come to its end.
  if (session->Finished()) out << ReplayVerifier::Judge(*session).ToJsonLine() << "\n";
  if (runner && !runner->Error().empty()) {
    err << "deepdrill: " << runner->Error() << "\n";
    return kScriptFailedStatus;
  }
  return 0;
}

}  // namespace

// [SECTION] Entry

std::string StartingLanguage(const CommandLine& options, std::string_view chosen) {
  if (!options.lang.empty()) return options.lang;
  const std::vector<std::string> offered = Localization::Languages();
  if (std::find(offered.begin(), offered.end(), chosen) != offered.end()) return std::string(chosen);
  return Localization::SystemLanguage();
}

int RunGame(const CommandLine& options, std::ostream& out, std::ostream& err) {
  if (options.help) {
    out << CommandLineHelp();
    return 0;
  }
  if (options.version) {
    out << "deepdrill " << Application::Version() << "\n";
    return 0;
  }
  if (!options.iconFile.empty()) {
    if (DrawAppIcon(options.iconFile)) return 0;
    err << "deepdrill: cannot write the icon to " << QuotedInput(options.iconFile) << "\n";
    return 1;
  }
  if (!options.verifyFile.empty()) return VerifyReplay(options, out, err);
  // The whole script is read first: a bad line stops the run before anything plays.
  std::optional<ScriptRunner> runner;
  if (!options.scriptFile.empty()) {
    std::string error;
    std::optional<Script> script = Script::Load(options.scriptFile, &error);
    if (!script) {
      err << "deepdrill: " << error << "\n";
      return kScriptFailedStatus;
    }
    if (!options.replayFile.empty() && script->FirstInputLine() != 0) {
      err << "deepdrill: script line " << script->FirstInputLine()
          << ": a replay plays its own input; its script may only wait, run frames, take shots and quit\n";
      return kScriptFailedStatus;
    }
    runner.emplace(std::move(*script), fs::path(options.screenshotDir));
  }
  if (!options.replayFile.empty()) return PlayReplay(options, runner, out, err);

  const fs::path dataDir = options.dataDir.empty() ? PlayerDataFolder() : fs::path(options.dataDir);
  const fs::path storeFile = dataDir / "store.db";
  if (options.dumpStore) return DumpStore(storeFile, out, err);

  std::error_code ec;
  const bool folderWasThere = fs::exists(dataDir, ec);
  fs::create_directories(dataDir, ec);
  if (ec) {
    err << "deepdrill: cannot create the data folder " << QuotedInput(dataDir.string()) << ": " << ec.message() << "\n";
    return 1;
  }
  // A failed run leaves no trace, not even the folder it made for itself: it goes with the
  // empty folders the services made in it, unless something was written there.
  struct FolderOfAFailedRun {
    ~FolderOfAFailedRun() {
      if (!remove) return;
      std::error_code ignored;
      std::vector<fs::path> folders;
      for (auto it = fs::recursive_directory_iterator(folder, ignored); it != fs::recursive_directory_iterator();
           it.increment(ignored)) {
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) folders.push_back(it->path());
      }
      // Deepest first; a folder that is not empty stays, and so does everything above it.
      for (auto it = folders.rbegin(); it != folders.rend(); ++it) fs::remove(*it, ignored);
      fs::remove(folder, ignored);
    }
    fs::path folder;
    bool remove = false;
  } madeFolder{dataDir, !folderWasThere};

  // One game per data folder: two would each save their own record over the other's.
  std::string lockError;
  const std::optional<DataFolderLock> folderLock = DataFolderLock::Acquire(dataDir, &lockError);
  if (!folderLock) {
    err << "deepdrill: " << lockError << "\n";
    if (!options.headless) SdlWindow::ShowError("Deepdrill", lockError);
    return 1;
  }

  // A scripted run plays on a copy of the store and saves it only when the run ends as
  // asked, so a script that fails halfway leaves the player's store as it was.
  std::unique_ptr<ActiveStore> store;
  try {
    store = std::make_unique<ActiveStore>(runner ? KeyValueStore::OpenFileStaged(storeFile)
                                                 : KeyValueStore::OpenFile(storeFile));
  } catch (const std::exception& e) {
    err << "deepdrill: " << e.what() << "\n";
    return 1;
  }
  // A save that fails is said at once, whether the log is on or not; the game plays on and
  // the store writes it again at the next chance.
  store->store->SetFailureReporter([&err](std::string_view line) { err << "deepdrill: " << line << "\n"; });

  std::optional<TermTable> terms = ReadGameFiles(err);
  if (!terms) return 1;
  // Everything a scripted run writes waits until the run has ended as asked: a run that
  // fails changes no file.
  KeyValueStore& kv = *store->store;
  const bool staged = kv.IsStaged();
  AnalyticsService::SetDataFolder(dataDir, staged);
  DeviceIdentifier::SetDataFolder(dataDir, staged);

  BackendRun backend(dataDir, options.serverOffsetSec.value_or(0.0), staged, options.serverUrl);
  // Every run leaves its replay; a scripted run's wait, like its store, until it has ended
  // as asked.
  ReplayFolder replays(dataDir);
  std::vector<std::pair<Replay, bool>> heldReplays;
  const auto keepReplay = [&replays, &err](const Replay& replay, bool ladder) {
    std::string error;
    if (!replays.Save(replay, ladder, &error)) err << "deepdrill: the replay of a run could not be kept: " << error << "\n";
  };
  RunRecorder recorder([&](const Replay& replay, bool ladder) {
    if (staged) {
      heldReplays.emplace_back(replay, ladder);
    } else {
      keepReplay(replay, ladder);
    }
  });
  // "Watch the best run": another run of this program plays it, in a window of its own (a
  // headless game's runs headless to its end, its verdict on the shared output), one at a
  // time; the game waits for it before it ends.
  std::optional<ChildProgram> viewer;
  struct WatchOffered {
    WatchOffered(const fs::path& folder, ReplayWatch::Player player) {
      ReplayWatch::SetDataFolder(folder);
      ReplayWatch::SetPlayer(std::move(player));
    }
    ~WatchOffered() {
      ReplayWatch::SetPlayer(nullptr);
      ReplayWatch::SetDataFolder({});
    }
  } watchOffered(dataDir, [&viewer, &options, &err](const fs::path& best) {
    if (viewer && viewer->Running()) return false;
    std::vector<std::string> args{"--replay", best.string()};
    if (options.headless) args.push_back("--headless");
    std::string error;
    ChildProgram started = ChildProgram::Start(args, &error);
    if (!started.Started()) {
      err << "deepdrill: the best run cannot be played: " << error << "\n";
      return false;
    }
    viewer = std::move(started);
    return true;
  });
  const int status = PlayFrames(options, *std::move(terms), runner, backend, recorder, out, err);
  if (status != 0) return status;
  // The engine is gone; once the online service has answered, nothing writes any more.
  backend.WaitIdle(false);
  // Nothing waits on the store any more, so a lock held elsewhere may be waited for a while.
  if (kv.HasUnsavedWrites() && !kv.RetryUnsavedWrites(kExitLockWait)) {
    err << "deepdrill: the progress of this run could not be saved: " << kv.LastWriteError() << "\n";
    return 1;
  }
  std::string error;
  const bool committed = kv.CommitToFile(&error) && backend.CommitToFile(&error);
  if (!committed || !DeviceIdentifier::CommitHeld() || !AnalyticsService::CommitHeld()) {
    err << "deepdrill: " << (error.empty() ? "cannot write the data folder " + dataDir.string() : error) << "\n";
    return 1;
  }
  for (const auto& [replay, ladder] : heldReplays) keepReplay(replay, ladder);
  madeFolder.remove = false;
  return 0;
}

}  // namespace deepdrill
