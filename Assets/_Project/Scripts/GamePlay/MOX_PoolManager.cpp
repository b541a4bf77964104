/*
 * Hands out reusable scene objects so that units, models, effects and popup rows need not be built
 * anew each time. There is no separate free list: an object is free while it is inactive, so
 * switching it off is what returns it, and a getter scans its list from the front before it builds
 * a copy. Some getters return the object still inactive, and the caller must activate it before
 * asking again or it gets the same one. The slap effects and bot characters work differently: they
 * come from fixed lists that are not extended here.
 */
#include "GamePlay/MOX_PoolManager.h"

#include <algorithm>

MOX_PoolManager* MOX_PoolManager::Ins = nullptr;

namespace {

// Covers both a null pointer and an object that still has an address but was already destroyed.
bool Gone(Engine::GameObject* g) { return !g || g->IsDestroyed(); }

// The first free object of a list, walking from the front. Entries whose object the scene destroyed
// are dropped on the way. `inScene`: free means not active in the hierarchy rather than inactive itself.
Engine::GameObject* FirstFree(MOX_PoolManager::ObjectList& list, bool inScene = false) {
  // The walk ends at the first free object, so destroyed entries behind it stay in the list until
  // a later walk gets that far. Erasing continues from the returned iterator, since the old one is
  // no longer valid.
  for (auto it = list.begin(); it != list.end();) {
    Engine::GameObject* g = it->Get();
    if (Gone(g)) {
      it = list.erase(it);
      continue;
    }
    // An object that is active itself but hangs under a hidden parent counts as busy by the first
    // rule's opposite, activeSelf, and as free when `inScene` is set.
    if (!(inScene ? g->activeInHierarchy() : g->activeSelf())) return g;
    ++it;
  }
  return nullptr;
}

// A new copy of `prefab` under `parent`, appended to `list`, left active or inactive as asked.
Engine::GameObject* Make(const Engine::Prefab& prefab, Engine::Transform* parent, MOX_PoolManager::ObjectList& list,
                         bool active, std::string_view what) {
  // Both failures return nullptr before anything is appended, so a list never gains an empty entry
  // here. `what` serves only the log text.
  if (!prefab) {
    Engine::Log::Errorf("pool: no template for {}", what);
    return nullptr;
  }
  Engine::GameObject* g = Engine::Instantiate(prefab, parent);
  if (!g) {
    Engine::Log::Errorf("pool: the {} template built nothing", what);
    return nullptr;
  }
  g->SetActive(active);
  list.emplace_back(g);
  return g;
}

// A reusable object: the first free one (activated when asked), else a new copy.
Engine::GameObject* Take(MOX_PoolManager::ObjectList& list, const Engine::Prefab& prefab, Engine::Transform* parent,
                         bool activateReused, bool activateNew, std::string_view what) {
  // A reused object keeps the parent it has; `parent` applies only to a new copy. With
  // `activateReused` off the object stays free, so a second call before the caller activates it
  // returns it again.
  if (Engine::GameObject* g = FirstFree(list)) {
    if (activateReused) g->SetActive(true);
    return g;
  }
  return Make(prefab, parent, list, activateNew, what);
}

void Deactivate(Engine::GameObject* g) {
  if (!Gone(g)) g->SetActive(false);
}

}  // namespace

void MOX_PoolManager::Awake() { Ins = this; }

void MOX_PoolManager::OnDestroy() {
  // Another pool may have taken over `Ins` in its own Awake, and destroying this one must not
  // clear that.
  if (Ins == this) Ins = nullptr;
}

// ---- brainrot units ---------------------------------------------------------------------------

Engine::GameObject* MOX_PoolManager::GetBrainrotObject() {
  return Take(listBrainrots, brainrotTemplate, transform(), true, true, "brainrot units");
}

void MOX_PoolManager::OnTurnOffBrainrotObject(Engine::GameObject* unit) {
  if (Gone(unit)) {
    Engine::Log::Error("pool: OnTurnOffBrainrot without a unit");
    return;
  }
  // Deactivated before it is re-hung, so a unit under a hidden parent is not woken up on the way.
  unit->SetActive(false);
  unit->transform()->SetParent(transform(), true);
}

// Expects a live object, as nothing is checked here. It is not added to a list; if one of the
// lists already holds it, being inactive makes it free there.
void MOX_PoolManager::ReturnWrongObject(Engine::GameObject* object) {
  object->SetActive(false);
  object->transform()->SetParent(transform(), true);
}

