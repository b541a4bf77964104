/*
 * Runs one pooled brainrot unit, which stands either in a head room under a replacement countdown
 * or in a base slot. SetupBrainrot binds a shared record to the unit and derives labels, model,
 * effect, prices and visible buttons from it; the callbacks bound in Start then act on that
 * record. Picking up or stealing from a slot ends in PickFromSlot, which frees the slot, makes an
 * inventory item and gives the unit back to the pool. A lucky block first plays a roll and is then
 * set up again with its prize. Models and effects are borrowed from the pool and have to be
 * returned before they are replaced.
 */
#include "Event/InGame/MOX_Brainrot.h"

#include <charconv>
#include <cmath>

#include "Ads/Scripts/AdManager.h"
#include "Bot/MOX_Boss.h"
#include "Data/MOX_BrainrotVariant.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Tween/Ease.h"
#include "Engine/UI/WorldText.h"
#include "Event/MOX_InGameEvent.h"
#include "Event/MOX_UIEvent.h"
#include "Event/MOX_ZoneListenerManager.h"
#include "Event/UI/MOX_MoneyUI.h"
#include "GamePlay/MOX_BaseManager.h"
#include "GamePlay/MOX_BasePutBrainrot.h"
#include "GamePlay/MOX_GameController.h"
#include "GamePlay/MOX_GameManager.h"
#include "GamePlay/MOX_MapController.h"
#include "GamePlay/MOX_MiniHeadRoom.h"
#include "GamePlay/MOX_PoolManager.h"
#include "Input/MOX_Interactive.h"
#include "LogEvent/Scripts/LogEventManager.h"
#include "Player/MOX_PlayerMoveController.h"
#include "Player/MOX_PlayerProcessing.h"
#include "RainbowChange/MOX_ChangeColorSprite.h"
#include "RemoteConfig/Scripts/RemoteConfigManager.h"
#include "SupportChange/MOX_ConstName.h"
#include "UI/MOX_CanvasManager.h"
#include "UI/MOX_InventoryItemController.h"
#include "UI/Popup/MOX_CollectionController.h"
#include "UI/Tutorials/MOX_TutorialManager.h"
#include "GamePlay/MOX_AudioManagerGame.h"

namespace {

constexpr int kEntryNumAdSteal = 10;
constexpr int kEntryTimeDelayZone = 16;

// A null object is skipped, so callers can pass widget fields that were not assigned without
// checking them first.
void Show(Engine::GameObject* o, bool on) {
  if (o) o->SetActive(on);
}
void Show(Engine::Component* c, bool on) {
  if (c) c->gameObject()->SetActive(on);
}
void Write(Engine::UI::WorldText* t, const std::string& text) {
  if (t) t->SetText(text);
}

// With no ad manager this is false, which leads SetStealPrice to make stealing free.
bool AdsOn() { return AdManager::Ins && !AdManager::Ins->IsOffAds(); }

// A missing wallet counts as 0 money, so UpgradePrice then treats any positive price as
// unaffordable and offers the advertisement instead.
int64_t WalletMoney() {
  MOX_MoneyUI* wallet = MOX_CanvasManager::Instance()->moneyUI;
  return wallet ? wallet->moneyCur : 0;
}

void LogEvent(const std::string& name, const std::vector<Engine::Analytics::Param>& params) {
  if (LogEventManager::Ins) LogEventManager::Ins->LogAnalyticsEvent(name, params);
}

/// Rank index of a base productivity; the default thresholds when the game controller is absent.
int32_t RankOf(int64_t product, std::string& name, glm::vec4& color) {
  if (MOX_GameController::Ins) {
    int32_t idx = 0;
    MOX_GameController::Ins->GetIndexRank(product, name, color, idx);
    return idx;
  }
  // The default thresholds are parsed once, on the first call that needs them, and then kept for
  // the life of the program.
  static const std::vector<int64_t> thresholds = [] {
    std::vector<int64_t> t;
    std::string error;
    MOX_GameController::ParseRankText(MOX_GameController::kDefaultRankText, t, error);
    return t;
  }();
  static const char* names[] = {"Common", "Uncommon", "Rare", "Epic", "Lengendary", "Mythic", "Secret"};
  int32_t idx = MOX_GameController::IndexRankOf(thresholds, product);
  // The clamp protects the seven-entry name table; the index returned to the caller is left as
  // IndexRankOf gave it.
  name = names[std::clamp(idx, 0, 6)];
  color = glm::vec4(1.f);
  return idx;
}

void RankNameOf(int32_t idx, std::string& name, glm::vec4& color) {
  if (MOX_GameController::Ins) {
    MOX_GameController::Ins->GetRank(idx, name, color);
    return;
  }
  static const char* names[] = {"Common", "Uncommon", "Rare", "Epic", "Lengendary", "Mythic", "Secret"};
  // An index outside 0 to 6 is shown as Common instead of reading past the table.
  name = names[(idx >= 0 && idx <= 6) ? idx : 0];
  color = glm::vec4(1.f);
}

/// Integers joined by "|", every piece parsed (blanks around a piece allowed).
bool ParseIntPieces(const std::string& text, std::vector<int32_t>& out, std::string& error) {
  // Values gather in a local list and reach `out` at the end, so a failed parse leaves the
  // caller's list alone. " 1 | 2|3" gives {1, 2, 3}, while "1||3" fails with an empty piece at
  // position 1. Empty text and a trailing bar fail in the same way.
  std::vector<int32_t> values;
  size_t start = 0;
  for (;;) {
    const size_t bar = text.find('|', start);
    std::string piece = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    const size_t b = piece.find_first_not_of(" \t\r\n");
    const size_t e = piece.find_last_not_of(" \t\r\n");
    if (b == std::string::npos) {
      error = fmt::format("an empty piece at position {}", values.size());
      return false;
    }
    piece = piece.substr(b, e - b + 1);
    int32_t v = 0;
    auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), v);
    // Checking both the error code and the end pointer refuses a number too large for 32 bits as
    // well as trailing characters: "12x" parses 12 but stops before the x.
    if (ec != std::errc{} || ptr != piece.data() + piece.size()) {
      error = fmt::format("\"{}\" is not an integer", piece);
      return false;
    }
    values.push_back(v);
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  out = std::move(values);
  return true;
}

}  // namespace

