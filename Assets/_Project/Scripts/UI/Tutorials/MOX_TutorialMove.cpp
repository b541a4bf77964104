/*
 * Shows the highlight, optionally gives the target image its colour and passes it the hint icons;
 * completion reverses this and makes the image fully transparent.
 */
#include "UI/Tutorials/MOX_TutorialMove.h"

#include "Engine/UI/Image.h"
#include "TutorialUI/HighLightImage.h"
void MOX_TutorialMove::OnShowTut() {
  ShowHighLight();
  if (isChangeColorImageTarget && targetImage && hightLightImage) targetImage->SetColor(hightLightImage->color());
  IconsUnderHighLight(iconTuts);
}

void MOX_TutorialMove::CompleteTutorials() {
  if (!CompleteOnce()) return;
  IconsBack(iconTuts);
  if (targetImage) targetImage->SetAlpha(0.f);
  HideHighLight();
}

void MOX_TutorialMove::NextTutorials() { HandOver(nextTutorials); }
