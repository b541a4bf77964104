#pragma once
// Engine::UI::Text — a UTF-8 label drawn in a RectTransform, with font size, alignment and
// optional rich-text markup (see Engine/UI/RichText.h). The graphic's colour is the base colour
// of untagged text.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/UI/Graphic.h"
#include "Engine/UI/RichText.h"

namespace Engine::UI {

enum class TextAnchor : int32_t {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

class Text : public Graphic {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string t) { text_ = std::move(t); }

  /// Base font size in pixels; values below 1 are refused (error line, 1).
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size);

  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a) { alignment_ = a; }

  bool supportRichText() const { return richText_; }
  void SetSupportRichText(bool r) { richText_ = r; }

  /// Styled runs for the renderer: the parsed markup, or one plain run when rich text is off.
  std::vector<TextRun> Runs() const;

 private:
  std::string text_;
  int fontSize_ = 14;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool richText_ = true;
};

}  // namespace Engine::UI
