#pragma once
// A fresh engine and navigation service per test, with error lines collected (and kept off the
// terminal) so tests can expect them; an error line a test did not expect fails it.
#include <functional>
#include <string>
#include <vector>

#include "Tests/Core/CoreFixture.h"
#include "Engine/Navigation/NavMesh.h"
#include "Engine/Navigation/NavMeshAgent.h"

class NavFixture : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    sink_ = Engine::Log::AddSink([this](Engine::Log::Level level, std::string_view text) {
      if (level == Engine::Log::Level::Error) errors_.emplace_back(text);
    });
    Engine::Log::SetQuiet(true);
  }
  void TearDown() override {
    Engine::Log::SetQuiet(false);
    Engine::Log::RemoveSink(sink_);
    if (!expectErrors_)
      for (const auto& e : errors_) ADD_FAILURE() << "unexpected error line: " << e;
    CoreFixture::TearDown();
  }

  /// A flat rectangle at height y, two triangles facing up.
  static Engine::NavMeshSource Quad(float x0, float z0, float x1, float z1, float y = 0) {
    return {{{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}}, {0, 2, 1, 0, 3, 2}};
  }

  Engine::NavMeshAgent* SpawnAgent(const std::string& name, const glm::vec3& at) {
    auto* go = Engine::GameObject::Create(name);
    go->transform()->SetPosition(at);
    return go->AddComponent<Engine::NavMeshAgent>();
  }

  /// Runs frames until `done` holds; returns the frames it took, or -1 after `maxFrames`.
  static int RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 1; i <= maxFrames; ++i) {
      Frames(1);
      if (done()) return i;
    }
    return -1;
  }

  /// Declares that this test expects error lines; returns whether one contains `text`.
  bool ErrorMentions(const std::string& text) {
    expectErrors_ = true;
    for (const auto& e : errors_)
      if (e.find(text) != std::string::npos) return true;
    return false;
  }
  void ExpectErrors() { expectErrors_ = true; }
  std::vector<std::string> errors_;

 private:
  int sink_ = 0;
  bool expectErrors_ = false;
};