// ---- start ----------------------------------------------------------------------------------------

void MOX_Brainrot::Start() {
  // isUseAd is read once here and then decides in SetStealPrice whether steals cost
  // advertisements; a later change of the ad setting does not reach this unit through it.
  isUseAd = AdsOn();
  ReadRemoteConfig();
  if (pickInteractive) pickInteractive->SetAction([this] { ActionPickBrainrot(); });
  if (pickMiniInteract) pickMiniInteract->SetAction([this] { ActionPickBrainrot(); });
  // The lambda reads isUseAdUpgrade when the button fires, not when it is bound, so it follows
  // each switch between money and advertisement.
  if (upgradeInteractive) upgradeInteractive->SetAction([this] { ActionUpgradeBrainrot(isUseAdUpgrade); });
  if (stealInteractive) stealInteractive->SetAction([this] { ActionStealBrainrot(); });
  if (openLuckyBlockInteractive) openLuckyBlockInteractive->SetAction([this] { ActionOpenLuckyBlock(); });
  FindPlayer();
  started_ = true;
}

void MOX_Brainrot::ReadRemoteConfig() {
  RemoteConfigManager* rc = RemoteConfigManager::Ins;
  // Until the fetch has completed, the steal counts and the zone delay keep the values they
  // already have.
  if (!rc || !rc->IsFetchComplete()) return;
  std::string text;
  if (RemoteConfigManager::TryGetString(kEntryNumAdSteal, text)) {
    std::vector<int32_t> counts;
    std::string error;
    if (ParseIntPieces(text, counts, error))
      dataNumAdSteal = std::move(counts);
    else
      Engine::Log::Errorf("brainrot: remote entry {} \"{}\": {}; the steal counts stay as they were", kEntryNumAdSteal,
                          RemoteConfigManager::ShownText(text), RemoteConfigManager::ShownText(error, 120));
  }
  float delay = 0.f;
  if (RemoteConfigManager::TryGetFloat(kEntryTimeDelayZone, delay)) timeDelayZone = delay;
}

MOX_PlayerProcessing* MOX_Brainrot::FindPlayer() {
  // The player is looked up lazily and cached, since it may not exist yet when this unit starts;
  // callers must still handle null.
  if (!player) {
    if (MOX_GameManager* gm = MOX_GameManager::Existing()) player = gm->playerBehaviour;
  }
  return player;
}

// ---- properties ------------------------------------------------------------------------------------

void MOX_Brainrot::TimeCountDown(int32_t value) {
  timeCountDown = value;
  Write(timeText, MOX_ConstName::ChangeIntToTime(value, false));
}

void MOX_Brainrot::NameBrainrot(const std::string& value) {
  nameBrainrot = value;
  Write(nameText, value);
}

void MOX_Brainrot::Rank(const std::string& value) {
  rank = value;
  // The colour comes from refColorRank, so that field has to be filled before this setter is
  // called, as SetupBrainrot does.
  if (rankText) {
    rankText->SetText(value);
    rankText->SetColor(refColorRank);
  }
}

void MOX_Brainrot::Productivity(int64_t value) {
  productivity = value;
  Write(productivityText, MOX_ConstName::NumberToWords(value) + "/s");
}

void MOX_Brainrot::Level(int32_t value) {
  level = value;
  Write(levelText, fmt::format("Level {0}", value));
  // The level is written back into the shared record, so every holder of that record sees an
  // upgrade, and values computed from the record afterwards start from the new level.
  if (brainrotData) brainrotData->level = value;
}

