#pragma once
// Looks::FigureLook — the characters: the player (bright, with a cap), the head-room bosses (big,
// dark red, horns), the sleeping bosses (purple, nightcap) and the bots (each its own colour from
// its name). A figure is a head, a body, two arms and two legs, each a child object whose
// MeshRenderer hangs from its joint, so turning the object swings the limb.
//
// FigurePose poses the parts every drawn LateUpdate (none while nothing is drawn, see
// Engine::Render::Drawing) from the state of the character's Animator (the one the game drives;
// looks never set anything on it): walking swings legs and arms, running swings
// harder, a chase leans forward and runs faster still, a jump tucks the legs, a fall spreads the
// arms, climbing reaches up, a slap swings the right arm, carrying holds both arms forward,
// sleeping lies the body on its back and death (or a knock-down) drops it on its face; on the
// carpet it sits with its legs out in front. The parts
// carry no colliders; the brainrot the game puts in a hand stays where the game puts it.
#include <cstdint>
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "Engine/Core/Object.h"

namespace Engine {
class Animator;
}

namespace Looks {

enum class FigureKind : int32_t { Player, Boss, SleepingBoss, Bot };

struct FigureStyle {
  FigureKind kind = FigureKind::Player;
  glm::vec4 shirt{1.f};
  glm::vec4 trousers{1.f};
  glm::vec4 skin{1.f};
  glm::vec4 accent{1.f};  // cap, horns, nightcap, hair band
  float scale = 1.f;
  int layer = 0;          // the layer every part is put on (the owner's, so a camera can hide it)
};
FigureStyle PlayerStyle();
FigureStyle BossStyle();
FigureStyle SleepingBossStyle();
/// A bot's colours, chosen by its name (the same name, the same colours).
FigureStyle BotStyle(std::string_view name);

enum class Pose : int32_t { Idle, Walk, Run, Chase, Jump, Fall, Climb, Attack, Sleep, Death, Count };
const char* PoseName(Pose p);
/// The pose of a base-layer state name for a figure kind (unknown states pose as Idle). A room
/// boss only runs while it chases.
Pose PoseOfState(FigureKind kind, std::string_view state);

/// Local rotations of the parts, and the rig's height (lying figures are lifted off the floor).
struct PoseTargets {
  glm::quat rig{1.f, 0.f, 0.f, 0.f};
  float rigHeight = 0.f;
  glm::quat body{1.f, 0.f, 0.f, 0.f}, head{1.f, 0.f, 0.f, 0.f};
  glm::quat armL{1.f, 0.f, 0.f, 0.f}, armR{1.f, 0.f, 0.f, 0.f};
  glm::quat legL{1.f, 0.f, 0.f, 0.f}, legR{1.f, 0.f, 0.f, 0.f};
};
/// The targets of pose `p` at `cycle` (the state's normalised time; its fraction is the phase);
/// `slap` in [0, 1] is the arm swing's progress (< 0: no slap), `carrying` holds the arms forward,
/// `onCarpet` sits the figure on a flying carpet under its feet, legs out in front.
PoseTargets ComputePose(Pose p, float cycle, float slap = -1.f, bool carrying = false, bool onCarpet = false);

class FigurePose : public Engine::Component {
 public:
  FigureKind kind = FigureKind::Player;
  Engine::Weak<Engine::Animator> animator;
  Engine::Transform* rig = nullptr;
  Engine::Transform* body = nullptr;
  Engine::Transform* head = nullptr;
  Engine::Transform* armL = nullptr;
  Engine::Transform* armR = nullptr;
  Engine::Transform* legL = nullptr;
  Engine::Transform* legR = nullptr;
  /// Overlay layers of the animator that swing the arm, hold a carried brainrot and sit on the
  /// carpet (-1: none).
  int slapLayer = -1;
  int carryLayer = -1;
  int carpetLayer = -1;
  /// How fast the parts follow their targets (1/s); 0 snaps at once.
  float followRate = 18.f;

  /// The pose the animator asks for now (Idle without an animator).
  Pose CurrentPose() const;
  /// Moves the parts `blend` (0..1) of the way to the current targets; 1 snaps.
  void Apply(float blend);

 protected:
  void LateUpdate() override;
};

/// Builds a figure "Figure" under `parent` in `style`, posed from `animator` (may be null: it
/// stands idle). Finds the slap and carry layers by the names the game's controllers use.
FigurePose* BuildFigure(Engine::Transform* parent, const FigureStyle& style, Engine::Animator* animator);

}  // namespace Looks
