#pragma once
// MOX_GameManager — the game scene's hub: holds the player's components (wired by the scene builder)
// and handles quit. Other systems reach the player through MOX_GameManager::Instance()->playerBehaviour.
#include "Engine/Core/Object.h"
#include "GamePlay/MOX_Singleton.h"

class MOX_PlayerMoveController;
class MOX_CameraPlayerController;
class MOX_PlayerController;
class MOX_PlayerProcessing;
namespace Engine {
class CharacterController;
class AudioSource;
}  // namespace Engine

class MOX_GameManager : public MOX_Singleton<MOX_GameManager> {
 public:
  MOX_PlayerMoveController* playerThirdPersonController = nullptr;
  MOX_CameraPlayerController* playerThidPersonCamController = nullptr;
  Engine::CharacterController* characterController = nullptr;
  MOX_PlayerController* playerController = nullptr;
  MOX_PlayerProcessing* playerBehaviour = nullptr;
  bool playerAbleToMove_ = true;
  bool playerCamAbleToTrack = false;
  Engine::GameObject* virtualCamera = nullptr;
  Engine::AudioSource* backgroundMusic = nullptr;

  bool playerAbleToMove() const { return playerAbleToMove_; }
  void playerAbleToMove(bool value) { playerAbleToMove_ = value; }

 protected:
  void Start() override;
  void OnApplicationQuit() override;
};
