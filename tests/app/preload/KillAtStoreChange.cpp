// Preloaded into the game by the kill test, so that a kill falls at an exact, repeatable
// point of a save rather than wherever the scheduler lets a watcher's signal land. It counts
// the calls that change a file of the store (a write, a truncation, a removal or a rename of
// the database or one of its journals) and kills the process with SIGKILL just before the
// Nth, which is then never made: what the disk holds is exactly what the first N - 1 left.
//
//   DEEPDRILL_KILL_FILE  name of the database file, "store.db"; its journals are the names
//                        it begins ("store.db-wal", "store.db-journal"), except the
//                        shared-memory index, which whoever opens the store next rebuilds
//   DEEPDRILL_KILL_AT    N, from 1; unset or 0 kills nothing, and the run ends as it would
//
// The game writes its store from its main thread alone, so with a seeded, headless run the
// Nth change is the same call every time.

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

std::string_view g_file;
long g_killAt = 0;
std::atomic<long> g_changes{0};

__attribute__((constructor)) void ReadSettings() {
  if (const char* file = std::getenv("DEEPDRILL_KILL_FILE")) g_file = file;
  if (const char* at = std::getenv("DEEPDRILL_KILL_AT")) g_killAt = std::strtol(at, nullptr, 10);
}

bool IsStoreName(std::string_view path) {
  if (g_file.empty()) return false;
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return name.starts_with(g_file) && !name.ends_with("-shm");
}

bool IsStorePath(const char* path) { return path != nullptr && IsStoreName(path); }

bool IsStoreFd(int fd) {
  if (g_file.empty() || fd < 0) return false;
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[4096];
  const ssize_t length = ::readlink(link, target, sizeof target);
  return length > 0 && IsStoreName(std::string_view(target, static_cast<std::size_t>(length)));
}

// Called before a change of the store is made.
void CountChange() {
  const long n = ++g_changes;
  if (g_killAt <= 0 || n != g_killAt) return;
  ::kill(::getpid(), SIGKILL);
  for (;;) ::pause();
}

template <class Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* data, size_t size) {
  static const auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
  if (IsStoreFd(fd)) CountChange();
  return next(fd, data, size);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t at) {
  static const auto next = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  if (IsStoreFd(fd)) CountChange();
  return next(fd, data, size, at);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off64_t at) {
  static const auto next = Next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
  if (IsStoreFd(fd)) CountChange();
  return next(fd, data, size, at);
}

int ftruncate(int fd, off_t length) {
  static const auto next = Next<int (*)(int, off_t)>("ftruncate");
  if (IsStoreFd(fd)) CountChange();
  return next(fd, length);
}

int ftruncate64(int fd, off64_t length) {
  static const auto next = Next<int (*)(int, off64_t)>("ftruncate64");
  if (IsStoreFd(fd)) CountChange();
  return next(fd, length);
}

int unlink(const char* path) {
  static const auto next = Next<int (*)(const char*)>("unlink");
  if (IsStorePath(path)) CountChange();
  return next(path);
}

int unlinkat(int folder, const char* path, int flags) {
  static const auto next = Next<int (*)(int, const char*, int)>("unlinkat");
  if (IsStorePath(path)) CountChange();
  return next(folder, path, flags);
}

int rename(const char* from, const char* to) {
  static const auto next = Next<int (*)(const char*, const char*)>("rename");
  if (IsStorePath(from) || IsStorePath(to)) CountChange();
  return next(from, to);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
  static const auto next = Next<int (*)(int, const char*, int, const char*)>("renameat");
  if (IsStorePath(from) || IsStorePath(to)) CountChange();
  return next(fromFolder, from, toFolder, to);
}

}  // extern "C"
