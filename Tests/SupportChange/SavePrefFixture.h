#pragma once
// A fresh engine and an empty in-memory preference store per test, with the error lines of the
// log collected (and kept off standard error) so tests can check that damage was reported.
#include <string>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Storage/PrefStore.h"
#include "Tests/Core/CoreFixture.h"

class SavePrefFixture : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    Engine::PrefStore::Instance().OpenInMemory();
    Engine::Log::SetQuiet(true);
    sink_ = Engine::Log::AddSink([this](Engine::Log::Level level, std::string_view text) {
      if (level == Engine::Log::Level::Error) errors.emplace_back(text);
    });
  }
  void TearDown() override {
    Engine::Log::RemoveSink(sink_);
    Engine::Log::SetQuiet(false);
    Engine::PrefStore::Instance().OpenInMemory();
    CoreFixture::TearDown();
  }
  static Engine::PrefStore& Store() { return Engine::PrefStore::Instance(); }
  bool ErrorMentions(const std::string& part) const {
    for (const auto& e : errors)
      if (e.find(part) != std::string::npos) return true;
    return false;
  }

  std::vector<std::string> errors;

 private:
  int sink_ = -1;
};
