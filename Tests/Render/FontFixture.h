#pragma once
// The game's font, opened once for a whole suite (no GL needed: glyphs go to the CPU atlas).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Engine/Render/Font.h"
#include "Engine/UI/RichText.h"

class FontFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string why;
    path_ = Engine::Render::FindFontFile(why);
    font_ = std::make_unique<Engine::Render::Font>();
    if (path_.empty() || !font_->Open(path_, why)) {
      openError_ = why;
      font_.reset();
    }
  }
  static void TearDownTestSuite() { font_.reset(); }
  void SetUp() override { ASSERT_TRUE(font_) << "the game's font did not open: " << openError_; }

  static Engine::Render::Font& font() { return *font_; }
  /// Runs of a marked-up text at base size `size`, white.
  static std::vector<Engine::UI::TextRun> Runs(const std::string& text, int size = 20) {
    return Engine::UI::RichText::Parse(text, size, glm::vec4(1.f));
  }
  /// The visible code points of a layout's line, as UTF-32.
  static std::u32string LineText(const Engine::Render::TextLayout& l, int line) {
    std::u32string s;
    for (const auto& g : l.glyphs)
      if (g.line == line) s.push_back(g.codePoint);
    return s;
  }

  static inline std::unique_ptr<Engine::Render::Font> font_;
  static inline std::string path_;
  static inline std::string openError_;
};
