#include "UI/Tutorials/MOX_ITutorial.h"

#include "UI/Tutorials/MOX_TutorialManager.h"

void MOX_ITutorial::CompleteTutorials() { MOX_TutorialManager::Instance()->SetCompleteTutPass(); }