// ---- models and effects -----------------------------------------------------------------------

Engine::GameObject* MOX_PoolManager::GetModelBrainrot(int32_t id) {
  if (id < 0) return nullptr;
  // Objects are pooled by the requested id, not by the template used, so a free model is found
  // even when the id has no template of its own.
  ObjectList& list = poolModelBrainrot[id];
  if (Engine::GameObject* g = FirstFree(list)) {
    g->SetActive(true);
    return g;
  }
  if (modelBrainrots.empty()) {
    Engine::Log::Errorf("pool: no brainrot model templates (asked for id {})", id);
    return nullptr;
  }
  // An id past the end falls back to template 0. With 3 templates, id 7 builds a copy of template
  // 0 and files it under 7.
  const size_t index = static_cast<size_t>(id) < modelBrainrots.size() ? static_cast<size_t>(id) : 0;
  return Make(modelBrainrots[index], transform(), list, true, "brainrot models");
}

void MOX_PoolManager::OnTurnOffModelBrainrot(Engine::GameObject* model) {
  if (Gone(model)) {
    Engine::Log::Error("pool: OnTurnOffModelBrainrot without a model");
    return;
  }
  // Switching the model off is what frees it for GetModelBrainrot; the parent plays no part in
  // that test.
  model->SetActive(false);
  model->transform()->SetParent(transform(), true);
}

Engine::GameObject* MOX_PoolManager::GetEffectVariant(int32_t idEffect) {
  if (idEffect < 0) return nullptr;
  ObjectList& list = poolEffects[idEffect];
  if (Engine::GameObject* g = FirstFree(list)) {
    g->SetActive(true);
    return g;
  }
  if (effects.empty()) {
    Engine::Log::Errorf("pool: no variant effect templates (asked for {})", idEffect);
    return nullptr;
  }
  // An id past the end takes the last template, unlike the models, which take the first: with 4
  // templates, id 9 builds from index 3 and is pooled under 9. The empty check above keeps size()
  // - 1 from wrapping around.
  const size_t index = std::min(static_cast<size_t>(idEffect), effects.size() - 1);
  return Make(effects[index], transform(), list, true, "variant effects");
}

Engine::GameObject* MOX_PoolManager::GetEffectLuckyBlock(int32_t idxEffect) {
  // Six kinds are accepted, 0 to 5, and other values give nullptr without a log line. A kind in
  // that range without a template is logged and not replaced by another.
  if (idxEffect < 0 || idxEffect > 5) return nullptr;
  ObjectList& list = poolEffectLuckyBlock[idxEffect];
  if (Engine::GameObject* g = FirstFree(list)) return g;  // the caller activates it
  if (static_cast<size_t>(idxEffect) >= effectsLuckyBlock.size()) {
    Engine::Log::Errorf("pool: no lucky-block effect template {}", idxEffect);
    return nullptr;
  }
  // A new copy comes back active while a reused one comes back inactive, so the caller has to
  // activate the result in either case.
  return Make(effectsLuckyBlock[static_cast<size_t>(idxEffect)], transform(), list, true, "lucky-block effects");
}

void MOX_PoolManager::OnTurnOffEffect(Engine::GameObject* effect) {
  if (Gone(effect)) {
    Engine::Log::Error("pool: OnTurnOffEffect without an effect");
    return;
  }
  effect->SetActive(false);
  effect->transform()->SetParent(transform(), true);
}

Engine::GameObject* MOX_PoolManager::GetEffectCollect() {
  // An effect left switched on under a hidden parent counts as free here. It is returned as it
  // stands, so its own active flag may be on or off, whereas a new copy starts inactive.
  if (Engine::GameObject* g = FirstFree(listEffectCollect, /*inScene=*/true)) return g;
  return Make(effectCollect, transform(), listEffectCollect, false, "collect effects");
}

void MOX_PoolManager::RemoveEffectCollect(Engine::GameObject* effect) { Deactivate(effect); }

void MOX_PoolManager::SpawnEffLevelUp(const glm::vec3& position) {
  Engine::GameObject* g = FirstFree(ListEffectLevelUp);
  // Built inactive so that new and reused effects take the same path: moved to the position first,
  // then switched on, which keeps them from showing at the old spot.
  if (!g) g = Make(effectLevelUp, transform(), ListEffectLevelUp, false, "level-up effects");
  if (!g) return;
  g->transform()->SetPosition(position);
  g->SetActive(true);
}