void MOX_Brainrot::UpgradePrice(int64_t value) {
  upgradePrice = value;
  Write(upgradePriceText, MOX_ConstName::NumberToWords(value));
  // Picks how the upgrade is paid for. With 300 in the wallet and a price of 500, the price text
  // gives way to the advertisement icon and Ie_WaitMoney starts; with 500 or more, money is used
  // and the setter stops here.
  isUseAdUpgrade = WalletMoney() < upgradePrice;
  if (!isUseAdUpgrade) return;
  Show(upgradePriceText, false);
  Show(upgradeAdObj, true);
  // One waiter is enough, because it reads upgradePrice afresh at each check and so follows a
  // price that changes while it waits. An inactive object starts none.
  if (!Engine::RoutineScheduler::IsRunning(moneyWaitRoutine) && gameObject()->activeInHierarchy())
    moneyWaitRoutine = StartCoroutine(Ie_WaitMoney());
}

Engine::Routine MOX_Brainrot::Ie_WaitMoney() {
  co_await Engine::WaitUntil{[this] { return WalletMoney() >= upgradePrice; }};
  isUseAdUpgrade = false;
  Show(upgradePriceText, true);
  Show(upgradeAdObj, false);
  moneyWaitRoutine = {};
}

// ---- set-up ----------------------------------------------------------------------------------------

void MOX_Brainrot::SetupBrainrot(std::shared_ptr<MOX_BrainrotData> data, bool isInBase_, MOX_MiniHeadRoom* headRoom_,
                                 MOX_BasePutBrainrot* basePut_, MOX_Boss* boss_) {
  // The refusal comes before any field changes, so a null record leaves the unit showing what it
  // had.
  if (!data) {
    Engine::Log::Errorf("brainrot {}: set-up without a record was refused", name());
    return;
  }
  brainrotData = data;
  // For a lucky block typeVariant holds the rank of the prizes inside, not a visual variant, so
  // this branch uses it directly for the rank name, the steal price and the glow. An ordinary
  // record takes its rank from its base productivity.
  IsLucky = data->typeBrainrot == MOX_TypeBrainrot::luckyBlock;
  CachedBaseProductivity = data->baseProductivity;
  TimeCountDown(data->timeSpawnAgain);

  if (IsLucky) {
    NameBrainrot("Lucky Block");
    Show(variantText, false);
    Show(productivityText, false);
    Show(levelText, false);
    std::string rankName;
    RankNameOf(data->typeVariant, rankName, refColorRank);
    Rank(rankName);
    idxRank = data->typeVariant;
    SetStealPrice(data->typeVariant);
    SetModel(data->idBrainrot);
    // HangEffect overwrites the effect field, so the previous effect must go back to the pool
    // first or the unit would lose track of it.
    ReturnEffect();
    if (MOX_PoolManager::Ins)
      if (Engine::GameObject* fx = MOX_PoolManager::Ins->GetEffectLuckyBlock(data->typeVariant - 1)) {
        HangEffect(fx);
        fx->SetActive(true);
      }
    isInBase = isInBase_;
    Show(timeText, !isInBase);
    headRoom = headRoom_;
    basePut = basePut_;
    boss = boss_;
    SetPauseCooldown(false);
    if (isInBase) {
      // A slot in a bot's base offers stealing; any other slot offers picking up and opening. The
      // two sets of buttons are never shown together.
      const bool f = SlotIsInBotBase();
      Show(pickInteractive, !f);
      Show(pickMiniInteract, false);
      Show(upgradeInteractive, false);
      Show(stealInteractive, f);
      Show(openLuckyBlockInteractive, !f);
    } else {
      SetHeadRoomInteractions();
    }
    return;
  }

  SetupVariantTextAndEffect(data->typeVariant);
  NameBrainrot(data->nameBrainrot);
  Show(levelText, true);
  Level(data->level);
  // RankOf fills refRank and refColorRank, so it has to run before Rank, which paints the label
  // with that colour, and before SetStealPrice, which needs the index.
  idxRank = RankOf(data->baseProductivity, refRank, refColorRank);
  Rank(refRank);
  SetStealPrice(idxRank);
  Show(productivityText, true);
  Productivity(data->ProductivityCur());
  UpgradePrice(data->UpgradePriceCur());
  SetModel(data->idBrainrot);
  isInBase = isInBase_;
  Show(interactInBaseGroup, isInBase);
  Show(levelText, isInBase);
  Show(timeText, !isInBase);
  headRoom = headRoom_;
  basePut = basePut_;
  // This must come before SetHeadRoomInteractions: it stops the countdown routine whatever value
  // it is given, and would kill one that had just been started.
  SetPauseCooldown(false);
  if (isInBase) {
    const bool f = SlotIsInBotBase();
    Show(pickInteractive, !f);
    Show(pickMiniInteract, false);
    Show(upgradeInteractive, !f);
    Show(stealInteractive, f);
    Show(openLuckyBlockInteractive, false);
  } else {
    SetHeadRoomInteractions();
  }
  boss = boss_;
}

void MOX_Brainrot::SetHeadRoomInteractions() {
  Show(pickInteractive, false);
  Show(upgradeInteractive, false);
  Show(stealInteractive, false);
  Show(openLuckyBlockInteractive, false);
  Show(pickMiniInteract, true);
  // The old routine is stopped before a new one starts, because two running together would take
  // off two seconds for each second that passes.
  StopCoroutine(countdownRoutine);
  countdownRoutine = {};
  if (gameObject()->activeInHierarchy()) countdownRoutine = StartCoroutine(Ie_SpawnAnotherBrainrot());
}

