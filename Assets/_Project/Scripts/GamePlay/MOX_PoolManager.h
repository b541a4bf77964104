#pragma once
// MOX_PoolManager — hands out reusable scene objects: brainrot units, brainrot models by id, variant
// and lucky-block effects, the collect, level-up and slap effects, and the rows of several popup lists.
//
// Nothing is destroyed: an object is free exactly when it is inactive, and returning it means
// deactivating it (world objects are also hung back under the pool, keeping their world position;
// callers set the local pose they need). Searches walk a list from the front, so the lowest free
// object is reused first; lists only grow. Lists hold weak handles: an object the scene destroyed
// (say, together with the slot it hung under) is dropped from its list and never handed out.
//
// Templates are prefabs set by the scene builder. A missing template gives an error line and no
// object. Units and rows are components of features that include this header; their typed
// operations are templates over that component, e.g. MOX_PoolManager::Ins->GetBrainrot() in a file
// that includes "Event/InGame/MOX_Brainrot.h"; the object-level forms (GetBrainrotObject...) work
// without it.
//
// Reached through the static Ins, set when the component is created and cleared when it is destroyed.
#include <concepts>
#include <cstdint>
#include <glm/vec3.hpp>
#include <map>
#include <string_view>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Core/Object.h"

class MOX_Brainrot;
class MOX_SellContentItem;
class MOX_GearContentItem;
class MOX_CollectionItem;
class MOX_ItemInventory;
class MOX_OnlineRwItem;

class MOX_PoolManager : public Engine::Component {
 public:
  using ObjectList = std::vector<Engine::Weak<Engine::GameObject>>;

  static MOX_PoolManager* Ins;

  // ---- fields, set in the scene where noted -------------------------------------------------
  Engine::Prefab brainrotTemplate;                 // scene: a unit, MOX_Brainrot on its root
  ObjectList listBrainrots;                        // every unit made so far
  std::vector<Engine::Prefab> modelBrainrots;      // scene: model templates, index = brainrot id
  std::map<int32_t, ObjectList> poolModelBrainrot; // models made so far, per id
  ObjectList listCharactorBot;                     // scene: the bots' character objects, index = bot id
  Engine::Prefab effectSlap;                       // scene: slap effect template
  ObjectList ListEffectSlap;                       // scene: pre-made slap effects, used as a ring
  Engine::Prefab sellContentItemTemplate;          // scene
  ObjectList sellContentList;
  Engine::Prefab gearContentItemTemplate;          // scene
  ObjectList gearContentList;
  Engine::Prefab collectionItemTemplate;           // scene
  ObjectList collectionItemList;
  Engine::Prefab effectCollect;                    // scene: the coin collect effect
  ObjectList listEffectCollect;
  Engine::Prefab effectLevelUp;                    // scene: the recipe of ListEffectLevelUp's first element
  ObjectList ListEffectLevelUp;                    // scene: pre-made level-up effects (may be empty)
  Engine::Prefab itemInventoryTemplate;            // scene
  Engine::Weak<Engine::GameObject> itemInventoryParent;  // scene: where new inventory slots hang
  ObjectList listItemInventory;
  Engine::Prefab itemOnlineRWTemplate;             // scene
  Engine::Weak<Engine::GameObject> itemOnlineRWParent;   // scene: where new online-reward rows hang
  ObjectList listItemOnlineRW;
  std::vector<Engine::Prefab> effects;             // scene: variant effect templates, by effect index
  std::map<int32_t, ObjectList> poolEffects;       // variant effects made so far
  std::vector<Engine::Prefab> effectsLuckyBlock;   // scene: lucky-block effect templates, indexes 0 to 5
  std::map<int32_t, ObjectList> poolEffectLuckyBlock;
  int32_t indexSlap = 0;     // next position in the slap ring
  int32_t indexLevelUp = 0;  // carried, not used

  // ---- brainrot units -------------------------------------------------------------------------
  /// The first inactive unit, activated; else a new copy of the unit template under the pool.
  Engine::GameObject* GetBrainrotObject();
  /// Hangs the unit under the pool and deactivates it (which ends its routines).
  void OnTurnOffBrainrotObject(Engine::GameObject* unit);

  template <class T = MOX_Brainrot>
  T* GetBrainrot() {
    return Typed<T>(GetBrainrotObject(), "unit");
  }
  template <class T>
    requires std::derived_from<T, Engine::Component>
  void OnTurnOffBrainrot(T* unit) {
    OnTurnOffBrainrotObject(unit ? unit->gameObject() : nullptr);
  }

