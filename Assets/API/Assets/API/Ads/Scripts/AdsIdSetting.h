#pragma once
// AdsIdSetting — the identifiers of the advertising and attribution SDKs for one platform, laid out
// with the scene (Assets/Data/ads_settings.json). An empty SDK key switches advertising off.
#include <string>

#include "Engine/Storage/Json.h"

struct AdsIdSetting {
  std::string ATTRIBUTION_APP_TOKEN;     // app token of the attribution SDK (never logged in clear)
  std::string SDK_KEY_MEDIATION;         // SDK key of the mediation SDK; empty disables all advertising
  std::string BANNER_ID_MEDIATION;       // banner unit
  std::string FULL_REWARD_ID_MEDIATION;  // a further unit, unused
  std::string FULL_ID_MEDIATION;         // interstitial unit
  std::string REWARD_ID_MEDIATION;       // rewarded unit
  std::string AOA_ID_MEDIATION;          // app-open unit
  std::string MREC_ID_MEDIATION;         // medium-rectangle unit

  bool operator==(const AdsIdSetting&) const = default;
};
HR_JSON_FIELDS(AdsIdSetting, ATTRIBUTION_APP_TOKEN, SDK_KEY_MEDIATION, BANNER_ID_MEDIATION,
               FULL_REWARD_ID_MEDIATION, FULL_ID_MEDIATION, REWARD_ID_MEDIATION, AOA_ID_MEDIATION,
               MREC_ID_MEDIATION)
