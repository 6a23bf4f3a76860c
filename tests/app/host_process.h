// Runs the built host program with arguments and an environment, capturing its output.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace apptest {

struct ProcessResult {
  bool exited = false;  // ended by exit (not by a signal or the time-out)
  // Stays -1 after a signal, a time-out or a failed start.
  int code = -1;
  std::string out;
  std::string err;
};

// A file that cannot be opened reads as an empty string.
inline std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Starts `program` with `args` and exactly `env` ("NAME=value"), output into files in `scratch`.
// `whileRunning` (if set) is called with the child's id, once, shortly after the start.
inline ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                                const std::vector<std::string>& env,
                                const std::filesystem::path& scratch,
                                std::function<void(pid_t)> whileRunning = nullptr,
                                std::chrono::seconds timeout = std::chrono::seconds(60)) {
  // Files rather than pipes, so a child that prints a lot cannot block on a full pipe while nobody
  // reads.
  std::filesystem::path outFile = scratch / "stdout.txt";
  std::filesystem::path errFile = scratch / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  // argv and envp point into the strings of these stores, so the stores must not change or go away
  // before posix_spawn returns.
  std::vector<std::string> argvStore = {program};
  argvStore.insert(argvStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argvStore) argv.push_back(a.data());
  // posix_spawn finds the end of both arrays by the null pointer.
  argv.push_back(nullptr);
  std::vector<std::string> envStore = env;
  std::vector<char*> envp;
  for (auto& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);

  ProcessResult result;
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // Nothing was started, so the result keeps its defaults and both texts are empty.
  if (rc != 0) return result;
  // Runs before the first waitpid, so the id still belongs to this child even if it has already
  // ended. The time spent here does not count against the time-out.
  if (whileRunning) whileRunning(pid);

  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // Waits for the killed child, so that no zombie is left and the error file is complete. The
      // result keeps exited false and leaves out empty.
      waitpid(pid, &status, 0);
      result.err = ReadAll(errFile);
      return result;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  result.exited = WIFEXITED(status);
  // The exit status has a meaning only for a child that ended by exit.
  result.code = result.exited ? WEXITSTATUS(status) : -1;
  result.out = ReadAll(outFile);
  result.err = ReadAll(errFile);
  return result;
}

}  // namespace apptest