void MOX_Brainrot::SetStealPrice(int32_t r) {
  CachedRankIndex = r;
  if (isUseAd && !dataNumAdSteal.empty()) {
    const int32_t last = static_cast<int32_t>(dataNumAdSteal.size()) - 1;
    // Ranks beyond the list use its last entry, and negative ones its first: with counts {0, 1,
    // 2}, rank 1 costs 1 advertisement and rank 5 costs 2.
    numAdSteal = dataNumAdSteal[std::clamp(r, 0, last)];
  } else {
    if (isUseAd) Engine::Log::Error("brainrot: no steal counts are known; the steal is free");
    numAdSteal = 0;
  }
  // Progress belongs to the current record, so setting up another one starts the count again from
  // zero.
  numAdWatched = 0;
  if (numAdSteal <= 0) {
    Show(stealAdText, false);
    Show(stealFreeText, true);
  } else {
    Write(stealAdText, fmt::format("({0}/{1})", 0, numAdSteal));
    Show(stealAdText, true);
    Show(stealFreeText, false);
  }
}

void MOX_Brainrot::SetupVariantTextAndEffect(int32_t typeVariant) {
  // The running hue tween has to stop first, or it would go on recolouring the label after the
  // unit has taken a variant with a fixed colour.
  StopHueCycle();
  ReturnEffect();
  Show(variantText, true);
  if (typeVariant == 0) {
    Show(variantText, false);
    return;
  }
  int32_t effectIndex = -1;
  if ((typeVariant >= 1 && typeVariant <= 4) || typeVariant == MOX_BrainrotVariant::kCelestial) {
    if (variantText) {
      variantText->SetText(MOX_BrainrotVariant::GetLabel(typeVariant));
      variantText->SetColor(MOX_BrainrotVariant::GetLabelColor(typeVariant));
    }
    effectIndex = MOX_BrainrotVariant::GetEffectIndex(typeVariant);
  } else if (typeVariant == MOX_BrainrotVariant::kRainbow) {
    if (variantText) {
      variantText->SetText("Rainbow");
      variantText->SetColor(glm::vec4(1.f));
    }
    effectIndex = 4;
    if (variantText) {
      Engine::UI::WorldText* label = variantText;
      // The hue lives on the heap because the tween's getter and setter share it and keep running
      // long after this method has returned.
      auto hue = std::make_shared<float>(0.f);
      hueTween = Engine::Tweens::To([hue] { return *hue; },
                                    [hue, label](float h) {
                                      *hue = h;
                                      label->SetColor(MOX_ChangeColorSprite::HueColor(h));
                                    },
                                    1.f, durationChangeColor);
      // Linear easing with a restarting endless loop moves the hue at an even pace from 0 to 1
      // every durationChangeColor seconds, until StopHueCycle kills it.
      hueTween.SetEase(Engine::Ease::Linear).SetLoops(-1, Engine::LoopType::Restart).SetTarget(label);
    }
  } else {
    return;  // unknown variant: the label keeps its previous text, no effect
  }
  if (effectIndex >= 0 && MOX_PoolManager::Ins)
    if (Engine::GameObject* fx = MOX_PoolManager::Ins->GetEffectVariant(effectIndex)) HangEffect(fx);
}

void MOX_Brainrot::StopHueCycle() {
  hueTween.Kill(false);
  hueTween = {};
}

void MOX_Brainrot::SetModel(int32_t idBrainrot) {
  // The old model goes back before a new one is asked for, so the unit holds at most one. With no
  // pool or no model, modelBrainrot stays null, and OnBodyEnter and OnBodyStay then offer nothing.
  ReturnModel();
  if (!MOX_PoolManager::Ins) return;
  Engine::GameObject* model = MOX_PoolManager::Ins->GetModelBrainrot(idBrainrot);
  if (!model) return;
  model->transform()->SetParent(posSpawnModel ? posSpawnModel : transform(), true);
  model->transform()->SetLocalPosition(glm::vec3(0.f));
  model->transform()->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  modelBrainrot = model;
}

void MOX_Brainrot::ReturnModel() {
  if (!modelBrainrot) return;
  Engine::GameObject* model = modelBrainrot;
  // The field is cleared before the hand-over, so a repeated call finds nothing and the same model
  // is not returned twice.
  modelBrainrot = nullptr;
  if (MOX_PoolManager::Ins) MOX_PoolManager::Ins->OnTurnOffModelBrainrot(model);
}

void MOX_Brainrot::ReturnEffect() {
  if (!effect) return;
  Engine::GameObject* fx = effect;
  effect = nullptr;
  if (MOX_PoolManager::Ins) MOX_PoolManager::Ins->OnTurnOffEffect(fx);
}

