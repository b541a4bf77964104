#pragma once
// AdsRemoteSetting — the advertising settings record. Exchanged as JSON whose member names are the
// field names (booleans as true/false, enumerations as integers); members missing from a text keep
// the values they had. Built-in per platform (Assets/Data/ads_settings.json), stored under the
// preference "AdsSetting" and delivered by the remote configuration.
#include <cstdint>
#include <string>

#include "Ads/Scripts/BannerColor.h"
#include "Ads/Scripts/BannerPos.h"
#include "Engine/Storage/Json.h"

struct AdsRemoteSetting {
  bool IsUseAppOpenAd = false;                        // app-open advertisements are used
  bool IsShowBanner = false;                          // the banner may be shown
  ::BannerColor BannerColor = ::BannerColor::NoColor; // banner background
  ::BannerPos BannerPos = ::BannerPos::BottomCenter;  // banner anchor
  int32_t MaxClickBanner = 3;                         // banner clicks per run after which it is hidden
  bool IsRefocusShowAds = true;                       // app-open advertisement when the player returns
  int32_t TimeBetweenRefocusShow = 5;                 // seconds between two return-to-app advertisements
  int32_t TimeBetweenShowFull = 20;                   // seconds between two interstitials
  int32_t TimeBetweenRewardAndShowFull = 10;          // seconds between a rewarded video and an interstitial
  int32_t MaxClickFull = 3;                           // the first interstitial request needs fewer clicks of the run
  int32_t MaxClickVideo = 3;                          // the same for the first rewarded request
  bool IsShowMrec = true;                             // medium rectangles are used
  ::BannerPos MrecPos = ::BannerPos::TopLeft;         // medium-rectangle anchor
  bool IsOffAds = false;                              // the game runs without advertisements

  bool operator==(const AdsRemoteSetting&) const = default;
};
HR_JSON_FIELDS(AdsRemoteSetting, IsUseAppOpenAd, IsShowBanner, BannerColor, BannerPos, MaxClickBanner,
               IsRefocusShowAds, TimeBetweenRefocusShow, TimeBetweenShowFull, TimeBetweenRewardAndShowFull,
               MaxClickFull, MaxClickVideo, IsShowMrec, MrecPos, IsOffAds)
