/*
 * Points a dark overlay at one control by moving the touch hole and the lit decoy together.
 * SetTarget drives both: the filter gets the target's rectangle, then the old decoy goes and a new
 * one is built. Target and decoy are held weakly, so either may be destroyed elsewhere.
 */
#include "TutorialUI/HighLightImage.h"

#include "Engine/Core/Log.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "TutorialUI/HoleRaycastFilter.h"

namespace {

// Depth first: the root's own image wins, then the first one found down each child in order.
Engine::UI::Image* FirstImageIn(Engine::GameObject* root) {
  if (auto* own = root->GetComponent<Engine::UI::Image>()) return own;
  Engine::Transform* t = root->transform();
  for (int i = 0; i < t->childCount(); ++i)
    if (auto* image = FirstImageIn(t->GetChild(i)->gameObject())) return image;
  return nullptr;
}

}  // namespace

void HighLightImage::Awake() {
  _filter = GetComponent<HoleRaycastFilter>();
  if (!_filter) _filter = gameObject()->AddComponent<HoleRaycastFilter>();
}

void HighLightImage::SetTarget(Engine::GameObject* target) {
  // Covers a call that arrives before Awake has run; running Awake twice is harmless because it
  // looks for an existing filter first.
  if (!_filter) Awake();
  if (!target) {
    RemoveDecoy();
    _target = nullptr;
    ClickZone = nullptr;
    _filter->ClearClickZone();
    return;
  }
  if (_target.Get() == target) return;
  _target = target;
  _filter->SetClickZoneFromTarget(target);
  ClickZone = _filter->ClickZone();
  RemoveDecoy();
  SpawnDecoyFromTarget();
}

void HighLightImage::RemoveDecoy() {
  if (Engine::GameObject* decoy = _decoyInstance.Get()) {
    decoy->SetActive(false);  // gone from the screen now; the object itself at the end of the frame
    Engine::GameObject::Destroy(decoy);
  }
  _decoyInstance = nullptr;
}

// Overwrites the decoy handle without removing an earlier decoy, so RemoveDecoy must come first,
// as in SetTarget.
void HighLightImage::SpawnDecoyFromTarget() {
  Engine::GameObject* target = _target.Get();
  if (!target || !decoyTemplate) return;
  Engine::GameObject* decoy = Engine::Instantiate(decoyTemplate, target->transform()->parent());
  if (!decoy) return;
  decoy->SetName(decoyTemplate.name + "_Decoy");
  decoy->transform()->SetParent(target->transform(), false);
  // The decoy is already counted as a child here: with three others the count is 4 and it takes
  // index 3, the last.
  decoy->transform()->SetSiblingIndex(target->transform()->childCount() - 1);
  auto* decoyRect = decoy->GetComponent<Engine::UI::RectTransform>();
  if (decoyRect && target->GetComponent<Engine::UI::RectTransform>()) {
    // Laid over the whole of the target: its size, whatever the target's anchors.
    decoyRect->anchorMin = {0.f, 0.f};
    decoyRect->anchorMax = {1.f, 1.f};
    decoyRect->pivot = {0.5f, 0.5f};
    decoyRect->anchoredPosition = {0.f, 0.f};
    // Size is added to the anchored span, so zero keeps a 200 by 80 target's decoy at 200 by 80.
    decoyRect->sizeDelta = {0.f, 0.f};
    decoy->transform()->SetLocalScale(glm::vec3(1.f));
    decoy->transform()->SetLocalRotation(target->transform()->localRotation());
  }
  // A target without an image still keeps its decoy, with the template's own sprite.
  if (auto* targetImage = target->GetComponent<Engine::UI::Image>()) {
    if (Engine::UI::Image* image = FirstImageIn(decoy)) image->SetSprite(targetImage->sprite());
  } else {
    Engine::Log::Error("HoleRaycastFilter: Target '" + target->name() + "' không có Image component để copy sprite.");
  }
  _decoyInstance = decoy;
}