void MOX_Brainrot::HangEffect(Engine::GameObject* fx) {
  // The local position and rotation are reset after parenting, so the effect sits exactly on its
  // anchor whatever pose it had in the pool.
  fx->transform()->SetParent(posEffect ? posEffect : transform(), true);
  fx->transform()->SetLocalPosition(glm::vec3(0.f));
  fx->transform()->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  effect = fx;
}

// A unit without a slot counts as not being in a bot's base, which also makes IsStealSlot false
// for it.
bool MOX_Brainrot::SlotIsInBotBase() const { return basePut && basePut->GetIsInBotFactory(); }

// ---- countdown -------------------------------------------------------------------------------------

void MOX_Brainrot::SetAnotherBrainrot() {
  if (headRoom) headRoom->SetAnotherBrainrot(this);
}

void MOX_Brainrot::SetPauseCooldown(bool value) {
  isPauseCooldown = value;
  // Both values stop the running countdown; passing false clears the pause but does not resume it.
  // SetHeadRoomInteractions is what starts a new one here.
  StopCoroutine(countdownRoutine);
  countdownRoutine = {};
}

Engine::Routine MOX_Brainrot::Ie_SpawnAnotherBrainrot() {
  // A record that starts at 0 is replaced on the next frame, not inside its own set-up.
  if (timeCountDown <= 0) co_await Engine::NextFrame{};
  // Each round waits out a pause, then one second, then lowers the time: from 2 the label goes to
  // 1 and 0, and the head room is asked for a replacement about two seconds after the start. The
  // pause is tested at the top of a round, so one set during the second does not stop that step by
  // itself.
  for (;;) {
    if (timeCountDown <= 0) {
      if (headRoom) headRoom->SetAnotherBrainrot(this);
      co_return;
    }
    co_await Engine::WaitUntil{[this] { return !isPauseCooldown; }};
    co_await Engine::WaitForSeconds{1.0};
    TimeCountDown(timeCountDown - 1);
  }
}

void MOX_Brainrot::SetPickRoomTut(bool isOn) { Show(iconTutPickRoom, isOn); }

void MOX_Brainrot::SetTutUpgrade(bool isOn) {
  Show(iconTutUpgrade, isOn);
  // While the upgrade hint is on, the pick button is hidden, so the player cannot take the
  // brainrot away in the middle of that step.
  Show(pickInteractive, !isOn);
}

// ---- picking up ------------------------------------------------------------------------------------

void MOX_Brainrot::ActionPickBrainrot() {
  FindPlayer();
  if (!brainrotData) return;
  // A unit in a slot turns into an inventory item at once, whereas one in a head room is carried
  // by the player, as handled below.
  if (isInBase) {
    PickFromSlot();
    return;
  }
  if (!player) {
    Engine::Log::Error("brainrot: picked up with no player in the scene");
    return;
  }
  // The player carries one brainrot at a time, so a second pick is ignored until isGet is cleared.
  if (player->isGet) return;
  isShowBtnDrop = true;
  MOX_TutorialManager* tutorial = MOX_TutorialManager::Instance();
  if (tutorial->CompleteTutIfShowing(4)) {
    isShowBtnDrop = false;
    // The first steal of the tutorial gets the sleeping bosses for free, so it gets home.
    if (MOX_CanvasManager* hud = MOX_CanvasManager::Existing()) hud->ClickBoosterSleepBoss(false);
  }
  LogEvent("Pick_Brainrot_inHeadRoom", {{"brainrot", brainrotData->nameBrainrot}});
  if (player->playerMove) player->playerMove->speedBrainrotDelay = brainrotData->delayPlayer;
  MOX_InventoryItemController* inventory = MOX_InventoryItemController::Instance();
  inventory->CheckUsingBrainrot();
  player->SetGetBrainrot(brainrotData, this, isShowBtnDrop);
  // The countdown must stop here, or the head room could be asked to replace this brainrot while
  // the player is carrying it.
  SetPauseCooldown(true);
  ReturnModel();
  ReturnEffect();
  StopHueCycle();
  Show(interactMiniZoneGroup, false);
  inventory->SetInteractBrainrotItem(false);
  // Taking a guarded brainrot sends its boss after the player; a unit set up without a boss skips
  // the chase and its sound.
  if (boss) {
    boss->SetTarget(player->transform());
    MOX_AudioManagerGame::Play(MOX_ConstName::SFX_Boss);
  }
}

void MOX_Brainrot::PickFromSlot() {
  // This local reference keeps the record alive while the slot and the base drop theirs, since the
  // inventory item and the log still need it below.
  std::shared_ptr<MOX_BrainrotData> record = brainrotData;
  if (basePut) {
    // The slot is emptied before the unit is pooled, so it stops producing and holds no pointer to
    // a unit that may be reused elsewhere. The owned list is updated for a player's base and
    // skipped for a bot's.
    basePut->SetProductivity(0);
    if (basePut->baseManager && !basePut->baseManager->isBot)
      basePut->baseManager->RemoveBrainrotHave(record, basePut->idxInBaseManager);
    basePut->brainrot = nullptr;
  }
  MOX_InventoryItemController* inventory = MOX_InventoryItemController::Instance();
  // The template supplies the general item fields; the rank and the shared record make it this
  // particular brainrot, with its level kept.
  MOX_ItemData item = inventory->BrainrotTemplate(record->idBrainrot);
  item._idxRank = idxRank;
  item._brainrotData = record;
  inventory->AddItem(item, false);
  LogEvent("Pick_Brainrot_inBase", {{"brainrot", record->nameBrainrot}});
  ReturnModel();
  ReturnEffect();
  StopHueCycle();
  basePut = nullptr;
  if (MOX_PoolManager::Ins)
    MOX_PoolManager::Ins->OnTurnOffBrainrot(this);
  else
    gameObject()->SetActive(false);
}

