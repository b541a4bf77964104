#pragma once
// MOX_ConstName — the game's string constants (preference-store keys, animation parameters,
// sound names, tags and layers) and four small shared helpers: GetNameSkin, GetTimeCur,
// NumberToWords (the money text, "$12,3K") and ChangeIntToTime (the countdown text, "01:15").
// No instance state.
#include <cstdint>
#include <string>
#include <vector>

class MOX_ConstName {
 public:
  // ---- preference-store keys (each constant is named as its value) ---------------------
  static inline const std::string Money = "Money";
  static inline const std::string DataBasePutUnlock = "DataBasePutUnlock";
  static inline const std::string DataIdBrainrotHave = "DataIdBrainrotHave";
  static inline const std::string DataBrainrotHave = "DataBrainrotHave";
  static inline const std::string DataItemInventoryOwned = "DataItemInventoryOwned";
  static inline const std::string Rebirth = "Rebirth";
  static inline const std::string MaxRebirth = "MaxRebirth";
  static inline const std::string SpeedCur = "SpeedCur";
  static inline const std::string FreeLock = "FreeLock";
  static inline const std::string FreeShield = "FreeShield";
  static inline const std::string FreeSleep = "FreeSleep";
  static inline const std::string DataCollected = "DataCollected";
  static inline const std::string DataGear = "DataGear";
  static inline const std::string DataGearAdWatch = "DataGearAdWatch";
  static inline const std::string DataUnlockMiniZone = "DataUnlockMiniZone";
  static inline const std::string IdSkin = "IdSkin";
  static inline const std::string DataSkin = "DataSkin";
  static inline const std::string ThemeMap = "ThemeMap";
  static inline const std::string DataTheme = "DataTheme";
  static inline const std::string Music = "Music";
  static inline const std::string Sfx = "Sfx";
  static inline const std::string HasRate = "HasRate";
  static inline const std::string SlowMode = "SlowMode";
  static inline const std::string CamPS = "CamPS";
  static inline const std::string TutorialPass = "TutorialPass";
  static inline const std::string TutUnlockHead = "TutUnlockHead";
  static inline const std::string DayRetension = "DayRetension";
  static inline const std::string DayCollectRetension = "DayCollectRetension";
  static inline const std::string LAST_DATE = "LAST_DATE";
  static inline const std::string LAST_TIME = "LAST_TIME";
  static inline const std::string IsPlaying = "IsPlaying";
  // Reserved keys: kept by accessors no part of the game calls.
  static inline const std::string ShowTutorial = "ShowTutorial";
  static inline const std::string WorkerData = "WorkerData";
  static inline const std::string WorkerJSONData = "WorkerLevelData";
  static inline const std::string Hand = "Hand";
  static inline const std::string HandData = "HandData";
  static inline const std::string Wing = "Wing";
  static inline const std::string WingData = "WingData";
  static inline const std::string Floor = "Floor";
  static inline const std::string TimeSave = "TimeSave";
  static inline const std::string StarRate = "StarRate";
  static inline const std::string FirstLogin = "FirstLogin";
  static inline const std::string NewGame = "NewGame";
  static inline const std::string DataSpecialCollected = "DataSpecialCollected";
  static inline const std::string DataGoldCollected = "DataGoldCollected";
  static inline const std::string UnlockBasement = "UnlockBasement";
  static inline const std::string NumBrainrotPray = "NumBrainrotPray";
  static inline const std::string Day = "Day";
  static inline const std::string TimeNextDay = "TimeNextDay";
  static inline const std::string TutorialDay = "TutorialDay";
  static inline const std::string LuckyPoint = "LuckyPoint";
  static inline const std::string NumTicketLuckyBlock = "NumTicketLuckyBlock";
  static inline const std::string NumGuaranteedGold = "NumGuaranteedGold";
  /// Prefix of the per-mode keys: mode 3 is stored under "PlayMode3".
  static inline const std::string PlayMode = "PlayMode";
  static inline const std::string DataItemUI = "DataItemUI";
  static inline const std::string TutRebirth = "TutRebirth";

  // ---- animation parameter names ---------------------------------------------------------
  static inline const std::string Charactor = "Charactor";
  static inline const std::string Velocity = "Velocity";
  static inline const std::string isJumpDown = "isJumpDown";
  static inline const std::string IsGrounded = "IsGrounded";
  static inline const std::string Jump = "Jump";
  static inline const std::string ClimbUp = "ClimbUp";
  static inline const std::string state = "state";
  static inline const std::string attack = "attack";
  static inline const std::string bossIdle = "bossIdle";
  static inline const std::string bossSleep = "bossSleep";
  static inline const std::string bossChasing = "bossChasing";
  static inline const std::string bossAttack = "bossAttack";
  static inline const std::string bossWalkRan = "bossWalkRan";
  static inline const std::string Death = "Death";
  static inline const std::string Idle = "Idle";
  static inline const std::string FadeIn = "FadeIn";
  static inline const std::string FadeOut = "FadeOut";
  static inline const std::string jump = "jump";
  static inline const std::string JumpDown = "JumpDown";

  // ---- sound names -------------------------------------------------------------------------
  static inline const std::string SFX_Hit_Sound = "SFX_Hit_Sound";
  static inline const std::string SFX_Hit = "SFX_Hit";
  static inline const std::string SFX_Lose = "SFX_Lose";
  static inline const std::string SFX_Sell_Buy = "SFX_Sell_Buy";
  static inline const std::string popupscreen = "popupscreen";
  static inline const std::string SFX_PutDown = "SFX_PutDown";
  static inline const std::string SFX_Boss = "SFX_Boss";
  static inline const std::string SFX_LevelUp = "SFX_LevelUp";

  // ---- tags and layer names ------------------------------------------------------------------
  static inline const std::string Ground = "Ground";
  static inline const std::string MaskPlayer = "MaskPlayer";
  static inline const std::string Factory = "Factory";
  static inline const std::string Interactive = "Interactive";
  static inline const std::string Player = "Player";
  static inline const std::string Enemy = "Enemy";

  /// Display names of the character skins, by skin id.
  static inline const std::vector<std::string> skinName = {"MainCharacter"};

  /// skinName[idSkin] for an id inside the array, else the decimal text of idSkin (negative
  /// ids included).
  static std::string GetNameSkin(int32_t idSkin);
  /// Seconds into the year by the device's local clock: day of the year (1 for 1 January)
  /// × 86400 + hour × 3600 + minute × 60 + second.
  static int32_t GetTimeCur();
  /// The money text: "$0" for zero and below, "$999" below a thousand, else the whole part and
  /// one truncated decimal of the largest scale (K, M, B, T, Qa, Qi) with a comma: "$12,3K",
  /// "$12K", "$9,2Qi".
  static std::string NumberToWords(int64_t number);
  /// The countdown text: "0" for zero and below; "{time}s" when the flag is false; else "mm:ss"
  /// below an hour and "hh:mm:ss" from an hour on (every field at least two digits).
  static std::string ChangeIntToTime(int32_t time, bool isFormatMiniteAndSecond = true);
};
