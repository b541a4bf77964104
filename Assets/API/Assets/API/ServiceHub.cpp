#include "ServiceHub.h"

namespace ServiceHub {
namespace {
std::unique_ptr<Engine::Ads::IAdNetwork> gAdNetwork;
std::unique_ptr<Engine::RemoteConfig::Service> gRemoteConfig;
}  // namespace

Engine::Ads::IAdNetwork* AdNetwork() { return gAdNetwork.get(); }
void SetAdNetwork(std::unique_ptr<Engine::Ads::IAdNetwork> network) { gAdNetwork = std::move(network); }

Engine::RemoteConfig::Service* RemoteConfig() { return gRemoteConfig.get(); }
void SetRemoteConfig(std::unique_ptr<Engine::RemoteConfig::Service> service) { gRemoteConfig = std::move(service); }

void Reset() {
  gAdNetwork.reset();
  gRemoteConfig.reset();
}

}  // namespace ServiceHub