// ---- upgrading -------------------------------------------------------------------------------------

void MOX_Brainrot::ActionUpgradeBrainrot(bool isAd) {
  // Lucky blocks have no upgrade, because SetupBrainrot gives them neither a level nor a price.
  if (!brainrotData || IsLucky) return;
  MOX_TutorialManager::Instance()->CompleteTutIfShowing(7);
  if (!isAd) {
    if (WalletMoney() < upgradePrice) {
      MOX_UIEvent::ShowNotifyText("钱不够", MOX_TextNotifyType::NotEnoughMoney, MOX_NotifyEffectType::ScaleLoop, 5.f,
                                  glm::vec4(1.f, 0.f, 0.f, 1.f));
      return;
    }
    MOX_UIEvent::AddMoney(-upgradePrice, false);
  } else if (AdManager::Ins) {
    AdManager::Ins->ShowRewardedVideo("Upgrade_brainrot", [](bool ok) {
      if (!ok) MOX_CanvasManager::Instance()->ShowRwFail();
    });
  }
  // The old level is saved for the log before Level raises it.
  const int32_t before = level;
  LogEvent("Upgrade_Brainrot", {{"brainrot_level", fmt::format("{0}_{1}", nameBrainrot, before)},
                                {"brainrot", nameBrainrot},
                                {"level", std::to_string(before)},
                                {"type", std::string(isAd ? "Use_ad" : "Use_money")}});
  // Level goes first because it stores the new level in the record, from which the productivity
  // and the next price are then read.
  Level(level + 1);
  Productivity(brainrotData->ProductivityCur());
  UpgradePrice(brainrotData->UpgradePriceCur());
  if (MOX_PoolManager::Ins) MOX_PoolManager::Ins->SpawnEffLevelUp(transform()->position());
  MOX_AudioManagerGame::Play(MOX_ConstName::SFX_LevelUp);
  if (basePut) {
    // The slot receives the raised record and the new rate, so its own copy of the productivity
    // matches the label.
    basePut->SetDataLevelup(brainrotData);
    basePut->SetProductivity(productivity);
  }
}

// ---- the trigger volume ----------------------------------------------------------------------------

bool MOX_Brainrot::IsPlayerBody(Engine::GameObject* body) const {
  return body && body->CompareTag(MOX_PlayerProcessing::kPlayerTag);
}

bool MOX_Brainrot::IsStealSlot() const { return isInBase && SlotIsInBotBase(); }

void MOX_Brainrot::OnBodyEnter(Engine::GameObject* body) {
  if (!IsPlayerBody(body)) return;
  MOX_PlayerProcessing* p = FindPlayer();
  if (!p) p = body->GetComponent<MOX_PlayerProcessing>();
  // The steal zone works for a settled unit with a model in a bot's slot, and not while the
  // player's steal cooldown is running.
  if (!modelBrainrot || isRolling || !IsStealSlot() || !p || !p->canSteal) return;
  // An id of -1 means not yet registered. The id is kept afterwards, so later visits reuse it
  // instead of adding this unit to the listener list again.
  if (idListener == -1) {
    if (!MOX_ZoneListenerManager::Ins) {
      Engine::Log::Error("brainrot: a steal zone was entered with no zone listener in the scene");
      return;
    }
    idListener = MOX_ZoneListenerManager::Register(MOX_ZoneListenerManager::Ins->brainrots, this);
  }
  MOX_InGameEvent::ShowLoading(MOX_ZoneType::BrainrotStealZone, timeDelayZone, idListener);
}

void MOX_Brainrot::OnBodyStay(Engine::GameObject* body) {
  if (!IsPlayerBody(body)) return;
  // Done on every stay and not just on entry, so the pick prompt comes back for a player already
  // standing here when a new brainrot appears.
  if (modelBrainrot && !isInBase && !isRolling) Show(interactMiniZoneGroup, true);
}

void MOX_Brainrot::OnBodyExit(Engine::GameObject* body) {
  if (!IsPlayerBody(body) || isRolling) return;
  if (IsStealSlot())
    MOX_InGameEvent::OffLoading(MOX_ZoneType::BrainrotStealZone, idListener);
  else
    Show(interactMiniZoneGroup, false);
}

// ---- stealing --------------------------------------------------------------------------------------

