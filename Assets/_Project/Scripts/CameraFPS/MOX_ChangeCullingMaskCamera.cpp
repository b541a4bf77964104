/*
 * Applies the mask once per enabling; disabling does not restore the previous one.
 */
#include "CameraFPS/MOX_ChangeCullingMaskCamera.h"

#include "Engine/Render/Camera.h"

void MOX_ChangeCullingMaskCamera::OnEnable() {
  Engine::Camera* cam = mainCamera ? mainCamera : Engine::Camera::main();
  if (cam) cam->SetCullingMask(layerCulling);
}
