/*
 * Builds every look the player can wear and registers it with one MOX_ChangeSkinPlayer component
 * on the player's object. The extra figures go under the player's pivot; each figure gets its own
 * attachment points and a list of its renderers, while the worn items are made once. Items and
 * attachment points share the order of one enum, so an item and its point have the same index. The
 * player's pivot, animation handle and attack component are read here and have to be set before
 * the call. SetUpSkin(0) runs last, once the lists it may need are filled.
 */
#include "Scenes/PlayerSkinsBuilder.h"

#include <fmt/format.h>

#include "Bot/MOX_MeshRendererCharactor.h"
#include "Engine/Animation/Animator.h"
#include "Engine/Render/MeshRenderer.h"
#include "Player/MOX_Attack.h"
#include "Player/MOX_ChangeSkinPlayer.h"
#include "Player/MOX_PlayerAnimationHandle.h"
#include "Player/MOX_PlayerProcessing.h"
#include "RainbowChange/MOX_ChangeColorMaterial.h"
#include "Scenes/Looks/Parts.h"
#include "Scenes/SceneParts.h"

namespace SceneBuild {
namespace {

using Looks::Desc;
using Looks::Part;
using Looks::Rgb;
using Looks::Shape;

// Order of the worn-item holders and of every skin's attachment points.
enum Item { kHandItem, kShoesItem, kCarpetItem, kThief, kItemCount };

// The slapping items by item id: handle colour, head shape, size and colour; rainbow heads cycle.
struct HandLook {
  glm::vec4 handle;
  Shape head;
  glm::vec3 size;
  glm::vec4 colour;
  // The default lets a row leave the flag out; only the last row sets it.
  bool rainbow = false;
};
// The row number matches the index in MOX_Attack's attackObj, so reordering rows gives the items
// each other's shapes.
const HandLook kHands[] = {
    {Rgb(150, 100, 50), Shape::Box, {0.34f, 0.42f, 0.06f}, Rgb(200, 150, 90)},         // wooden paddle
    {Rgb(200, 200, 210), Shape::Sphere, glm::vec3(0.36f), Rgb(220, 40, 40)},          // spring glove
    {Rgb(170, 180, 190), Shape::Capsule, {0.22f, 0.6f, 0.12f}, Rgb(150, 170, 185)},   // salted fish
    {Rgb(40, 40, 45), Shape::Cylinder, {0.46f, 0.05f, 0.46f}, Rgb(60, 60, 70)},       // frying pan
    {Rgb(90, 90, 120), Shape::Sphere, glm::vec3(0.36f), Rgb(255, 230, 40)},           // thunder glove
    {Rgb(230, 200, 60), Shape::Box, {0.3f, 0.5f, 0.06f}, Rgb(255, 225, 70)},          // banana paddle
    {Rgb(245, 245, 245), Shape::Cylinder, {0.5f, 0.08f, 0.5f}, Rgb(255, 110, 190)},   // giant lollipop
    {Rgb(240, 240, 240), Shape::Box, {0.36f, 0.46f, 0.06f}, glm::vec4(1.f), true},    // rainbow paddle
};

// The shoes by spring-speed id: sole colour and what stands out on them.
enum class Extra { None, Coils, Flames, Cloud, Pack, Star };
struct ShoeLook {
  glm::vec4 sole;
  Extra extra;
};
// One model is made per row and its index is the row number, so a new row adds a new pair of shoes
// at the end of listItemSpringSpeed.
const ShoeLook kShoes[] = {
    {Rgb(120, 220, 120, 0.85f), Extra::None},  // jelly shoes
    {Rgb(90, 90, 100), Extra::Coils},          // spring shoes
    {Rgb(200, 60, 40), Extra::Flames},         // rocket shoes
    {Rgb(245, 245, 255), Extra::Cloud},        // cloud shoes
    {Rgb(40, 120, 230), Extra::Coils},         // trampoline shoes
    {Rgb(255, 220, 40), Extra::Flames},        // lightning shoes
    {Rgb(110, 110, 120), Extra::Pack},         // jetpack
    {Rgb(255, 200, 60), Extra::Star},          // star shoes
    {Rgb(80, 40, 140), Extra::Star},           // galaxy shoes
};

// Both parts hang below the model's origin on its y axis: the handle's centre 0.12 down, the
// head's 0.5 down whatever its shape or size.
void HandModel(GameObject* model, const HandLook& h, int layer) {
  auto part = [&](const char* name, const Looks::PartDesc& d) {
    Engine::MeshRenderer* r = Part(name, model->transform(), d);
    // The layer is not passed to Part, so it is set on each part's own object.
    r->gameObject()->SetLayer(layer);
    return r;
  };
  part("Handle", Desc(Shape::Cylinder, {0.07f, 0.36f, 0.07f}, {0.f, -0.12f, 0.f}, h.handle));
  Engine::MeshRenderer* head = part("Head", Desc(h.head, h.size, {0.f, -0.5f, 0.f}, h.colour));
  if (h.rainbow) head->gameObject()->AddComponent<MOX_ChangeColorMaterial>()->_mesh = head;
}

// Builds both feet into one model, so a single SetActive shows or hides the pair.
void ShoeModel(GameObject* model, const ShoeLook& s, int layer) {
  auto part = [&](const std::string& name, const Looks::PartDesc& d) {
    Part(name, model->transform(), d)->gameObject()->SetLayer(layer);
  };
  // The step of 2 skips 0: side -1 gives x = -0.17 and names ending in L, side 1 gives x = 0.17
  // and names ending in R.
  for (int side = -1; side <= 1; side += 2) {
    const float x = side * 0.17f;
    const std::string foot = side < 0 ? "L" : "R";
    part("Sole" + foot, Desc(Shape::Box, {0.26f, 0.1f, 0.42f}, {x, 0.05f, 0.06f}, s.sole));
    switch (s.extra) {
      case Extra::Coils:
        part("Coil" + foot, Desc(Shape::Cylinder, {0.16f, 0.12f, 0.16f}, {x, -0.02f, 0.06f}, Rgb(200, 200, 210)));
        break;
      case Extra::Flames:
        // The quarter turn about x lays the cone along z, and z = -0.2 puts it behind the sole's
        // centre at 0.06.
        part("Flame" + foot, Desc(Shape::Cone, {0.14f, 0.22f, 0.14f}, {x, 0.1f, -0.2f}, Rgb(255, 150, 30), {-90.f, 0.f, 0.f}));
        break;
      case Extra::Cloud:
        part("Puff" + foot, Desc(Shape::Sphere, {0.34f, 0.16f, 0.46f}, {x, 0.02f, 0.06f}, Rgb(255, 255, 255, 0.9f)));
        break;
      case Extra::Star:
        part("Star" + foot, Desc(Shape::Sphere, glm::vec3(0.12f), {x, 0.14f, 0.24f}, Rgb(255, 255, 200)));
        break;
      // The pack is worn once, not per foot, so this loop adds only its soles and the rest follows
      // below.
      case Extra::Pack:
      case Extra::None: break;
    }
  }
  if (s.extra == Extra::Pack) {
    part("Pack", Desc(Shape::Box, {0.44f, 0.5f, 0.22f}, {0.f, 1.3f, -0.33f}, s.sole));
    for (int side = -1; side <= 1; side += 2)
      part(side < 0 ? "NozzleL" : "NozzleR",
           Desc(Shape::Cone, {0.14f, 0.2f, 0.14f}, {side * 0.12f, 0.98f, -0.33f}, Rgb(255, 150, 30), {180.f, 0.f, 0.f}));
  }
}

// The carpet: a rug at the feet with a rainbow border, lying on top of the ground the feet stand on.
GameObject* Carpet(Transform* holder, int layer) {
  GameObject* carpet = Node("Carpet", holder);
  carpet->SetLayer(layer);
  Part("Rug", carpet->transform(), Desc(Shape::Box, {1.3f, 0.06f, 1.9f}, {0.f, 0.05f, 0.f}, Rgb(150, 40, 120)))
      ->gameObject()
      ->SetLayer(layer);
  // The border is 0.15 wider and longer than the rug and its centre lies 0.02 lower, so it shows
  // as a rim of 0.075 on each side instead of covering the rug.
  Engine::MeshRenderer* border =
      Part("Border", carpet->transform(), Desc(Shape::Box, {1.45f, 0.04f, 2.05f}, {0.f, 0.03f, 0.f}, glm::vec4(1.f)));
  border->gameObject()->SetLayer(layer);
  border->gameObject()->AddComponent<MOX_ChangeColorMaterial>()->_mesh = border;
  // The tassels sit at z = -1.08 and 1.08, centred just past the border's ends at 1.025.
  for (int end = -1; end <= 1; end += 2)
    Part(end < 0 ? "TasselBack" : "TasselFront", carpet->transform(),
         Desc(Shape::Box, {1.3f, 0.03f, 0.12f}, {0.f, 0.03f, end * 1.08f}, Rgb(255, 210, 80)))
        ->gameObject()
        ->SetLayer(layer);
  // The carpet starts hidden while its holder stays active, so only this object needs switching.
  carpet->SetActive(false);
  return carpet;
}

// A skin's attachment points, in the order of the worn-item holders.
MOX_DataItemSkin PointsOf(Looks::FigurePose* figure, int layer) {
  // The parent of each point decides what the item follows: the hand point moves with the arm, the
  // shoe point with the rig, and the carpet and carry points only with the figure as a whole.
  MOX_DataItemSkin d;
  d.PosSkins.resize(kItemCount);
  auto point = [&](const char* name, Transform* parent, glm::vec3 at) {
    GameObject* g = Node(name, parent, at);
    g->SetLayer(layer);
    return g->transform();
  };
  d.PosSkins[kHandItem] = point("PosHandAttack", figure->armR, {0.f, -0.68f, 0.04f});
  d.PosSkins[kShoesItem] = point("PosSpringSpeed", figure->rig, glm::vec3(0.f));
  d.PosSkins[kCarpetItem] = point("PosCarpet", figure->transform(), glm::vec3(0.f));
  d.PosSkins[kThief] = point("PosThief", figure->transform(), {0.f, 1.3f, 0.65f});
  return d;
}

// Every renderer of a figure, for its material set-up.
void Renderers(Transform* t, std::vector<Engine::MeshRenderer*>& out) {
  // Walks depth first, a parent before its children, and appends to the list without clearing it.
  if (auto* r = t->gameObject()->GetComponent<Engine::MeshRenderer>()) out.push_back(r);
  for (int i = 0; i < t->childCount(); ++i) Renderers(t->GetChild(i), out);
}

}  // namespace

MOX_ChangeSkinPlayer* BuildPlayerSkins(MOX_PlayerProcessing* player, const std::vector<Looks::FigureStyle>& styles) {
  // Checked before anything is created, so a null result leaves the player unchanged; front()
  // below also needs a non-empty list.
  if (!player || !player->playerRotation || styles.empty()) return nullptr;
  Transform* pivot = player->playerRotation;
  // Skin 0's layer is used for the points and items of all skins, whatever layer the other styles
  // name.
  const int layer = styles.front().layer;
  auto* looks = player->gameObject()->AddComponent<MOX_ChangeSkinPlayer>();
  auto* animator = player->gameObject()->GetComponent<Engine::Animator>();
  looks->playerAnimationHandle = player->animPlayer;

  std::vector<Looks::FigurePose*> figures;
  // Skin 0 is found by the node name "Figure"; if it is missing, a null keeps slot 0 so that the
  // other skins keep their style numbers.
  Transform* own = pivot->Find("Figure");
  figures.push_back(own ? own->gameObject()->GetComponent<Looks::FigurePose>() : nullptr);
  for (size_t i = 1; i < styles.size(); ++i) {
    Looks::FigurePose* figure = Looks::BuildFigure(pivot, styles[i], animator);
    figure->gameObject()->SetName(fmt::format("FigureSkin{}", i));
    // Only the figure the player already has starts visible.
    figure->gameObject()->SetActive(false);
    figures.push_back(figure);
  }
  for (Looks::FigurePose* figure : figures) {
    looks->listBase.push_back(figure ? figure->gameObject() : nullptr);
    // A missing figure still gets an empty entry, which keeps listBase and DataItemSkins the same
    // length and index.
    looks->DataItemSkins.push_back(figure ? PointsOf(figure, layer) : MOX_DataItemSkin{});
    if (!figure) continue;
    auto* material = figure->gameObject()->AddComponent<MOX_MeshRendererCharactor>();
    Renderers(figure->transform(), material->listSkin);
  }
  // Every skin is posed by the player's one animator.
  if (player->animPlayer && animator) player->animPlayer->playerAnims.assign(styles.size(), animator);

  // The worn items, first on skin 0.
  looks->listItems.resize(kItemCount, nullptr);
  if (MOX_Attack* attack = player->playerAttack; attack && attack->itemHandAttack) {
    looks->listItems[kHandItem] = attack->itemHandAttack->transform();
    // Stops at the shorter of the two lists: with ten attack objects, the last two would get no
    // model from the eight rows.
    for (size_t i = 0; i < attack->attackObj.size() && i < std::size(kHands); ++i)
      if (attack->attackObj[i]) HandModel(attack->attackObj[i], kHands[i], layer);
  }
  GameObject* shoes = Node("ItemSpringSpeed", pivot);
  shoes->SetLayer(layer);
  for (size_t i = 0; i < std::size(kShoes); ++i) {
    GameObject* model = Node(fmt::format("SpringSpeed{}", i), shoes->transform());
    model->SetLayer(layer);
    ShoeModel(model, kShoes[i], layer);
    model->SetActive(false);
    looks->listItemSpringSpeed.push_back(model);
  }
  looks->listItems[kShoesItem] = shoes->transform();
  GameObject* carpetHolder = Node("ItemCarpet", pivot);
  carpetHolder->SetLayer(layer);
  looks->carpetObj = Carpet(carpetHolder->transform(), layer);
  looks->listItems[kCarpetItem] = carpetHolder->transform();
  GameObject* thief = Node("CarryPoint", pivot);
  thief->SetLayer(layer);
  looks->postThief = thief->transform();
  // The carry point is itself one of the items, so moving that item to another skin's point also
  // moves postThief.
  looks->listItems[kThief] = looks->postThief;
  player->skinPlayer = looks;
  // Has to stay after the lists above are filled, since the component is given nothing more
  // afterwards.
  looks->SetUpSkin(0);
  return looks;
}

}  // namespace SceneBuild