void MOX_Brainrot::ActionInteractSteal() {
  MOX_PlayerProcessing* p = FindPlayer();
  ActionStealBrainrot();
  // The cooldown runs on the player because a completed steal pools this unit, and deactivation
  // would end a routine started here, leaving canSteal false.
  if (p) p->StartCoroutine(Ie_StealCooldown(p));
}

Engine::Routine MOX_Brainrot::Ie_StealCooldown(Engine::Weak<MOX_PlayerProcessing> who) {
  // The player is looked up through the weak handle again after the wait, since it may have been
  // destroyed in between.
  if (MOX_PlayerProcessing* p = who.Get()) p->canSteal = false;
  co_await Engine::WaitForSeconds{kStealCooldownSeconds};
  if (MOX_PlayerProcessing* p = who.Get()) p->canSteal = true;
}

void MOX_Brainrot::ActionStealBrainrot() {
  if (!brainrotData || !isInBase) return;
  // A free steal, or one with no ad manager to show anything, completes at once.
  if (numAdSteal == 0 || !AdManager::Ins) {
    StealBrainrotComplete();
    return;
  }
  Engine::Weak<MOX_Brainrot> self(this);
  std::shared_ptr<MOX_BrainrotData> asked = brainrotData;
  AdManager::Ins->ShowRewardedVideo("Steal_brainrot", [self, asked](bool ok) {
    MOX_Brainrot* u = self.Get();
    if (!ok) {
      MOX_CanvasManager::Instance()->ShowRwFail();
      return;
    }
    // The unit may have been returned or given another brainrot meanwhile.
    if (!u || u->brainrotData != asked || !u->gameObject()->activeInHierarchy()) return;
    u->numAdWatched += 1;
    const std::string progress = fmt::format("({0}/{1})", u->numAdWatched, u->numAdSteal);
    Write(u->stealAdText, progress);
    LogEvent("steal_Brainrot", {{"brainrot_process", u->nameBrainrot + "_" + progress},
                                {"brainrot", u->nameBrainrot},
                                {"process", progress}});
    // With numAdSteal 2, the first reward shows (1/2) and waits for another press; the second
    // shows (2/2) and completes the steal.
    if (u->numAdWatched == u->numAdSteal) u->StealBrainrotComplete();
  });
}

void MOX_Brainrot::StealBrainrotComplete() {
  if (!brainrotData) return;
  // The collection is told first, while the unit still stands in its slot; PickFromSlot then
  // clears the slot and pools the unit.
  if (auto* book = MOX_CollectionController::Ins) book->ItemCollected(*brainrotData);
  PickFromSlot();
}

// ---- lucky blocks ----------------------------------------------------------------------------------

void MOX_Brainrot::ActionOpenLuckyBlock() {
  if (isRolling || !IsLucky || !brainrotData) return;
  LogEvent("Click_open_luckyBlock_collect", {{"type", std::to_string(brainrotData->typeVariant)}});
  ReturnModel();
  ReturnEffect();
  isRolling = true;  // set at once, so a second touch in the same frame opens nothing
  StartCoroutine(Ie_StartRollLuckyBlock());
}

