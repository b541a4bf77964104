#pragma once
// MOX_CollectionItem — one card of the collection book: the brainrot's picture (tinted by its
// variant, the rainbow variant cycling), its name, the frame of its rank, and the darkened lock
// picture over it while the brainrot has never been obtained.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Data/MOX_BrainrotData.h"
#include "Engine/Core/Object.h"

class MOX_ChangeColorSprite;
namespace Engine::UI {
class Image;
class Text;
}  // namespace Engine::UI

class MOX_CollectionItem : public Engine::Component {
 public:
  std::vector<std::string> rankFrame;        // scene: one frame sprite per rank index
  std::vector<std::string> avatarsBrainrot;  // brainrot sprites by id (the inventory's, at the first set-up)
  Engine::UI::Image* frameImage = nullptr;
  Engine::UI::Image* avatarImage = nullptr;
  MOX_ChangeColorSprite* avatarChangeColor = nullptr;
  Engine::UI::Image* avatarLockImage = nullptr;  // shown while not obtained
  Engine::UI::Text* nameText = nullptr;
  std::shared_ptr<MOX_BrainrotData> data;
  bool isFirstFecth = true;

  /// Shows `record` with the frame of `indexRank`; locked unless isUnlock.
  void SetupItem(const std::shared_ptr<MOX_BrainrotData>& record, int32_t indexRank, bool isUnlock);
  /// Hides the lock picture.
  void SetCollected();
  /// The lock picture is hidden (the brainrot has been obtained).
  bool IsCollected() const { return collected_; }

 private:
  bool collected_ = false;
};
