#pragma once
// A throwaway PostgreSQL and Redis on loopback for one test, in a folder of the test's own:
// a fresh cluster (initdb, as the postgres user when the test runs as root, which
// PostgreSQL refuses to run as) and a Redis that keeps nothing on disk. Both stop and the
// folder goes when the object does.

#include <glob.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "ProgramRun.h"

namespace deepdrill::test {

/// A loopback port that was free a moment ago.
inline unsigned short FreeLoopbackPort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  close(s);
  return ntohs(address.sin_port);
}

class ScaleOutServices {
 public:
  /// The services in folder, made now (anything there before is removed) and removed with
  /// the object.
  explicit ScaleOutServices(std::filesystem::path folder) : folder_(std::move(folder)) {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    std::filesystem::create_directories(folder_);
    const std::string bin = PostgresBin();
    if (bin.empty() || RunProcess("redis-server", {"--version"}).status != 0) {
      missing_ = "PostgreSQL or Redis is not installed";
      return;
    }
    StartPostgres(bin);
    if (missing_.empty()) StartRedis();
  }
  ~ScaleOutServices() {
    if (redis_ > 0) {
      kill(redis_, SIGKILL);
      waitpid(redis_, nullptr, 0);
    }
    if (redisOut_ >= 0) close(redisOut_);
    if (postgresStarted_) RunAsPostgres(PostgresBin() + "/pg_ctl", {"-D", Cluster().string(), "-m", "immediate", "stop"});
  }
  ScaleOutServices(const ScaleOutServices&) = delete;
  ScaleOutServices& operator=(const ScaleOutServices&) = delete;

  /// Why the services are not there (empty when they are).
  const std::string& Missing() const { return missing_; }
  /// The server's options for them.
  std::vector<std::string> ServerOptions() const {
    return {"--postgres", Postgres(), "--redis", "127.0.0.1:" + std::to_string(redisPort_)};
  }
  std::string Postgres() const {
    return "host=127.0.0.1 port=" + std::to_string(postgresPort_) + " user=deepdrill dbname=postgres";
  }
  const std::string& RedisHost() const { return redisHost_; }
  int RedisPort() const { return redisPort_; }

 private:
  static std::string PostgresBin() {
    glob_t found{};
    std::string bin;
    if (glob("/usr/lib/postgresql/*/bin/initdb", 0, nullptr, &found) == 0 && found.gl_pathc > 0) {
      bin = std::filesystem::path(found.gl_pathv[found.gl_pathc - 1]).parent_path().string();
    }
    globfree(&found);
    return bin;
  }
  static ProgramRun RunAsPostgres(const std::string& program, const Args& args) {
    if (geteuid() != 0) return RunProcess(program, args);
    return RunProcess("runuser", Args{"-u", "postgres", "--", program} + args);
  }
  std::filesystem::path Cluster() const { return folder_ / "postgres"; }

  void StartPostgres(const std::string& bin) {
    std::filesystem::create_directories(Cluster());
    if (geteuid() == 0) RunProcess("chown", {"postgres:postgres", Cluster().string()});
    const ProgramRun made =
        RunAsPostgres(bin + "/initdb", Words("--no-sync -A trust -U deepdrill") + Args{"-D", Cluster().string()});
    if (made.status != 0) {
      missing_ = "initdb: " + made.output;
      return;
    }
    postgresPort_ = FreeLoopbackPort();
    // Loopback TCP only: a socket file's path under the test's folder can be longer than
    // the system allows.
    const std::string settings = "-p " + std::to_string(postgresPort_) +
                                 " -k '' -c listen_addresses=127.0.0.1 -c fsync=off -c shared_buffers=16MB";
    const ProgramRun started = RunAsPostgres(
        bin + "/pg_ctl", {"-w", "-D", Cluster().string(), "-l", (Cluster() / "log").string(), "-o", settings, "start"});
    postgresStarted_ = started.status == 0;
    if (!postgresStarted_) missing_ = "pg_ctl: " + started.output;
  }

  void StartRedis() {
    redisPort_ = FreeLoopbackPort();
    std::vector<std::string> args = {"redis-server", "--port", std::to_string(redisPort_), "--bind", "127.0.0.1",
                                     "--save", "", "--appendonly", "no", "--dir", folder_.string()};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return;
    redis_ = fork();
    if (redis_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      execvp(argv[0], argv.data());
      _exit(127);
    }
    close(out[1]);
    // Redis says when it takes connections.
    std::string said;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (said.find("Ready to accept connections") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
      pollfd ready{out[0], POLLIN, 0};
      if (poll(&ready, 1, 200) <= 0) continue;
      char buffer[512];
      const ssize_t n = read(out[0], buffer, sizeof buffer);
      if (n <= 0) break;
      said.append(buffer, static_cast<std::size_t>(n));
    }
    // Kept open: Redis goes on writing its log there.
    redisOut_ = out[0];
    if (said.find("Ready to accept connections") == std::string::npos) missing_ = "redis-server: " + said;
  }

  std::filesystem::path folder_;
  // The folder goes last, once both services have stopped.
  struct Folder {
    std::filesystem::path path;
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  };
  Folder owner_{folder_};
  std::string missing_;
  bool postgresStarted_ = false;
  unsigned short postgresPort_ = 0;
  pid_t redis_ = -1;
  int redisOut_ = -1;
  std::string redisHost_ = "127.0.0.1";
  unsigned short redisPort_ = 0;
};

}  // namespace deepdrill::test
