/*
 * Builds tweens and drives them from one process-wide runner. The factory functions pack the end
 * value into a Vec4, construct a PropertyTween and hand it to Add, which files it with the runner
 * and, while the engine runs, installs the frame hook that calls Update. Update advances the list
 * by index, then drops finished tweens and takes in those made meanwhile, so callbacks can add or
 * kill without disturbing the walk. The calls that kill, pause, play, complete or count share one
 * visitor that works on copies of both lists.
 */
#include "engine/tween/tweens.h"

#include <cmath>
#include <vector>

#include "engine/core/behaviour_pool.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/frame_hooks.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace engine {
namespace {

// While `updating` is above zero the tweens in `running` keep their places and new ones go to
// `added`; the outermost Update merges the two afterwards.
struct Runner {
  std::vector<std::shared_ptr<Tween>> running;
  std::vector<std::shared_ptr<Tween>> added;  // made while the runner advanced
  // A depth, not a flag: a callback may call Update again, and only the outermost call may compact
  // the list.
  int updating = 0;
  FrameHookId hook = 0;
  FrameHookId shutdownHook = 0;
};

// Registration waits for the first use and happens once, after `r` exists. The reset goes through
// Clear, which calls back in here and gets the same Runner.
Runner& R() {
  static Runner r;
  static const bool reset = (StaticReset::Register(&r, [] { Tweens::Clear(); }), true);
  (void)reset;
  return r;
}

void Install() {
  Runner& r = R();
  if (r.hook) return;
  r.hook = FrameHooks::Add(FramePhase::AfterUpdate,
                           [] { Tweens::Update(Time::DeltaTime(), Time::UnscaledDeltaTime()); });
  r.shutdownHook = FrameHooks::Add(FramePhase::Shutdown, [] { Tweens::Clear(); });
}

// Tweens come from the behaviour slabs: made together, they lie together, and the frame walks
// them in memory order.
template <class T>
struct SlabAllocator {
  using value_type = T;
  SlabAllocator() = default;
  // allocate_shared rebinds the allocator to its own control block type, which holds the tween
  // too; this conversion makes that possible.
  template <class U>
  SlabAllocator(const SlabAllocator<U>&) {}
  // Slab slots of whole cache lines start on one; anything else comes aligned from the heap.
  static bool Slab(std::size_t bytes) {
    // allocate and deallocate both ask this with the same byte count, and the answer must not
    // change in between, or a block would go back to the wrong heap. For example, 200 bytes at
    // alignment 8 qualify while pooling is on; 1032 bytes do not.
    return BehaviourPool::Pooling() && bytes <= 1024 && bytes % alignof(T) == 0;
  }
  T* allocate(std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (Slab(bytes)) return static_cast<T*>(BehaviourPool::Allocate(bytes));
    return static_cast<T*>(::operator new(bytes, std::align_val_t(alignof(T))));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    const std::size_t bytes = n * sizeof(T);
    if (Slab(bytes)) {
      BehaviourPool::Release(p, bytes);
    } else {
      ::operator delete(p, std::align_val_t(alignof(T)));
    }
  }
  // Stateless, so memory from one instance can be released through another.
  template <class U>
  bool operator==(const SlabAllocator<U>&) const {
    return true;
  }
};

template <class T, class... A>
std::shared_ptr<T> New(A&&... args) {
  return std::allocate_shared<T>(SlabAllocator<T>{}, std::forward<A>(args)...);
}

template <class P>
std::shared_ptr<PropertyTween> Make(P&& make) {
  auto t = make();
  Tweens::Add(t);
  return t;
}

std::shared_ptr<PropertyTween> Property(TweenProperty p, Object* target, Vec4 end, float duration) {
  return Make([&] { return New<PropertyTween>(p, target, end, duration); });
}

// Running tweens that are not inside a sequence and not killed.
template <class F>
int ForEachLive(F&& fn) {
  // Both lists are visited, since a callback may ask while the runner is updating. `fn` answers
  // whether the tween counts; its state is tested at the visit, so a tween killed by an earlier
  // callback is skipped and not counted.
  Runner& r = R();
  int n = 0;
  for (auto* list : {&r.running, &r.added}) {
    // Copied: the visit may kill tweens whose callbacks make new ones.
    const std::vector<std::shared_ptr<Tween>> copy = *list;
    for (const auto& t : copy) {
      if (t->IsActive() && !t->IsInSequence() && fn(*t)) ++n;
    }
  }
  return n;
}

// A match is the same object, or a component whose scene object is the one asked for. Null on
// either side does not match.
bool TargetMatches(const Tween& t, const Object* target) {
  const Object* own = t.target();
  if (!own || !target) return false;
  if (own == target) return true;
  const auto* c = dynamic_cast<const Component*>(own);
  return c && static_cast<const Object*>(c->sceneObject()) == target;
}

Vec4 V(Vec3 v) {
  return Vec4(v, 0);
}

}  // namespace