Engine::Routine MOX_Brainrot::Ie_StartRollLuckyBlock() {
  co_await Engine::WaitUntil{[] { return MOX_MapController::Ins != nullptr; }};
  // The rank is saved now because the set-up with the prize later replaces brainrotData.
  const int32_t rankRolled = brainrotData->typeVariant;
  brainrotDataLuckyBlock = MOX_MapController::Ins->dataBrainrotByType.GetListRank(rankRolled);
  co_await Engine::NextFrame{};

  Show(infoGroup, false);
  isRolling = true;
  if (brainrotDataLuckyBlock.empty()) {
    // Nothing of this rank exists: the block stays a lucky block, closed again.
    Engine::Log::Errorf("brainrot: a lucky block of rank {} has no brainrot to roll; it stays closed", rankRolled);
    isRolling = false;
    Show(infoGroup, true);
    // Opening already returned the model and the glow, so the block is set up again to get both
    // back.
    SetupBrainrot(brainrotData, isInBase, headRoom, basePut, boss);
    co_return;
  }
  const auto& drawn = brainrotDataLuckyBlock[Engine::Random::Index(static_cast<int32_t>(brainrotDataLuckyBlock.size()))];
  // The prize is a copy of the catalogue record, so levelling it up later does not change the
  // catalogue or other units with the same brainrot.
  std::shared_ptr<MOX_BrainrotData> prize = std::make_shared<MOX_BrainrotData>(*drawn);
  LogEvent("Complete_open_luckyclock_collect", {{"type_brainrot", fmt::format("{0}_{1}", rankRolled, prize->nameBrainrot)},
                                                {"type", std::to_string(rankRolled)},
                                                {"brainrot", prize->nameBrainrot}});
  Engine::Transform* anchor = posSpawnModel ? posSpawnModel : transform();
  Engine::GameObject* prizeModel = MOX_PoolManager::Ins ? MOX_PoolManager::Ins->GetModelBrainrot(prize->idBrainrot) : nullptr;
  glm::vec3 prizeScale(1.f);
  if (prizeModel) {
    prizeModel->transform()->SetParent(anchor, true);
    prizeModel->transform()->SetLocalPosition(glm::vec3(0.f));
    // The model's own scale is remembered before it is hidden at zero, so it can grow to the right
    // size and go back to the pool unshrunk.
    prizeScale = prizeModel->transform()->localScale();
    prizeModel->transform()->SetLocalScale(glm::vec3(0.f));
    rollModels_.push_back({prizeModel, prizeScale});
  }

  // Thirty random models flash by, slowing down: d is 0.05 s at i = 0, 0.125 s at i = 15 and 0.195
  // s at i = 29, about 3.7 s in all. The prize is already drawn, so these picks are just for show.
  for (int i = 0; i < 30; ++i) {
    const auto& flick = brainrotDataLuckyBlock[Engine::Random::Index(static_cast<int32_t>(brainrotDataLuckyBlock.size()))];
    const float d = 0.05f + 0.15f * (static_cast<float>(i) / 30.f);
    Engine::GameObject* m = MOX_PoolManager::Ins ? MOX_PoolManager::Ins->GetModelBrainrot(flick->idBrainrot) : nullptr;
    if (m) {
      m->transform()->SetParent(anchor, true);
      m->transform()->SetLocalPosition(glm::vec3(0.f));
      m->transform()->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
      const glm::vec3 scale = m->transform()->localScale();
      m->transform()->SetLocalScale(glm::vec3(0.f));
      rollModels_.push_back({m, scale});
      MOX_Brainrot* self = this;
      // Each model grows for d and then shrinks for d, so it is still shrinking while the next one
      // grows.
      Engine::Tweens::DOScale(*m->transform(), scale, d)
          .SetEase(Engine::Ease::OutBack)
          .OnComplete([m, d, self] {
            Engine::Tweens::DOScale(*m->transform(), glm::vec3(0.f), d)
                .SetEase(Engine::Ease::InBack)
                .OnComplete([m, self] { self->ReleaseRollModel(m); });
          });
    }
    co_await Engine::WaitForSeconds{d};
  }

  rollGrown_ = false;
  if (prizeModel) {
    MOX_Brainrot* self = this;
    Engine::Tweens::DOScale(*prizeModel->transform(), prizeScale, 1.f)
        .SetEase(Engine::Ease::OutBack)
        .OnComplete([self] { self->rollGrown_ = true; });
    co_await Engine::WaitUntil{[self] { return self->rollGrown_; }};
  } else {
    co_await Engine::WaitForSeconds{1.0};
  }
  // The set-up turns the block into an ordinary unit with the prize, keeping its place; the slot
  // is then given the same record, so both refer to one brainrot.
  SetupBrainrot(prize, isInBase, headRoom, basePut, boss);
  if (basePut) basePut->SetAnotherBrainrot(prize);
  if (auto* book = MOX_CollectionController::Ins) book->ItemCollected(*prize);

  co_await Engine::WaitForSeconds{1.0};
  if (prizeModel) ReleaseRollModel(prizeModel);
  isRolling = false;
  Show(infoGroup, true);
}

void MOX_Brainrot::ReleaseRollModel(Engine::GameObject* model) {
  // Only a model still listed is restored and returned. One that EndRollModels has already handed
  // back is not found, so it cannot enter the pool twice.
  for (auto it = rollModels_.begin(); it != rollModels_.end(); ++it) {
    if (it->model != model) continue;
    model->transform()->SetLocalScale(it->scale);
    rollModels_.erase(it);
    if (MOX_PoolManager::Ins) MOX_PoolManager::Ins->OnTurnOffModelBrainrot(model);
    return;
  }
}

void MOX_Brainrot::EndRollModels() {
  auto models = std::move(rollModels_);
  rollModels_.clear();
  for (const RollModel& r : models) {
    // The tweens are killed before the scale is restored, or they would go on resizing a model
    // that is already back in the pool.
    Engine::Tweens::Kill(*r.model->transform(), false);
    r.model->transform()->SetLocalScale(r.scale);
    if (MOX_PoolManager::Ins) MOX_PoolManager::Ins->OnTurnOffModelBrainrot(r.model);
  }
}

void MOX_Brainrot::OnDisable() {
  StopHueCycle();
  // Deactivation ends the routines; a roll cut short gives its display models back.
  EndRollModels();
  // Without this reset a reused unit would keep its info hidden, and ActionOpenLuckyBlock would
  // refuse every touch.
  if (isRolling) {
    isRolling = false;
    Show(infoGroup, true);
  }
  countdownRoutine = {};
  moneyWaitRoutine = {};
}

void MOX_Brainrot::OnTriggerEnter(Engine::Collider* other) {
  if (other) OnBodyEnter(other->gameObject());
}
void MOX_Brainrot::OnTriggerStay(Engine::Collider* other) {
  if (other) OnBodyStay(other->gameObject());
}
void MOX_Brainrot::OnTriggerExit(Engine::Collider* other) {
  if (other) OnBodyExit(other->gameObject());
}
