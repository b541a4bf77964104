#pragma once
// MOX_WorldRotationInteractive — what keeps a caption that stands in the world (a unit's lines, a
// base's owner name, a coin pad's profit, a sign's word) readable: after every frame, at most once
// per `updateInterval`, it turns its object toward the main camera (about the vertical axis when
// `yOnly`), shows the objects of `objectCheckDis` only while the squared camera distance lies
// strictly between `minrangeOff` and `rangeCheck`, and eases its scale from `scaleAtNear` (at
// `minDistance` or nearer) to `scaleAtFar` (at `maxDistance` or farther).
//
// The object is turned so that its +Z points at the camera; text meant to be read goes on a child
// turned half round (see SceneBuild::Caption), whose labels keep their object's rotation.
//
// This is drawing-only work. A caption joins the list of live captions on enable only while
// frames are drawn (Engine::Render::Drawing: a renderer runs, or a test says so), and the list is driven once per
// frame from the loop's render hook, after every LateUpdate has moved the camera. Headless runs
// never list a caption, so they cost nothing per frame and the simulation never depends on them.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "Engine/Core/Object.h"

namespace Engine {
class Camera;
}

class MOX_WorldRotationInteractive : public Engine::Component {
 public:
  // ---- fields, in declaration order --------------------------------------------------------------
  bool faceCamera = true;                     // turn toward the camera
  bool yOnly = true;                          // about the vertical axis only
  float rotationSmooth = 10.f;                // turning speed; 0 or less turns at once
  float updateInterval = 0.05f;               // seconds between updates; 0 or less: every frame
  Engine::Weak<Engine::Camera> mainCamera;    // the main camera, found again when missing
  float lastUpdateTime = 0.f;                 // game time of the last update
  glm::quat targetRotation{1.f, 0.f, 0.f, 0.f};  // the rotation aimed at (world)
  bool checkDis = false;                      // drive objectCheckDis by distance
  float rangeCheck = 2500.f;                  // upper bound of the squared distance for showing
  float minrangeOff = 0.f;                    // lower bound of the squared distance for showing
  std::vector<Engine::GameObject*> objectCheckDis;  // scene: shown only inside the band
  float distance = 0.f;                       // squared distance to the camera at the last update
  bool isScale = false;                       // scale by distance
  float scaleAtNear = 1.1f;                   // uniform scale at minDistance or nearer
  float scaleAtFar = 0.9f;                    // uniform scale at maxDistance or farther
  float minDistance = 1.f;                    // distance of the near scale
  float maxDistance = 50.f;                   // distance of the far scale
  float scaleSmooth = 5.f;                    // scaling speed

  /// One update against a camera at `cameraPosition`, at game time `now`, after a frame of `dt`
  /// seconds: nothing until `updateInterval` has passed since the last update.
  void Refresh(const glm::vec3& cameraPosition, float now, float dt);

  /// The uniform scale aimed at `cameraDistance` metres from the camera (the scale band).
  float TargetScale(float cameraDistance) const;

  /// Updates every live caption once (what the render hook calls each frame): finds the main
  /// camera when it is missing (at most twice a second), and without one does nothing.
  static void RefreshAll();
  /// The captions that are listed (live and drawn).
  static const std::vector<MOX_WorldRotationInteractive*>& Live();

  ~MOX_WorldRotationInteractive() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Join();
  void Leave();
  int liveIndex_ = -1;
};