void Tweens::Add(const TweenPtr& tween) {
  if (!tween) return;
  Runner& r = R();
  // Before the engine runs no hook is added: the tween waits in the list until a later Add
  // installs it or someone calls Update directly.
  if (Engine::IsRunning()) Install();
  (r.updating ? r.added : r.running).push_back(tween);
}

Tweens::TweenPtr Tweens::Move(Transform* t, Vec3 to, float duration) {
  return Property(TweenProperty::Position, t, V(to), duration);
}
Tweens::TweenPtr Tweens::LocalMove(Transform* t, Vec3 to, float duration) {
  return Property(TweenProperty::LocalPosition, t, V(to), duration);
}
Tweens::TweenPtr Tweens::AnchorMove(UiTransform* t, Vec2 to, float duration) {
  return Property(TweenProperty::AnchoredPosition, static_cast<Transform*>(t), Vec4(to, 0, 0),
                  duration);
}
Tweens::TweenPtr Tweens::Scale(Transform* t, Vec3 to, float duration) {
  return Property(TweenProperty::Scale, t, V(to), duration);
}
Tweens::TweenPtr Tweens::Scale(Transform* t, float to, float duration) {
  return Scale(t, Vec3(to), duration);
}
Tweens::TweenPtr Tweens::Rotate(Transform* t, Vec3 toEuler, float duration) {
  return Property(TweenProperty::Rotation, t, V(toEuler), duration);
}
Tweens::TweenPtr Tweens::LocalRotate(Transform* t, Vec3 toEulerLocal, float duration) {
  return Property(TweenProperty::LocalRotation, t, V(toEulerLocal), duration);
}
Tweens::TweenPtr Tweens::BlendMoveBy(Transform* t, Vec3 by, float duration, bool local) {
  return Property(local ? TweenProperty::LocalMoveBy : TweenProperty::MoveBy, t, V(by), duration);
}

Tweens::TweenPtr Tweens::ShakePosition(Transform* t, float duration, Vec3 strength, int vibrato,
                                       float randomness, bool fadeOut) {
  auto tw = Property(TweenProperty::ShakePosition, t, Vec4(0), duration);
  tw->SetShake(strength, vibrato, randomness, fadeOut);
  tw->SetEase(Ease::Linear);
  return tw;
}
Tweens::TweenPtr Tweens::ShakeScale(Transform* t, float duration, Vec3 strength, int vibrato,
                                    float randomness, bool fadeOut) {
  auto tw = Property(TweenProperty::ShakeScale, t, Vec4(0), duration);
  tw->SetShake(strength, vibrato, randomness, fadeOut);
  tw->SetEase(Ease::Linear);
  return tw;
}

Tweens::TweenPtr Tweens::Fade(Object* target, float alpha, float duration) {
  return Property(TweenProperty::Alpha, target, Vec4(0, 0, 0, alpha), duration);
}
Tweens::TweenPtr Tweens::ColorTo(Object* target, Color to, float duration) {
  return Property(TweenProperty::Color, target, Vec4(to.r, to.g, to.b, to.a), duration);
}

Tweens::TweenPtr Tweens::To(std::function<float()> get, std::function<void(float)> set, float to,
                            float duration) {
  // A missing getter reads as 0 and a missing setter drops the write, so either may be empty. The
  // 1 is the number of Vec4 lanes in use; the overloads for wider types pass 2, 3 and 4.
  return Make([&] {
    return New<PropertyTween>([get] { return Vec4(get ? get() : 0.f, 0, 0, 0); },
                              [set](const Vec4& v) {
                                if (set) set(v.x);
                              },
                              1, Vec4(to, 0, 0, 0), duration);
  });
}
Tweens::TweenPtr Tweens::To(std::function<int()> get, std::function<void(int)> set, int to,
                            float duration) {
  return Make([&] {
    return New<PropertyTween>([get] { return Vec4(static_cast<float>(get ? get() : 0), 0, 0, 0); },
                              [set](const Vec4& v) {
                                // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. The
                                // range is checked in double because casting NaN or an
                                // out-of-range value to int is undefined; such a value skips the
                                // setter.
                                const double r = std::round(static_cast<double>(v.x));
                                if (set && std::isfinite(r) && std::abs(r) < 2147483647.0)
                                  set(static_cast<int>(r));
                              },
                              1, Vec4(static_cast<float>(to), 0, 0, 0), duration);
  });
}
Tweens::TweenPtr Tweens::To(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to,
                            float duration) {
  return Make([&] {
    return New<PropertyTween>([get] { return Vec4(get ? get() : Vec2(0), 0, 0); },
                              [set](const Vec4& v) {
                                if (set) set(Vec2(v));
                              },
                              2, Vec4(to, 0, 0), duration);
  });
}
Tweens::TweenPtr Tweens::To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to,
                            float duration) {
  return Make([&] {
    return New<PropertyTween>([get] { return Vec4(get ? get() : Vec3(0), 0); },
                              [set](const Vec4& v) {
                                if (set) set(Vec3(v));
                              },
                              3, Vec4(to, 0), duration);
  });
}
Tweens::TweenPtr Tweens::To(std::function<Color()> get, std::function<void(Color)> set, Color to,
                            float duration) {
  return Make([&] {
    return New<PropertyTween>(
        [get] {
          const Color c = get ? get() : Color{};
          return Vec4(c.r, c.g, c.b, c.a);
        },
        [set](const Vec4& v) {
          if (set) set(Color{v.x, v.y, v.z, v.w});
        },
        4, Vec4(to.r, to.g, to.b, to.a), duration);
  });
}

