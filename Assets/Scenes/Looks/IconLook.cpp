/*
 * Turns catalogue and gear data into named sprites that the inventory can look up by string.
 * Brainrot and gear icons both pass through DefineIcon, which registers a body sprite and a ring
 * sprite, the latter under the name MarkName gives. The returned vectors are lookup tables: a
 * brainrot id, a gear sprite index or a rank is the position of its name. Rank backgrounds are
 * single sprites without a ring.
 */
#include "Scenes/Looks/IconLook.h"

#include <fmt/format.h>

#include <algorithm>

#include "Data/MOX_BrainrotData.h"
#include "Data/MOX_ListDataBrainrot.h"
#include "Data/MOX_ListItemPriorities.h"
#include "Engine/Render/Sprites.h"
#include "RainbowChange/MOX_ChangeColorSprite.h"
#include "Scenes/Looks/BrainrotLook.h"
#include "UI/Item/MOX_ItemInventory.h"

namespace Looks {
namespace {

using Engine::Render::Sprites::Shape;
using Engine::Render::Sprites::Style;

constexpr float kShade = 0.45f;
constexpr float kMarkWidth = 0.14f;

// The body's outline seen from the front, as one of the sprite shapes.
Style BodyStyle(const BrainrotRecipe& r) {
  // Kinds without a rounded-box outline leave the switch and share the disc below. There is no
  // default label, so a compiler that checks switches can point out a newly added kind.
  switch (r.body) {
    case BodyKind::Box: return {Shape::RoundRect, 0.12f, r.primary, 0.f, kShade};
    case BodyKind::Capsule: return {Shape::RoundRect, 0.45f, r.primary, 0.f, kShade};
    case BodyKind::Cylinder: return {Shape::RoundRect, 0.25f, r.primary, 0.f, kShade};
    case BodyKind::Blob:
    case BodyKind::ConeHat:
    case BodyKind::Pear:
    case BodyKind::Count: break;
  }
  return {Shape::Disc, 0.f, r.primary, 0.f, kShade};
}

void DefineIcon(const std::string& name, const Style& body, const glm::vec4& mark) {
  Engine::Render::Sprites::Define(name, body);
  Engine::Render::Sprites::Define(MarkName(name), {Shape::Ring, kMarkWidth, mark, 0.f, 0.f});
}

constexpr glm::vec4 kRankColors[7] = {
    {0.62f, 0.64f, 0.68f, 1.f}, {0.30f, 0.70f, 0.35f, 1.f}, {0.25f, 0.50f, 0.90f, 1.f}, {0.60f, 0.32f, 0.88f, 1.f},
    {0.95f, 0.60f, 0.15f, 1.f}, {0.90f, 0.22f, 0.28f, 1.f}, {0.95f, 0.35f, 0.80f, 1.f},
};

}  // namespace

std::string BrainrotIconName(int32_t id) { return fmt::format("brainrot_icon_{}", id); }
// The suffix rule belongs to the inventory item, so the name defined here and the name it asks for
// cannot drift apart.
std::string MarkName(const std::string& icon) { return MOX_ItemInventory::MarkSprite(icon); }

std::vector<std::string> DefineBrainrotIcons(const MOX_ListDataBrainrot& catalogue) {
  // Starting at -1 makes an empty catalogue give a table of size 0 and no icons. Null records and
  // negative ids are skipped, ids without a record keep rank 0, and if two records share an id the
  // later one's rank wins.
  int32_t maxId = -1;
  for (const auto& r : catalogue.listBrainrot)
    if (r) maxId = std::max(maxId, r->idBrainrot);
  std::vector<int32_t> rank(static_cast<size_t>(maxId + 1), 0);
  for (const auto& r : catalogue.listBrainrot)
    if (r && r->idBrainrot >= 0) rank[static_cast<size_t>(r->idBrainrot)] = RankOfRecord(*r);
  std::vector<std::string> names;
  for (int32_t id = 0; id <= maxId; ++id) {
    const BrainrotRecipe recipe = RecipeFor(id, rank[static_cast<size_t>(id)]);
    names.push_back(BrainrotIconName(id));
    DefineIcon(names.back(), BodyStyle(recipe), recipe.secondary);
  }
  return names;
}

std::vector<std::string> DefineGearIcons(const MOX_ListItemPriorities& gear) {
  int32_t maxIndex = -1;
  for (const auto& p : gear.priorities) maxIndex = std::max(maxIndex, p.data._idxSprite);
  // Sprite indices that no template uses keep an empty name, so positions still match the index.
  std::vector<std::string> names(static_cast<size_t>(maxIndex + 1));
  const float count = static_cast<float>(std::max<size_t>(gear.priorities.size(), 1));
  for (size_t i = 0; i < gear.priorities.size(); ++i) {
    const MOX_ItemData& d = gear.priorities[i].data;
    if (d._idxSprite < 0) continue;
    // The hue comes from the place in the list, not from the sprite index: with 4 templates the
    // hues are 0, 0.25, 0.5 and 0.75. Reordering the list therefore recolours the icons.
    const std::string name = fmt::format("gear_icon_{}", d._idxSprite);
    // Around the colour wheel, softened towards white.
    const glm::vec4 colour = glm::mix(MOX_ChangeColorSprite::HueColor(static_cast<float>(i) / count), glm::vec4(1.f), 0.25f);
    const bool shoes = d._type == MOX_ItemType::springSpeed;
    DefineIcon(name, shoes ? Style{Shape::Disc, 0.f, colour, 0.f, kShade} : Style{Shape::RoundRect, 0.2f, colour, 0.f, kShade},
               shoes ? glm::vec4(1.f, 1.f, 1.f, 0.9f) : glm::vec4(0.2f, 0.18f, 0.25f, 0.9f));
    names[static_cast<size_t>(d._idxSprite)] = name;
  }
  return names;
}

std::vector<std::string> DefineRankBackgrounds() {
  std::vector<std::string> names;
  // The bound must match the length of kRankColors.
  for (int rank = 0; rank < 7; ++rank) {
    names.push_back(fmt::format("item_bg_rank_{}", rank));
    Engine::Render::Sprites::Define(names.back(), {Shape::RoundRect, 0.16f, kRankColors[rank], 0.f, 0.3f});
  }
  return names;
}

}  // namespace Looks