  // ---- models and effects ---------------------------------------------------------------------
  /// A model of brainrot `id`, activated; nullptr for id < 0. A new one copies template `id`, or
  /// template 0 when id is past the last template.
  Engine::GameObject* GetModelBrainrot(int32_t id);
  void OnTurnOffModelBrainrot(Engine::GameObject* model);
  /// A variant effect, activated; nullptr for idEffect < 0. A new one copies template
  /// min(idEffect, last).
  Engine::GameObject* GetEffectVariant(int32_t idEffect);
  /// A lucky-block effect; nullptr outside 0 to 5. A reused one comes back still inactive (the
  /// caller activates it); a new one comes activated.
  Engine::GameObject* GetEffectLuckyBlock(int32_t idxEffect);
  void OnTurnOffEffect(Engine::GameObject* effect);
  /// The first collect effect not active in the scene, else a new one; returned inactive.
  Engine::GameObject* GetEffectCollect();
  /// Deactivates a collect effect (nullptr is ignored).
  void RemoveEffectCollect(Engine::GameObject* effect);
  /// Moves a free level-up effect (or a new one) to `position` (world) and activates it.
  void SpawnEffLevelUp(const glm::vec3& position);
  /// Shows the slap effect at the ring's current position if that one is free; the ring position
  /// advances in every case.
  void SpawnEffSlap(const glm::vec3& position);

  // ---- popup rows -----------------------------------------------------------------------------
  /// The first inactive row, else a new copy under the pool; returned inactive (the caller fills it).
  Engine::GameObject* GetSellContentItemObject();
  Engine::GameObject* GetGearContentItemObject();
  Engine::GameObject* GetCollectionItemObject();
  /// Deactivate a row (nullptr is ignored).
  void RemoveSellContentItemObject(Engine::GameObject* row);
  void RemoveGearContentItemObject(Engine::GameObject* row);
  void RemoveCollectionItemObject(Engine::GameObject* row);
  /// The first inactive entry, else a new copy under the template's parent; returned inactive.
  Engine::GameObject* GetItemInventoryObject();
  Engine::GameObject* GetItemOnlineRWObject();

  template <class T = MOX_SellContentItem>
  T* GetSellContentItem() {
    return Typed<T>(GetSellContentItemObject(), "sell row");
  }
  template <class T = MOX_GearContentItem>
  T* GetGearContentItem() {
    return Typed<T>(GetGearContentItemObject(), "gear row");
  }
  template <class T = MOX_CollectionItem>
  T* GetCollectionItem() {
    return Typed<T>(GetCollectionItemObject(), "collection entry");
  }
  template <class T = MOX_ItemInventory>
  T* GetItemInventory() {
    return Typed<T>(GetItemInventoryObject(), "inventory slot");
  }
  template <class T = MOX_OnlineRwItem>
  T* GetItemOnlineRW() {
    return Typed<T>(GetItemOnlineRWObject(), "online reward row");
  }
  template <class T>
    requires std::derived_from<T, Engine::Component>
  void RemoveSellContentItem(T* row) {
    RemoveSellContentItemObject(row ? row->gameObject() : nullptr);
  }
  template <class T>
    requires std::derived_from<T, Engine::Component>
  void RemoveGearContentItem(T* row) {
    RemoveGearContentItemObject(row ? row->gameObject() : nullptr);
  }
  template <class T>
    requires std::derived_from<T, Engine::Component>
  void RemoveCollectionItem(T* row) {
    RemoveCollectionItemObject(row ? row->gameObject() : nullptr);
  }

  // ---- bots -----------------------------------------------------------------------------------
  /// Element `id` of listCharactorBot; nullptr (and an error line) when out of range or gone.
  Engine::GameObject* GetCharactorBot(int32_t id);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // The component of a pooled object; an object without it is an error in the scene data: it goes
  // back to the pool and the caller gets nullptr.
  template <class T>
  T* Typed(Engine::GameObject* object, std::string_view what) {
    if (!object) return nullptr;
    if (T* c = object->GetComponent<T>()) return c;
    Engine::Log::Errorf("pool: the {} template has no component of the expected type", what);
    ReturnWrongObject(object);
    return nullptr;
  }
  void ReturnWrongObject(Engine::GameObject* object);
};
