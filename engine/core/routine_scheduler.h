// Private to core: runs routines in the order they started.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/routine.h"

namespace engine {

class RoutineScheduler {
 public:
  // Update resumes the other kinds of wait; FixedStep and EndOfFrame waits end only in the pass of
  // the same name.
  enum class Pass { Update, FixedStep, EndOfFrame };

  RoutineId Start(Behaviour* host, std::unique_ptr<RoutineBody> body);
  void Stop(RoutineId id);
  void StopAll(const Behaviour* host);
  bool IsRunning(RoutineId id) const;
  void Run(Pass pass);
  // Has to come before Run(Pass::FixedStep): Ready wants a count above the one stored when the
  // wait began.
  void OnFixedStep() { ++fixedSteps_; }
  void Clear();
  // Counts live routines, while entries_ may still hold dead ones.
  std::size_t count() const { return byId_.size(); }

 private:
  // The wait fields are written after each step that returns a wait; Ready measures from them.
  struct Entry {
    RoutineId id = 0;
    Behaviour* host = nullptr;
    std::unique_ptr<RoutineBody> body;
    Wait wait;
    std::int64_t waitFrame = 0;
    std::int64_t waitFixed = 0;
    double waitStart = 0;
    std::uint64_t waitPass = 0;
    bool running = false;
    bool dead = false;
  };
  bool Ready(Entry& e, Pass pass);
  void Step(Entry& e);
  void Kill(Entry& e);
  void Compact();

  std::vector<std::unique_ptr<Entry>> entries_;
  // Points into entries_, which owns the entries. Kill removes the id before its entry can be
  // freed.
  std::unordered_map<RoutineId, Entry*> byId_;
  RoutineId nextId_ = 1;
  std::uint64_t pass_ = 0;
  std::int64_t fixedSteps_ = 0;
  int depth_ = 0;
  bool needsCompact_ = false;
};

}  // namespace engine
