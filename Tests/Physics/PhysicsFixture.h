/*
 * Resets the engine runtime around a test and supplies the builders and the callback log that the
 * physics tests share. SetUp clears the runtime and the log counters first; the helpers then put
 * named objects into that fresh world, and Frames drives the loop so that contacts are found and
 * reported. A ContactLog added to an object under test turns those callbacks into strings and
 * copies, which the test counts or compares afterwards.
 */
#pragma once
// A fresh engine and physics world per test, with helpers that build the few objects a case needs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Core/Loop.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Physics/CharacterController.h"
#include "Engine/Physics/LayerMask.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/SphereCollider.h"

/// Records every trigger and collision callback it gets, in order.
class ContactLog : public Engine::Component {
 public:
  std::vector<std::string> events;  // "enter:<other object>", "stay:..", "exit:.."
  std::vector<Engine::Collision> collisionEnters;
  // Matches the kind plus its colon at position 0, so "enter:floor" counts for "enter", while an
  // object whose name happens to contain "enter:" adds nothing to the count.
  int Count(const std::string& kind) const {
    int n = 0;
    for (auto& e : events)
      if (e.rfind(kind + ":", 0) == 0) ++n;
    return n;
  }
  int enters() const { return Count("enter"); }
  int stays() const { return Count("stay"); }
  int exits() const { return Count("exit"); }
  /// Events without the stays, to check order.
  std::vector<std::string> EntersAndExits() const {
    std::vector<std::string> out;
    for (auto& e : events)
      if (e.rfind("stay:", 0) != 0) out.push_back(e);
    return out;
  }

 protected:
  // Trigger and collision callbacks use the same prefixes, so the counts mix both kinds;
  // collisionEnters holds collisions alone.
  void OnTriggerEnter(Engine::Collider* o) override { events.push_back("enter:" + o->name()); }
  void OnTriggerStay(Engine::Collider* o) override { events.push_back("stay:" + o->name()); }
  void OnTriggerExit(Engine::Collider* o) override { events.push_back("exit:" + o->name()); }
  void OnCollisionEnter(const Engine::Collision& c) override {
    events.push_back("enter:" + c.collider->name());
    collisionEnters.push_back(c);
  }
  void OnCollisionStay(const Engine::Collision& c) override { events.push_back("stay:" + c.collider->name()); }
  void OnCollisionExit(const Engine::Collision& c) override { events.push_back("exit:" + c.collider->name()); }
};

class PhysicsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Runtime::Reset();
    Engine::Log::ResetCounters();
  }
  void TearDown() override {
    // Tests switch the log to quiet and leave it so. Undoing it here also covers a test that a
    // failed ASSERT ended early.
    Engine::Log::SetQuiet(false);
    Engine::Runtime::Reset();
  }
  static void Frames(int n, double dt = 1.0 / 60.0) { Engine::Loop::RunFrames(n, dt); }

  static Engine::BoxCollider* Box(const std::string& name, glm::vec3 pos, glm::vec3 size, bool trigger = false,
                                  int layer = 0) {
    auto* go = Engine::GameObject::Create(name);
    go->SetLayer(layer);
    go->transform()->SetPosition(pos);
    auto* box = go->AddComponent<Engine::BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    return box;
  }
  /// A floor whose top is at y = 0.
  static Engine::BoxCollider* Floor() { return Box("floor", {0, -0.5f, 0}, {60, 1, 60}); }

  // With height 2 and the centre 1 above the transform, the capsule stands on `feet`: feet at y =
  // -1 span y from -1 to 1.
  static Engine::CharacterController* Character(const std::string& name, glm::vec3 feet) {
    auto* go = Engine::GameObject::Create(name);
    go->SetTag("Player");
    go->transform()->SetPosition(feet);
    auto* cc = go->AddComponent<Engine::CharacterController>();
    cc->SetRadius(0.5f);
    cc->SetHeight(2.f);
    cc->SetCenter({0, 1, 0});
    return cc;
  }
};
