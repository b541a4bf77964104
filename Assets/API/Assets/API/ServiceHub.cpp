/*
 * Keeps one owning pointer per platform service: setters take ownership, getters lend a raw
 * pointer that the caller must not delete.
 */
#include "ServiceHub.h"

namespace ServiceHub {
namespace {
std::unique_ptr<Engine::Ads::IAdNetwork> gAdNetwork;
std::unique_ptr<Engine::RemoteConfig::Service> gRemoteConfig;
std::unique_ptr<Engine::Notifications::Service> gNotifications;
}  // namespace

Engine::Ads::IAdNetwork* AdNetwork() { return gAdNetwork.get(); }
// The move assignment destroys the network installed before, so a pointer taken earlier from
// AdNetwork() must not be used after this call.
void SetAdNetwork(std::unique_ptr<Engine::Ads::IAdNetwork> network) { gAdNetwork = std::move(network); }

Engine::RemoteConfig::Service* RemoteConfig() { return gRemoteConfig.get(); }
void SetRemoteConfig(std::unique_ptr<Engine::RemoteConfig::Service> service) { gRemoteConfig = std::move(service); }

Engine::Notifications::Service* Notifications() { return gNotifications.get(); }
void SetNotifications(std::unique_ptr<Engine::Notifications::Service> service) { gNotifications = std::move(service); }

void Reset() {
  gAdNetwork.reset();
  gRemoteConfig.reset();
  gNotifications.reset();
}

}  // namespace ServiceHub
