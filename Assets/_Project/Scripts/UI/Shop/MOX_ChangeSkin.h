#pragma once
// The skin shop: a row of skin buttons (MOX_ButonChooseSkinShop, made from `skinButtonTemplate`
// under `content`, one per portrait of `listAvatarSkin`) and a preview per skin. Half a second
// (game time) after the start it reads "DataSkin" (unlock flags joined by "|", padded with locked
// entries up to the number of skins) and "IdSkin", builds the row and dresses the player. A tap on
// a skin wears it; a locked one is unlocked first (only ever more skins are unlocked). A damaged
// flag reads as locked, a stored skin id without a skin as skin 0, each with an error line.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Core/Routine.h"

class MOX_ChangeSkinPlayer;
namespace Engine::UI {
class Button;
class Image;
}  // namespace Engine::UI

class MOX_ButonChooseSkinShop : public Engine::Component {
 public:
  Engine::UI::Image* avatar = nullptr;
  Engine::GameObject* lockIcon = nullptr;
  Engine::GameObject* selectIcon = nullptr;
  Engine::UI::Button* button = nullptr;  // the tap target (on the same object)
};

class MOX_ChangeSkin : public Engine::Component {
 public:
  /// Makes one skin button under `parent` (scene: the button template).
  std::function<MOX_ButonChooseSkinShop*(Engine::Transform* parent, int32_t id)> skinButtonTemplate;
  Engine::Transform* content = nullptr;                          // scene: parent of the buttons
  std::vector<std::string> listAvatarSkin;                       // scene: the portrait of each skin
  std::vector<MOX_ButonChooseSkinShop*> listButtonChooseSkinShop;  // one slot per skin id
  std::vector<Engine::GameObject*> listCharacterRenderShop;      // scene: the preview of each skin
  MOX_ChangeSkinPlayer* skinPlayer = nullptr;                    // scene: the player's looks
  int32_t idSkinCur = 0;
  int32_t idSkinSelect = 0;
  std::vector<int32_t> listDataSkin;  // per skin id: 1 unlocked, 0 locked

  void OnClickSkin(int32_t id);
  bool IsUnlocked(int32_t id) const;
  /// The row has been built (half a second after the start).
  bool IsReady() const { return ready_; }

  /// The stored flags text read for `count` skins: damaged pieces locked, padded with 0.
  static std::vector<int32_t> ReadFlags(const std::string& key, const std::string& text, size_t count);

 protected:
  void Start() override;

 private:
  Engine::Routine IeSetUp();
  void SetUp();
  void Wear(int32_t id);
  bool ready_ = false;
};
