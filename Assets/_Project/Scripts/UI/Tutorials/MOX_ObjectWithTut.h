#pragma once
// MOX_ObjectWithTut — world objects that appear once a tutorial step is completed: every object
// of `listObjectOnAfterTut` shows when the stored pass reaches `idxTut`.
#include <cstdint>
#include <vector>

namespace Engine {
class GameObject;
}

struct MOX_ObjectWithTut {
  int32_t idxTut = 0;
  std::vector<Engine::GameObject*> listObjectOnAfterTut;
};
