#pragma once
// Looks::BrainrotLook — what a brainrot model looks like. Every catalogue id gets its own
// character from a fixed recipe keyed on the id: a body shape, two colours from a palette, eyes
// facing +Z, a mouth or beak, and extras (ears, horns, hat, legs, tail, antenna, arms); the size
// grows with the record's rank. Lucky blocks are a "?" cube in their rank's colour.
//
// The parts hang under a child "Look" of the model object (the game scales and turns the model
// itself, never the look), and carry only MeshRenderers — no colliders, nothing game logic reads.
// The BrainrotLook component on the model follows the variant of the record it shows (the unit
// it hangs under, the player's or a bot's carried record) in every drawn LateUpdate (none while
// nothing is drawn, see Engine::Render::Drawing): Diamond, Emerald, Ruby and Gold tint the body,
// Rainbow and Celestial switch its shader. It remembers where it found the record and looks
// again only when the model's parents change.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "Engine/Core/Object.h"
#include "Engine/Render/MeshRenderer.h"

struct MOX_BrainrotData;
struct MOX_ListDataBrainrot;

namespace Looks {

enum class BodyKind : int32_t { Blob, Box, Capsule, ConeHat, Cylinder, Pear, Count };
enum class MouthKind : int32_t { Smile, Beak, Teeth, Count };
/// Extras a recipe may add (bit flags).
enum Extra : uint32_t {
  kEars = 1u << 0,
  kHorns = 1u << 1,
  kHat = 1u << 2,
  kLegs = 1u << 3,
  kTail = 1u << 4,
  kAntenna = 1u << 5,
  kArms = 1u << 6,
};

struct BrainrotRecipe {
  int32_t id = 0;
  int32_t rank = 0;
  BodyKind body = BodyKind::Blob;
  MouthKind mouth = MouthKind::Smile;
  int32_t primaryIndex = 0, secondaryIndex = 1;  // palette entries
  glm::vec4 primary{1.f}, secondary{1.f};
  uint32_t extras = 0;
  float scale = 1.f;     // whole look, by rank
  float eyeSize = 0.2f;  // m, before scale
  /// A text naming every choice (equal recipes, equal texts).
  std::string Signature() const;
};

/// Number of colours in the recipes' palette.
int32_t PaletteSize();
/// The recipe of brainrot `idBrainrot` with rank index `rank` (clamped to 0..6). Same input,
/// same recipe.
BrainrotRecipe RecipeFor(int32_t idBrainrot, int32_t rank);
/// The look's scale for a rank index (grows with the rank; clamped to 0..6).
float ScaleOfRank(int32_t rank);
/// Rank index of a record: a lucky block's typeVariant, else the rank of its base productivity
/// over the default rank thresholds.
int32_t RankOfRecord(const MOX_BrainrotData& record);

/// How a variant changes the body: its tint (mixed into the base colour by `amount`) and shader.
struct VariantLook {
  glm::vec4 tint{1.f};
  float amount = 0.f;  // 0: base colour kept, 1: tint only
  std::string shader = "Lit";
};
/// Variants 0 (and unknown ones): base colour, "Lit"; 1 Diamond, 2 Emerald, 3 Ruby, 4 Gold tints;
/// 5 Rainbow and 6 Celestial their shaders.
VariantLook LookOfVariant(int32_t typeVariant);

class BrainrotLook : public Engine::Component {
 public:
  int32_t idBrainrot = 0;
  int32_t rank = 0;
  bool luckyBlock = false;
  /// Renderers the variant recolours, and their colours with no variant.
  std::vector<Engine::MeshRenderer*> body;
  std::vector<glm::vec4> baseColors;

  /// Recolours the body for `typeVariant` (lucky blocks ignore variants).
  void ApplyVariant(int32_t typeVariant);
  int32_t variant() const { return variant_; }
  /// The record this model shows now: its unit's, or the carrier's held one; nullptr when loose.
  const MOX_BrainrotData* ShownRecord() const;
  /// Takes the variant of ShownRecord() (a loose model keeps its look). LateUpdate calls it.
  void FollowRecord();

 protected:
  void OnEnable() override;
  void LateUpdate() override;

 private:
  int32_t variant_ = 0;
  // Where ShownRecord found the record: the parents walked up to its holder (the holder's own
  // transform last; every parent up to the root when none holds it) and the holder itself.
  enum class Holder : uint8_t { None, Unit, Player, Bot };
  struct Found {
    bool valid = false;
    Holder holder = Holder::None;
    Engine::Weak<Engine::Component> owner;
    std::vector<Engine::Transform*> chain;
  };
  mutable Found found_;
  bool StillFound() const;
  void Find() const;
};

/// Builds brainrot `id`'s look (rank index `rank`) under `model` and adds BrainrotLook to it.
BrainrotLook* BuildBrainrot(Engine::GameObject* model, int32_t id, int32_t rank);
/// Builds a lucky block of rank index `rank` under `model` and adds BrainrotLook to it.
BrainrotLook* BuildLuckyBlock(Engine::GameObject* model, int32_t id, int32_t rank);
/// The pooled model template "Model_<id>": an inactive object with the look of the catalogue's
/// record `id` (a plain brainrot of rank 0 when the catalogue has no such record).
Engine::Prefab ModelPrefab(const MOX_ListDataBrainrot& catalogue, int32_t id);

}  // namespace Looks
