/*
 * Resumes routines whose wait has ended, in the order of entries_, once per Run pass. Start takes
 * the first step at once; each step returns a new wait, stamped with the frame, fixed step, time
 * and pass at which it began, and Ready compares those stamps in later passes. Kill only marks an
 * entry and unlinks its id; Compact or Clear removes it when no step is on the stack.
 */
#include "engine/core/routine_scheduler.h"

#include <algorithm>
#include <string>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace engine {

// Gives 0 when the body finishes, fails or is stopped within its first step, so a nonzero id was
// still running on return.
RoutineId RoutineScheduler::Start(Behaviour* host, std::unique_ptr<RoutineBody> body) {
  if (!body) return 0;
  // Entries are allocated one by one so that e stays valid when the step starts another routine
  // and entries_ grows.
  auto entry = std::make_unique<Entry>();
  Entry& e = *entry;
  e.id = nextId_++;
  e.host = host;
  e.body = std::move(body);
  e.body->host = host;
  e.body->id = e.id;
  entries_.push_back(std::move(entry));
  byId_[e.id] = &e;
  Step(e);
  return e.dead ? 0 : e.id;
}

void RoutineScheduler::Kill(Entry& e) {
  if (e.dead) return;
  e.dead = true;
  byId_.erase(e.id);
  needsCompact_ = true;
  // A running body is destroyed once its step returns.
  if (!e.running) e.body.reset();
}

void RoutineScheduler::Stop(RoutineId id) {
  auto it = byId_.find(id);
  if (it != byId_.end()) Kill(*it->second);
}

void RoutineScheduler::StopAll(const Behaviour* host) {
  for (auto& e : entries_) {
    if (!e->dead && e->host == host) Kill(*e);
  }
}

bool RoutineScheduler::IsRunning(RoutineId id) const { return byId_.count(id) != 0; }

void RoutineScheduler::Step(Entry& e) {
  e.running = true;
  std::optional<Wait> next;
  bool failed = false;
  // Counts nested steps: a routine may call back into Run or Clear, and entries must not be erased
  // while an outer loop or step still uses them.
  ++depth_;
  try {
    next = e.body->Resume();
  } catch (const std::exception& ex) {
    failed = true;
    Log::Error(std::string("Routine failed: ") + ex.what(), e.host ? e.host->sceneObject() : nullptr);
  } catch (...) {
    failed = true;
    Log::Error("Routine failed", e.host ? e.host->sceneObject() : nullptr);
  }
  --depth_;
  e.running = false;
  if (e.dead) {
    e.body.reset();
    return;
  }
  if (failed || !next) {
    Kill(e);
    e.body.reset();
    return;
  }
  e.wait = std::move(*next);
  e.waitFrame = Time::FrameCount();
  e.waitFixed = fixedSteps_;
  // Ready must read the same clock as the one stored here: real time for RealSeconds, game time
  // for Seconds.
  e.waitStart = e.wait.kind == Wait::Kind::RealSeconds ? Time::RealtimeSinceStartup() : Time::Now();
  e.waitPass = pass_;
}

bool RoutineScheduler::Ready(Entry& e, Pass pass) {
  const Wait& w = e.wait;
  if (e.waitPass == pass_) return false;  // began waiting during this very pass
  const bool laterFrame = Time::FrameCount() > e.waitFrame;
  switch (pass) {
    case Pass::FixedStep:
      return w.kind == Wait::Kind::FixedStep && fixedSteps_ > e.waitFixed;
    case Pass::EndOfFrame:
      return w.kind == Wait::Kind::EndOfFrame;
    case Pass::Update:
      break;
  }
  switch (w.kind) {
    case Wait::Kind::NextFrame: return laterFrame;
    // WaitFrames(3) begun in frame 10 resumes in the first Update pass from frame 13 on.
    case Wait::Kind::Frames: return Time::FrameCount() >= e.waitFrame + w.frames;
    case Wait::Kind::Seconds: return laterFrame && Time::Now() >= e.waitStart + w.seconds;
    case Wait::Kind::RealSeconds:
      return laterFrame && Time::RealtimeSinceStartup() >= e.waitStart + w.seconds;
    // An empty condition counts as met, here and for While, because calling an empty std::function
    // throws.
    case Wait::Kind::Until: return laterFrame && (!w.condition || w.condition());
    case Wait::Kind::While: return laterFrame && (!w.condition || !w.condition());
    case Wait::Kind::Operation: return laterFrame && (!w.operation || w.operation->IsDone());
    // No later frame is required. A child started by awaiting it sits after its parent in
    // entries_, so the parent notices its end in a following Update pass.
    case Wait::Kind::Routine: return !IsRunning(w.routine);
    case Wait::Kind::FixedStep:
    case Wait::Kind::EndOfFrame: return false;
  }
  return false;
}

void RoutineScheduler::Run(Pass pass) {
  ++pass_;
  // Routines started during the pass are appended past n and have already had their first step.
  // Indexing is used because that growth would invalidate iterators.
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Entry& e = *entries_[i];
    if (e.dead) continue;
    bool ready = false;
    // A condition that throws a standard exception ends its own routine only; the loop goes on
    // with the next.
    try {
      ready = Ready(e, pass);
    } catch (const std::exception& ex) {
      Log::Error(std::string("Routine wait condition failed: ") + ex.what(),
                 e.host ? e.host->sceneObject() : nullptr);
      Kill(e);
      continue;
    }
    if (ready) Step(e);
  }
  if (depth_ == 0) Compact();
}

void RoutineScheduler::Compact() {
  if (!needsCompact_) return;
  needsCompact_ = false;
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [](const std::unique_ptr<Entry>& e) { return e->dead; }),
                 entries_.end());
}

// Called from inside a step, this only marks the entries; the running body is freed when its step
// returns, and a later Run compacts the list.
void RoutineScheduler::Clear() {
  for (auto& e : entries_) Kill(*e);
  if (depth_ == 0) {
    entries_.clear();
    needsCompact_ = false;
  }
}

}  // namespace engine