std::shared_ptr<Sequence> Tweens::NewSequence() {
  // The sequence runs like any other tween. Tweens made by the factories and then appended to it
  // were filed with the runner too, but IsInSequence keeps the runner from advancing them a second
  // time.
  auto s = New<Sequence>();
  Add(s);
  return s;
}

int Tweens::Kill(const TweenId& id, bool complete) {
  if (id.empty()) return 0;
  return ForEachLive([&](Tween& t) {
    if (!(t.id() == id)) return false;
    t.Kill(complete);
    return true;
  });
}

int Tweens::KillTarget(const Object* target, bool complete) {
  if (!target) return 0;
  return ForEachLive([&](Tween& t) {
    if (!TargetMatches(t, target)) return false;
    t.Kill(complete);
    return true;
  });
}

int Tweens::KillAll(bool complete) {
  return ForEachLive([&](Tween& t) {
    t.Kill(complete);
    return true;
  });
}

int Tweens::Pause(const TweenId& id) {
  return ForEachLive([&](Tween& t) {
    if (!(t.id() == id)) return false;
    t.Pause();
    return true;
  });
}

int Tweens::Play(const TweenId& id) {
  return ForEachLive([&](Tween& t) {
    if (!(t.id() == id)) return false;
    t.Play();
    return true;
  });
}

int Tweens::Complete(const TweenId& id) {
  return ForEachLive([&](Tween& t) {
    if (!(t.id() == id)) return false;
    t.Complete();
    return true;
  });
}

bool Tweens::IsTweening(const TweenId& id) {
  return ForEachLive([&](Tween& t) { return t.IsPlaying() && t.id() == id; }) > 0;
}

bool Tweens::IsTweening(const Object* target) {
  return ForEachLive([&](Tween& t) { return t.IsPlaying() && TargetMatches(t, target); }) > 0;
}

int Tweens::ActiveCount() {
  return ForEachLive([](Tween&) { return true; });
}

int Tweens::PlayingCount() {
  return ForEachLive([](Tween& t) { return t.IsPlaying(); });
}

void Tweens::Update(float deltaTime, float unscaledDeltaTime) {
  Runner& r = R();
  // Written as !(x > 0) so that NaN fails as well as negatives; infinity is caught by isfinite. A
  // zero step still calls Advance.
  if (!(deltaTime > 0) || !std::isfinite(deltaTime)) deltaTime = 0;
  if (!(unscaledDeltaTime > 0) || !std::isfinite(unscaledDeltaTime)) unscaledDeltaTime = 0;
  ++r.updating;
  // By index: callbacks may add tweens (to `added`) but never reorder this list.
  const std::size_t n = r.running.size();
  // Two distances: at i = 0 the loop fetches tween 16 and the target of tween 8. Finding a target
  // means reading the tween, which was itself requested 8 steps earlier.
  constexpr std::size_t kAhead = 8;
  for (std::size_t i = 0; i < n; ++i) {
    // The tweens and their targets lie all over the heap: ask for them before their turn.
    if (i + 2 * kAhead < n) r.running[i + 2 * kAhead]->Prefetch();
    if (i + kAhead < n) r.running[i + kAhead]->PrefetchTarget();
    // A raw pointer will do: during the walk the list keeps its reference even if the tween is
    // killed.
    Tween* t = r.running[i].get();
    if (!t->IsInSequence()) t->Advance(t->unscaled() ? unscaledDeltaTime : deltaTime);
  }
  // A nested Update stops here, since the outer walk still uses its indexes.
  if (--r.updating > 0) return;
  std::erase_if(r.running, [](const std::shared_ptr<Tween>& t) {
    return !t->IsActive() || t->IsInSequence();
  });
  // New tweens join after the walk, so their first Advance comes with a later Update, not the one
  // that made them.
  r.running.insert(r.running.end(), r.added.begin(), r.added.end());
  r.added.clear();
}

void Tweens::Clear() {
  Runner& r = R();
  if (r.updating) {
    for (auto* list : {&r.running, &r.added}) {
      for (auto& t : *list) t->SetAutoKill(true).Pause();
    }
  }
  std::vector<std::shared_ptr<Tween>> gone;
  gone.swap(r.running);
  gone.insert(gone.end(), r.added.begin(), r.added.end());
  r.added.clear();
  // The old tweens come first and in the same order, so the walk's indexes and count stay valid.
  if (r.updating) r.running = gone;  // still being walked; dropped after the walk
  for (auto& t : gone) {
    t->OnKill(nullptr);
    t->Kill();
  }
}

}  // namespace engine
