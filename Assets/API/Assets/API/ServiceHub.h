#pragma once
// ServiceHub — the platform services the game's service layer talks to. The program (or a test)
// installs them before the loading scene is built; AdManager, RemoteConfigManager and
// LogEventManager and NotificationManager read them from here. Any of them may be absent: no advertising network
// ("--ads none"), no configuration service (a test that only needs cached values).
#include <memory>

#include "Engine/Services/AdNetwork.h"
#include "Engine/Services/Notifications.h"
#include "Engine/Services/RemoteConfigService.h"

namespace ServiceHub {

/// The advertising network, or null when the game runs without one.
Engine::Ads::IAdNetwork* AdNetwork();
/// Installs (or, with null, removes) the advertising network.
void SetAdNetwork(std::unique_ptr<Engine::Ads::IAdNetwork> network);

/// The remote-configuration service, or null.
Engine::RemoteConfig::Service* RemoteConfig();
/// Installs (or, with null, removes) the remote-configuration service.
void SetRemoteConfig(std::unique_ptr<Engine::RemoteConfig::Service> service);

/// The local-notification service, or null.
Engine::Notifications::Service* Notifications();
/// Installs (or, with null, removes) the local-notification service.
void SetNotifications(std::unique_ptr<Engine::Notifications::Service> service);

/// Removes every installed service (tests, shutdown).
void Reset();

}  // namespace ServiceHub
