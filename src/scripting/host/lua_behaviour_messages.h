// Physics forwarders: added next to a LuaBehaviour only when its instance defines the matching
// functions, so that no physics callback reaches Lua for other objects.
#pragma once

#include "engine/core/component.h"
#include "engine/core/physics_events.h"
#include "engine/lua/lua_env.h"

namespace mossbay {

class LuaBehaviour;

class LuaBehaviourMessageBase : public engine::Behaviour {
 public:
  // Stores the behaviour; the forwarders also read their functions from its instance.
  virtual void Setup(LuaBehaviour* behaviour);
  LuaBehaviour* behaviour() const { return mLuaBehaviour.get(); }

 protected:
  engine::LuaFunction Read(const char* name) const;
  // Calls `fn` with the behaviour's current instance and the other collider.
  void Forward(const engine::LuaFunction& fn, engine::Component* other) const;
  // Calls `fn` with the instance and the collision as a table {collider, other,
  // relativeVelocity, contacts = {{point, normal}, ...}}.
  void Forward(const engine::LuaFunction& fn, const engine::Collision& collision) const;

  engine::Ref<LuaBehaviour> mLuaBehaviour;
};

class LuaTriggerBehaviour : public LuaBehaviourMessageBase {
 public:
  void Setup(LuaBehaviour* behaviour) override;
  void OnTriggerEnter(engine::Component* other) override { Forward(enter_, other); }
  void OnTriggerStay(engine::Component* other) override { Forward(stay_, other); }
  void OnTriggerExit(engine::Component* other) override { Forward(exit_, other); }

 private:
  engine::LuaFunction enter_, stay_, exit_;
};

class LuaTriggerBehaviour2D : public LuaBehaviourMessageBase {
 public:
  void Setup(LuaBehaviour* behaviour) override;
  void OnTriggerEnter2D(engine::Component* other) override { Forward(enter_, other); }
  void OnTriggerStay2D(engine::Component* other) override { Forward(stay_, other); }
  void OnTriggerExit2D(engine::Component* other) override { Forward(exit_, other); }

 private:
  engine::LuaFunction enter_, stay_, exit_;
};

class LuaCollisionBehaviour : public LuaBehaviourMessageBase {
 public:
  void Setup(LuaBehaviour* behaviour) override;
  void OnCollisionEnter(const engine::Collision& c) override { Forward(enter_, c); }
  void OnCollisionExit(const engine::Collision& c) override { Forward(exit_, c); }

 private:
  engine::LuaFunction enter_, exit_;
};

class LuaCollisionBehaviour2D : public LuaBehaviourMessageBase {
 public:
  void Setup(LuaBehaviour* behaviour) override;
  void OnCollisionEnter2D(const engine::Collision& c) override { Forward(enter_, c); }
  void OnCollisionExit2D(const engine::Collision& c) override { Forward(exit_, c); }

 private:
  engine::LuaFunction enter_, exit_;
};

class LuaCollisionStayBehaviour : public LuaBehaviourMessageBase {
 public:
  void Setup(LuaBehaviour* behaviour) override;
  void OnCollisionStay(const engine::Collision& c) override { Forward(stay_, c); }

 private:
  engine::LuaFunction stay_;
};

class LuaCollisionStayBehaviour2D : public LuaBehaviourMessageBase {
 public:
  void Setup(LuaBehaviour* behaviour) override;
  void OnCollisionStay2D(const engine::Collision& c) override { Forward(stay_, c); }

 private:
  engine::LuaFunction stay_;
};

}  // namespace mossbay
