/*
 * Builds the models of catalogue entries out of simple shapes and keeps their colours in step with
 * the record each one shows. ModelPrefab looks up an id once and returns a builder that makes
 * either a lucky block or a figure. For a figure, RecipeFor turns the id into a recipe, BuildBody
 * lays the body and returns a Frame, and BuildFace and BuildExtras place their parts by that
 * Frame, so the body must come first. While drawing is on, the BrainrotLook component finds who
 * holds the model by walking up its parents, and recolours the body parts when the record's
 * variant changes.
 */
#include "Scenes/Looks/BrainrotLook.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>

#include "Bot/MOX_BotAIMovement.h"
#include "Data/MOX_ListDataBrainrot.h"
#include "Engine/Render/Drawing.h"
#include "Event/InGame/MOX_Brainrot.h"
#include "GamePlay/MOX_GameController.h"
#include "Player/MOX_PlayerProcessing.h"
#include "Scenes/Looks/Parts.h"

namespace Looks {
namespace {

using Engine::GameObject;
using Engine::Transform;

// RecipeFor picks by index, so reordering these recolours existing ids. Its step of 7 must share
// no factor with the number of colours, which holds for 12.
constexpr std::array<glm::vec4, 12> kPalette = {
    Rgb(236, 84, 84),   Rgb(255, 160, 64),  Rgb(250, 214, 72),  Rgb(140, 208, 80),
    Rgb(64, 190, 140),  Rgb(72, 190, 230),  Rgb(80, 120, 230),  Rgb(150, 100, 220),
    Rgb(230, 110, 190), Rgb(170, 120, 80),  Rgb(240, 236, 220), Rgb(110, 110, 120),
};
// Used when no game controller is there to ask (rank colours by index).
constexpr std::array<glm::vec4, 7> kRankColors = {
    glm::vec4{0.85f, 0.85f, 0.85f, 1.f}, glm::vec4{0.30f, 0.85f, 0.30f, 1.f}, glm::vec4{0.25f, 0.55f, 1.00f, 1.f},
    glm::vec4{0.70f, 0.30f, 1.00f, 1.f}, glm::vec4{1.00f, 0.65f, 0.10f, 1.f}, glm::vec4{1.00f, 0.20f, 0.25f, 1.f},
    glm::vec4{1.00f, 0.35f, 0.85f, 1.f},
};
constexpr glm::vec4 kWhite = Rgb(250, 250, 250);
constexpr glm::vec4 kPupil = Rgb(20, 20, 28);
constexpr glm::vec4 kMouth = Rgb(90, 24, 30);
constexpr glm::vec4 kBeak = Rgb(250, 170, 40);
constexpr glm::vec4 kHorn = Rgb(245, 235, 210);

// The range 0 to 6 matches the seven entries of kRankColors, so a clamped rank can index it
// directly.
int32_t ClampRank(int32_t r) { return std::clamp(r, 0, 6); }

// Where a body's features sit (look space, metres, before the rank scale).
struct Frame {
  // Also the base height every body is built on: 0.25 with legs, 0 without.
  float lift = 0.f;   // legs raise the body
  float top = 1.f;    // top of the body
  float eyeY = 0.6f;  // eye height
  float frontZ = 0.4f;
  // Spreads eyes, ears, horns and arms, and also sets how far behind the body the tail sits.
  float halfWidth = 0.45f;
  float midY = 0.5f;  // height of arms and tail
};

// One material per shader name, made on first request and kept for the whole run. Every model with
// that shader shares it, so changing one changes them all. References into a std::map stay valid
// as further shaders are added.
const std::shared_ptr<Engine::UI::Material>& SharedMaterial(const std::string& shader) {
  static auto* cache = new std::map<std::string, std::shared_ptr<Engine::UI::Material>>();
  auto& m = (*cache)[shader];
  if (!m) m = std::make_shared<Engine::UI::Material>(shader);
  return m;
}

// Puts each part it makes into `body`, the list whose colours a variant tints. Heights start from
// y0, so legs lift everything together: a Blob with legs has its centre at 0.25 + 0.43 = 0.68 and
// its top at 1.10.
Frame BuildBody(const BrainrotRecipe& r, Transform* look, std::vector<Engine::MeshRenderer*>& body) {
  Frame f;
  f.lift = (r.extras & kLegs) ? 0.25f : 0.f;
  const float y0 = f.lift;
  // Hands the renderer back so that the main part of each body can be made to cast a shadow; cap,
  // lid and head are added without that.
  auto add = [&](const char* name, const PartDesc& d) {
    Engine::MeshRenderer* m = Part(name, look, d);
    body.push_back(m);
    return m;
  };
  switch (r.body) {
    case BodyKind::Blob:
      add("Body", Desc(Shape::Sphere, {0.95f, 0.85f, 0.9f}, {0.f, y0 + 0.43f, 0.f}, r.primary))->castShadow = true;
      // The values follow the order of Frame's fields: lift, top, eyeY, frontZ, halfWidth, midY.
      // Reordering the struct would silently misplace features.
      f = {f.lift, y0 + 0.85f, y0 + 0.55f, 0.40f, 0.47f, y0 + 0.4f};
      break;
    case BodyKind::Box:
      add("Body", Desc(Shape::Box, {0.8f, 0.8f, 0.7f}, {0.f, y0 + 0.4f, 0.f}, r.primary))->castShadow = true;
      f = {f.lift, y0 + 0.8f, y0 + 0.55f, 0.36f, 0.4f, y0 + 0.4f};
      break;
    case BodyKind::Capsule:
      add("Body", Desc(Shape::Capsule, {0.62f, 1.15f, 0.62f}, {0.f, y0 + 0.575f, 0.f}, r.primary))->castShadow = true;
      f = {f.lift, y0 + 1.15f, y0 + 0.82f, 0.29f, 0.31f, y0 + 0.5f};
      break;
    case BodyKind::ConeHat:
      // A round body under a tall pointed cap of the second colour.
      add("Body", Desc(Shape::Sphere, {0.85f, 0.8f, 0.85f}, {0.f, y0 + 0.4f, 0.f}, r.primary))->castShadow = true;
      add("Cap", Desc(Shape::Cone, {0.7f, 0.75f, 0.7f}, {0.f, y0 + 1.05f, 0.f}, r.secondary));
      f = {f.lift, y0 + 1.4f, y0 + 0.5f, 0.37f, 0.42f, y0 + 0.38f};
      break;
    case BodyKind::Cylinder:
      add("Body", Desc(Shape::Cylinder, {0.72f, 0.95f, 0.72f}, {0.f, y0 + 0.475f, 0.f}, r.primary))->castShadow = true;
      add("Lid", Desc(Shape::Cylinder, {0.78f, 0.08f, 0.78f}, {0.f, y0 + 0.96f, 0.f}, r.secondary));
      f = {f.lift, y0 + 1.0f, y0 + 0.68f, 0.36f, 0.36f, y0 + 0.45f};
      break;
    case BodyKind::Pear:
    // Count is not a body of its own; sharing the Pear case gives the switch a shape for it too.
    // RecipeFor cannot produce it, as it takes the remainder by Count.
    case BodyKind::Count:
      add("Body", Desc(Shape::Sphere, {0.9f, 0.75f, 0.85f}, {0.f, y0 + 0.37f, 0.f}, r.primary))->castShadow = true;
      add("Head", Desc(Shape::Sphere, {0.62f, 0.6f, 0.6f}, {0.f, y0 + 0.88f, 0.f}, r.primary));
      f = {f.lift, y0 + 1.18f, y0 + 0.93f, 0.28f, 0.45f, y0 + 0.4f};
      break;
  }
  return f;
}

// None of these parts join the body list, so eyes and mouth keep their own colours under any
// variant.
void BuildFace(const BrainrotRecipe& r, const Frame& f, Transform* look) {
  const float e = r.eyeSize;
  // Keeps the eyes on narrow bodies: a Capsule gives 0.31 * 0.45, about 0.14, while a Blob would
  // give 0.21 and is held at 0.17.
  const float dx = std::min(0.17f, f.halfWidth * 0.45f);
  for (int side = -1; side <= 1; side += 2) {
    const char* name = side < 0 ? "EyeL" : "EyeR";
    Engine::MeshRenderer* eye = Part(name, look, Desc(Shape::Sphere, glm::vec3(e), {side * dx, f.eyeY, f.frontZ}, kWhite));
    // Hung on the eye rather than on the look, so its offset is measured from the eye's centre and
    // grows with the eye's size.
    Part("Pupil", eye->transform(), Desc(Shape::Sphere, glm::vec3(e * 0.5f), {0.f, 0.f, e * 0.38f}, kPupil));
  }
  // Bigger eyes push the mouth down so the two stay apart. A Blob without legs and with eyes of
  // 0.21 has it at 0.55 - 0.105 - 0.1 = 0.345.
  const float my = f.eyeY - e * 0.5f - 0.1f;
  switch (r.mouth) {
    case MouthKind::Beak:
      Part("Beak", look, Desc(Shape::Cone, {0.16f, 0.26f, 0.16f}, {0.f, my + 0.03f, f.frontZ + 0.08f}, kBeak, {90.f, 0.f, 0.f}));
      break;
    case MouthKind::Teeth: {
      Engine::MeshRenderer* m = Part("Mouth", look, Desc(Shape::Box, {0.3f, 0.1f, 0.06f}, {0.f, my, f.frontZ - 0.01f}, kMouth));
      Part("Teeth", m->transform(), Desc(Shape::Box, {0.24f, 0.035f, 0.03f}, {0.f, 0.03f, 0.025f}, kWhite));
      break;
    }
    case MouthKind::Smile:
    case MouthKind::Count:
      Part("Mouth", look, Desc(Shape::Sphere, {0.26f, 0.08f, 0.08f}, {0.f, my, f.frontZ - 0.02f}, kMouth));
      break;
  }
}

// Only the outer ears and the arms join the body list, since they carry the primary colour and
// should change with the body. Horns, legs, hat, antenna, tail and ear insides keep their colours
// under a variant.
void BuildExtras(const BrainrotRecipe& r, const Frame& f, Transform* look, std::vector<Engine::MeshRenderer*>& body) {
  const glm::vec4 c2 = r.secondary;
  for (int side = -1; side <= 1; side += 2) {
    const float s = static_cast<float>(side);
    if (r.extras & kEars) {
      body.push_back(Part(side < 0 ? "EarL" : "EarR", look,
                          Desc(Shape::Sphere, {0.22f, 0.3f, 0.12f}, {s * f.halfWidth * 0.7f, f.top + 0.05f, 0.f}, r.primary)));
      // Relies on the outer ear having just been pushed: `body.back()` is that ear, and this part
      // hangs on it.
      Part("EarInside", body.back()->transform(), Desc(Shape::Sphere, {0.12f, 0.18f, 0.05f}, {0.f, 0.f, 0.05f}, c2));
    }
    if (r.extras & kHorns)
      Part(side < 0 ? "HornL" : "HornR", look,
           Desc(Shape::Cone, {0.12f, 0.32f, 0.12f}, {s * f.halfWidth * 0.55f, f.top + 0.1f, 0.f}, kHorn, {0.f, 0.f, -s * 20.f}));
    // The leg is 0.1 longer than the lift and centred at half its length, so it starts at the
    // ground and runs into the body. With a lift of 0.25 it is 0.35 long, centred at 0.175.
    if (r.extras & kLegs)
      Part(side < 0 ? "LegL" : "LegR", look, Desc(Shape::Cylinder, {0.13f, f.lift + 0.1f, 0.13f}, {s * 0.18f, (f.lift + 0.1f) * 0.5f, 0.f}, c2));
    if (r.extras & kArms)
      body.push_back(Part(side < 0 ? "ArmL" : "ArmR", look,
                          Desc(Shape::Capsule, {0.14f, 0.45f, 0.14f}, {s * (f.halfWidth + 0.06f), f.midY, 0.05f}, r.primary,
                            {0.f, 0.f, s * 30.f})));
  }
  if (r.extras & kHat) {
    Part("HatBrim", look, Desc(Shape::Cylinder, {0.6f, 0.04f, 0.6f}, {0.f, f.top + 0.01f, 0.f}, c2));
    Part("HatTop", look, Desc(Shape::Cylinder, {0.36f, 0.3f, 0.36f}, {0.f, f.top + 0.17f, 0.f}, c2));
  }
  if (r.extras & kAntenna) {
    Part("Antenna", look, Desc(Shape::Cylinder, {0.04f, 0.3f, 0.04f}, {0.f, f.top + 0.13f, 0.f}, kPupil));
    Part("AntennaBall", look, Desc(Shape::Sphere, glm::vec3(0.12f), {0.f, f.top + 0.3f, 0.f}, c2));
  }
  if (r.extras & kTail)
    Part("Tail", look, Desc(Shape::Capsule, {0.12f, 0.4f, 0.12f}, {0.f, f.midY, -f.halfWidth - 0.05f}, c2, {-50.f, 0.f, 0.f}));
}

// Prefers the running game's colours over the local table. The index reaches 6, so the
// controller's list needs an entry for each of the seven ranks.
glm::vec4 RankColor(int32_t rank) {
  rank = ClampRank(rank);
  if (MOX_GameController::Ins) return MOX_GameController::Ins->collorRank[static_cast<size_t>(rank)];
  return kRankColors[static_cast<size_t>(rank)];
}

// A "?" of five small bars on one face of the block (the face's local +Z).
void QuestionMark(Transform* face, const glm::vec4& color) {
  const float t = 0.08f;
  Part("QTop", face, Desc(Shape::Box, {0.34f, t, t}, {0.f, 0.28f, 0.f}, color));
  Part("QRight", face, Desc(Shape::Box, {t, 0.2f, t}, {0.13f, 0.18f, 0.f}, color));
  Part("QMiddle", face, Desc(Shape::Box, {0.2f, t, t}, {0.06f, 0.06f, 0.f}, color));
  Part("QStem", face, Desc(Shape::Box, {t, 0.14f, t}, {0.f, -0.04f, 0.f}, color));
  Part("QDot", face, Desc(Shape::Box, {t, t, t}, {0.f, -0.24f, 0.f}, color));
}

}  // namespace

// The id is left out, so two ids that came out alike give the same text; the rank shows only
// through the scale.
std::string BrainrotRecipe::Signature() const {
  return fmt::format("body{} mouth{} c{}/{} x{:02x} s{:.2f} e{:.2f}", static_cast<int>(body), static_cast<int>(mouth),
                     primaryIndex, secondaryIndex, extras, scale, eyeSize);
}

int32_t PaletteSize() { return static_cast<int32_t>(kPalette.size()); }

// Runs from 0.85 at rank 0 to 1.75 at rank 6, in steps of 0.15.
float ScaleOfRank(int32_t rank) { return 0.85f + 0.15f * static_cast<float>(ClampRank(rank)); }

// Everything but rank and scale is computed from the id alone, so a change to the constants or the
// order of the choices gives existing ids new looks.
BrainrotRecipe RecipeFor(int32_t id, int32_t rank) {
  BrainrotRecipe r;
  r.id = id;
  r.rank = ClampRank(rank);
  // Unsigned, so a negative id wraps to a large number and the remainders below remain valid
  // indexes.
  const uint32_t u = static_cast<uint32_t>(id);
  const uint32_t kinds = static_cast<uint32_t>(BodyKind::Count);
  const uint32_t n = static_cast<uint32_t>(kPalette.size());
  // id = kinds*q + b: b picks the body, 7q + 5b the first colour, so no two of the first
  // kinds*n ids share both, and neighbours differ in both.
  const uint32_t b = u % kinds, q = u / kinds;
  r.body = static_cast<BodyKind>(b);
  // With q = 3 and b = 2 this is 21 + 10 = 31, and 31 % 12 = 7. For one body the colour comes
  // round again only after n values of q, because 7 and 12 share no factor.
  r.primaryIndex = static_cast<int32_t>((7u * q + 5u * b) % n);
  const uint32_t h = Mix(u, 0xB7A1u);
  // The step from the first colour is 1 to n - 1, so the two never match. From index 7 the largest
  // step, 11, gives 18 % 12 = 6.
  r.secondaryIndex = static_cast<int32_t>((static_cast<uint32_t>(r.primaryIndex) + 1u + h % (n - 1u)) % n);
  r.primary = kPalette[static_cast<size_t>(r.primaryIndex)];
  r.secondary = kPalette[static_cast<size_t>(r.secondaryIndex)];
  // Shifting the hash draws the mouth, and below it the top piece, from other bits than the second
  // colour used.
  r.mouth = static_cast<MouthKind>((h >> 8) % static_cast<uint32_t>(MouthKind::Count));
  // One thing on top at most (ears, horns, hat or antenna; a cone cap wears none), then legs,
  // tail and arms each by their own bit.
  static constexpr uint32_t kTops[] = {0u, kEars, kHorns, kHat, kAntenna};
  if (r.body != BodyKind::ConeHat) r.extras |= kTops[(h >> 12) % 5u];
  // A second hash with its own constant, so limbs and eyes do not simply follow the colours and
  // mouth. Bit 0 gives legs and bit 1 the tail; the bits above decide arms and, from bit 4, one of
  // four eye sizes from 0.17 to 0.23.
  const uint32_t g = Mix(u, 0x51CEu);
  if (g & 1u) r.extras |= kLegs;
  if (g & 2u) r.extras |= kTail;
  if ((g >> 2) % 3u == 0u) r.extras |= kArms;
  r.eyeSize = 0.17f + 0.02f * static_cast<float>((g >> 4) % 4u);
  r.scale = ScaleOfRank(r.rank);
  return r;
}

int32_t RankOfRecord(const MOX_BrainrotData& record) {
  // For a lucky block typeVariant holds the rank, not a tint; other records are ranked by their
  // base productivity.
  if (record.typeBrainrot == MOX_TypeBrainrot::luckyBlock) return ClampRank(record.typeVariant);
  // Parsed once, on first use, from the default rank text and not from a live controller, so a
  // record's rank here does not depend on whether a game is running.
  static const std::vector<int64_t> thresholds = [] {
    std::vector<int64_t> t;
    std::string ignored;
    MOX_GameController::ParseRankText(MOX_GameController::kDefaultRankText, t, ignored);
    return t;
  }();
  return ClampRank(MOX_GameController::IndexRankOf(thresholds, record.baseProductivity));
}

// `amount` is the share of the tint mixed into a part's own colour. Values not listed, 0 among
// them, get the plain VariantLook.
VariantLook LookOfVariant(int32_t v) {
  switch (v) {
    case 1: return {Rgb(150, 240, 255), 0.7f, "Lit"};   // Diamond
    case 2: return {Rgb(40, 210, 90), 0.7f, "Lit"};     // Emerald
    case 3: return {Rgb(230, 20, 70), 0.7f, "Lit"};     // Ruby
    case 4: return {Rgb(255, 205, 30), 0.75f, "Lit"};   // Gold
    case 5: return {glm::vec4(1.f), 0.5f, "Rainbow"};
    case 6: return {Rgb(170, 120, 255), 0.5f, "Celestial"};
    default: return {};
  }
}

// ---- the component ----------------------------------------------------------------------------

void BrainrotLook::ApplyVariant(int32_t typeVariant) {
  // A lucky block's variant number is really its rank, so it must not be read as a tint.
  if (luckyBlock) typeVariant = 0;
  variant_ = typeVariant;
  const VariantLook v = LookOfVariant(typeVariant);
  for (size_t i = 0; i < body.size() && i < baseColors.size(); ++i) {
    Engine::MeshRenderer* m = body[i];
    // Mixes from the stored base colour, not the current one, so going from one variant to another
    // does not pile tints up. At Gold's 0.75 a base channel of 0.2 and a tint of 1.0 give 0.05 +
    // 0.75 = 0.8.
    m->color = glm::mix(baseColors[i], v.tint, v.amount);
    // The mix blends alpha as well, so the part's own alpha is put back.
    m->color.a = baseColors[i].a;
    // Clears what an earlier variant may have set; otherwise a Rainbow or Celestial material would
    // stay on after a change to a Lit one.
    if (v.shader == "Lit") m->SetSharedMaterial(nullptr);
    else m->SetSharedMaterial(SharedMaterial(v.shader));
  }
}

// Tells whether the last search still holds by comparing the remembered parents with the present
// ones, step by step. Remembered pointers are only compared, never followed, so one to a transform
// that is gone does no harm. The holder must also still exist.
bool BrainrotLook::StillFound() const {
  if (!found_.valid) return false;
  Transform* p = transform()->parent();
  for (Transform* t : found_.chain) {
    if (p != t) return false;
    p = p->parent();
  }
  if (found_.holder == Holder::None) return p == nullptr;  // still loose: no new parent on top
  const Engine::Component* owner = found_.owner.Get();
  return owner && !owner->gameObject()->IsDestroyed();
}

// Walks upward and stops at the nearest holder, recording each parent passed, the holder's
// included, for StillFound to compare. If the root is reached, the holder stays None and that
// result is remembered too.
void BrainrotLook::Find() const {
  found_ = {};
  found_.valid = true;
  for (Transform* p = transform()->parent(); p; p = p->parent()) {
    found_.chain.push_back(p);
    GameObject* g = p->gameObject();
    if (auto* unit = g->GetComponent<MOX_Brainrot>()) {
      found_.holder = Holder::Unit;
      found_.owner = unit;
    } else if (auto* player = g->GetComponent<MOX_PlayerProcessing>()) {
      found_.holder = Holder::Player;
      found_.owner = player;
    } else if (auto* bot = g->GetComponent<MOX_BotAIMovement>()) {
      found_.holder = Holder::Bot;
      found_.owner = bot;
    } else {
      continue;
    }
    return;
  }
}

// Searches again only when the parents have changed. Null means there is no record to follow at
// the moment.
const MOX_BrainrotData* BrainrotLook::ShownRecord() const {
  if (!StillFound()) Find();
  Engine::Component* owner = found_.owner.Get();
  switch (found_.holder) {
    case Holder::Unit: return static_cast<MOX_Brainrot*>(owner)->brainrotData.get();
    case Holder::Player: {
      auto* player = static_cast<MOX_PlayerProcessing*>(owner);
      // The player keeps one record for the model in hand, so any other model under the player
      // must not take its colours from it.
      return player->brainrotInHandCur == gameObject() ? player->dataBrainrotInHand.get() : nullptr;
    }
    case Holder::Bot: return static_cast<MOX_BotAIMovement*>(owner)->carriedWorkerData.get();
    case Holder::None: break;
  }
  return nullptr;
}

void BrainrotLook::FollowRecord() {
  const MOX_BrainrotData* r = ShownRecord();
  if (!r) return;  // loose in the pool: keeps its last look until it is shown again
  // Has to match the rule in ApplyVariant, which stores 0 for lucky blocks. Otherwise a block of
  // rank 3 would compare 3 with 0 and be reapplied on every call.
  const int32_t v = r->typeBrainrot == MOX_TypeBrainrot::luckyBlock ? 0 : r->typeVariant;
  if (v != variant_) ApplyVariant(v);
}

// Brings a model coming back from the pool up to date as it is switched on, since it kept its last
// look while loose.
void BrainrotLook::OnEnable() {
  if (Engine::Render::Drawing()) FollowRecord();
}
// Catches a new holder or a changed record while the model stays enabled. When neither changed,
// this costs a walk over the remembered parents and one comparison.
void BrainrotLook::LateUpdate() {
  if (Engine::Render::Drawing()) FollowRecord();
}

// ---- builders ---------------------------------------------------------------------------------

BrainrotLook* BuildBrainrot(GameObject* model, int32_t id, int32_t rank) {
  const BrainrotRecipe r = RecipeFor(id, rank);
  GameObject* lookGo = GameObject::Create("Look", model->transform());
  // The rank's scale sits on the child, which leaves the model's own scale free for whoever places
  // it.
  lookGo->transform()->SetLocalScale(glm::vec3(r.scale));
  Transform* look = lookGo->transform();
  auto* c = model->AddComponent<BrainrotLook>();
  c->idBrainrot = id;
  c->rank = r.rank;
  const Frame f = BuildBody(r, look, c->body);
  BuildFace(r, f, look);
  BuildExtras(r, f, look, c->body);
  // Taken after all parts are in and before any variant is applied, so each entry is the untinted
  // colour of the body part at the same index.
  for (Engine::MeshRenderer* m : c->body) c->baseColors.push_back(m->color);
  return c;
}

BrainrotLook* BuildLuckyBlock(GameObject* model, int32_t id, int32_t rank) {
  rank = ClampRank(rank);
  GameObject* lookGo = GameObject::Create("Look", model->transform());
  // Grows from 0.9 at rank 0 to 1.26 at rank 6.
  const float s = 0.9f + 0.06f * static_cast<float>(rank);
  lookGo->transform()->SetLocalScale(glm::vec3(s));
  Transform* look = lookGo->transform();
  auto* c = model->AddComponent<BrainrotLook>();
  c->idBrainrot = id;
  c->rank = rank;
  c->luckyBlock = true;
  const glm::vec4 color = RankColor(rank);
  Engine::MeshRenderer* cube = Part("Block", look, Desc(Shape::Box, glm::vec3(0.9f), {0.f, 0.5f, 0.f}, color));
  cube->castShadow = true;
  // No base colour is stored beside it, so the loop in ApplyVariant has nothing to visit and the
  // block keeps its rank colour.
  c->body.push_back(cube);
  const glm::vec4 trim = glm::mix(color, glm::vec4(1.f), 0.55f);
  // The two low bits of `e` choose the signs of x and z: 0 to 3 give (-,-), (+,-), (-,+) and
  // (+,+), one for each corner.
  for (int e = 0; e < 4; ++e) {
    // The upright edges, lighter, so the block reads as a cube from any side.
    const float x = (e & 1) ? 0.45f : -0.45f, z = (e & 2) ? 0.45f : -0.45f;
    Part("Edge", look, Desc(Shape::Box, {0.1f, 0.92f, 0.1f}, {x, 0.5f, z}, trim));
  }
  for (int side = 0; side < 4; ++side) {
    GameObject* face = GameObject::Create(fmt::format("Face{}", side), look);
    face->transform()->SetLocalEulerAngles({0.f, 90.f * static_cast<float>(side), 0.f});
    // The face object turns about the block's axis; its marks sit just outside the face.
    GameObject* mark = GameObject::Create("Mark", face->transform());
    mark->transform()->SetLocalPosition({0.f, 0.5f, 0.46f});
    QuestionMark(mark->transform(), kWhite);
  }
  return c;
}

// The catalogue is read now and the results are copied into the builder, so it need not outlive
// this call and later changes to it are not seen. The first record with the id wins; an unknown id
// gives an ordinary figure of rank 0.
Engine::Prefab ModelPrefab(const MOX_ListDataBrainrot& catalogue, int32_t id) {
  bool lucky = false;
  int32_t rank = 0;
  for (const auto& r : catalogue.listBrainrot)
    if (r && r->idBrainrot == id) {
      lucky = r->typeBrainrot == MOX_TypeBrainrot::luckyBlock;
      rank = RankOfRecord(*r);
      break;
    }
  const std::string name = fmt::format("Model_{}", id);
  return {name, [name, id, rank, lucky](Transform* parent) {
            // Created inactive so that OnEnable cannot run on a half-built model. It is returned
            // that way, and activating it is left to the caller.
            GameObject* model = GameObject::CreateInactive(name, parent);
            if (lucky) BuildLuckyBlock(model, id, rank);
            else BuildBrainrot(model, id, rank);
            return model;
          }};
}

}  // namespace Looks