// Uses the list as a ring of fixed size, one slot per call. If the slot's effect is still active
// or was destroyed, this slap shows nothing, but the index moves on all the same.
void MOX_PoolManager::SpawnEffSlap(const glm::vec3& position) {
  const auto count = static_cast<int32_t>(ListEffectSlap.size());
  if (count == 0) {
    Engine::Log::Error("pool: the slap effect ring is empty");
    return;
  }
  // The stored index may not fit the current list, so it restarts at 0 before it is used.
  if (indexSlap < 0 || indexSlap >= count) indexSlap = 0;
  Engine::GameObject* g = ListEffectSlap[static_cast<size_t>(indexSlap)].Get();
  if (!Gone(g) && !g->activeSelf()) {
    g->transform()->SetPosition(position);
    g->SetActive(true);
  }
  // With 3 slots the index runs 0, 1, 2 and back to 0.
  indexSlap = (indexSlap + 1) % count;
}

// ---- popup rows -------------------------------------------------------------------------------

Engine::GameObject* MOX_PoolManager::GetSellContentItemObject() {
  // Rows come back inactive whether new or reused, so the caller can fill them before showing
  // them. Each must be activated before the next request, or that request returns the same row.
  return Take(sellContentList, sellContentItemTemplate, transform(), false, false, "sell rows");
}
Engine::GameObject* MOX_PoolManager::GetGearContentItemObject() {
  return Take(gearContentList, gearContentItemTemplate, transform(), false, false, "gear rows");
}
Engine::GameObject* MOX_PoolManager::GetCollectionItemObject() {
  return Take(collectionItemList, collectionItemTemplate, transform(), false, false, "collection entries");
}
void MOX_PoolManager::RemoveSellContentItemObject(Engine::GameObject* row) { Deactivate(row); }
void MOX_PoolManager::RemoveGearContentItemObject(Engine::GameObject* row) { Deactivate(row); }
void MOX_PoolManager::RemoveCollectionItemObject(Engine::GameObject* row) { Deactivate(row); }

namespace {
// Chooses where a new row hangs: the parent set for it, or the pool itself when that parent is
// missing or destroyed.
Engine::Transform* RowParent(const Engine::Prefab& prefab, const Engine::Weak<Engine::GameObject>& parent,
                             Engine::Transform* pool, std::string_view what) {
  Engine::GameObject* p = parent.Get();
  if (!Gone(p)) return p->transform();
  if (!prefab) return pool;  // Make reports the missing template
  Engine::Log::Errorf("pool: no parent set for new {}; they hang under the pool", what);
  return pool;
}
}  // namespace

Engine::GameObject* MOX_PoolManager::GetItemInventoryObject() {
  // The free slot is looked for before RowParent is called, so a missing parent is logged only
  // when a new slot has to be built. Going through Take would work out the parent on every call.
  if (Engine::GameObject* g = FirstFree(listItemInventory)) return g;
  return Make(itemInventoryTemplate, RowParent(itemInventoryTemplate, itemInventoryParent, transform(), "inventory slots"),
              listItemInventory, false, "inventory slots");
}

Engine::GameObject* MOX_PoolManager::GetItemOnlineRWObject() {
  if (Engine::GameObject* g = FirstFree(listItemOnlineRW)) return g;
  return Make(itemOnlineRWTemplate, RowParent(itemOnlineRWTemplate, itemOnlineRWParent, transform(), "online reward rows"),
              listItemOnlineRW, false, "online reward rows");
}

// ---- bots -------------------------------------------------------------------------------------

Engine::GameObject* MOX_PoolManager::GetCharactorBot(int32_t id) {
  // Bot characters are looked up by index and neither built nor checked for being in use, so the
  // same id gives the same object each time. A bad id and a destroyed character both give nullptr
  // with an error line.
  if (id < 0 || static_cast<size_t>(id) >= listCharactorBot.size()) {
    Engine::Log::Errorf("pool: no bot character {} (there are {})", id, listCharactorBot.size());
    return nullptr;
  }
  Engine::GameObject* g = listCharactorBot[static_cast<size_t>(id)].Get();
  if (Gone(g)) {
    Engine::Log::Errorf("pool: bot character {} is gone", id);
    return nullptr;
  }
  return g;
}
