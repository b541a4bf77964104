/*
 * Keeps the font size at 1 or more and turns the label into styled runs.
 */
#include "Engine/UI/Text.h"

#include "Engine/Core/Log.h"

namespace Engine::UI {

void Text::SetFontSize(int size) {
  if (size < 1) {
    Log::Errorf("text '{}': font size {} is not positive, using 1", name(), size);
    size = 1;
  }
  fontSize_ = size;
}

std::vector<TextRun> Text::Runs() const {
  if (richText_) return RichText::Parse(text_, fontSize_, color());
  // Empty text gives no runs, matching the rich-text path.
  if (text_.empty()) return {};
  return {TextRun{text_, fontSize_, color(), false, false}};
}

}  // namespace Engine::UI
