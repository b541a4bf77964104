/*
 * Answers questions about a variant's look from one constant table. The label, colour, tint and
 * effect getters go through Look, which handles unknown variants, while the rainbow test compares
 * the number directly.
 */
#include "Data/MOX_BrainrotVariant.h"

namespace {

struct VariantLook {
  const char* label;
  glm::vec4 labelColor;
  glm::vec4 uiTint;
  int32_t effect;
};

constexpr glm::vec4 kWhite{1.f, 1.f, 1.f, 1.f};
constexpr glm::vec4 kGold{1.f, 0.92156863f, 0.015686275f, 1.f};

// The row position is the variant number, so reordering rows changes the look of stored records,
// and a new row also needs the upper bound in Look raised.
const VariantLook kLooks[] = {
    {"", kWhite, kWhite, -1},
    {"Diamond", {0.f, 1.f, 1.f, 1.f}, {0.f, 1.f, 1.f, 1.f}, 0},
    {"Emerald", {0.f, 1.f, 0.f, 1.f}, {0.f, 1.f, 0.f, 1.f}, 1},
    {"Ruby", {1.f, 0.f, 0.3f, 1.f}, {1.f, 0.f, 0.3f, 1.f}, 2},
    {"Gold", kGold, kGold, 3},
    {"Rainbow", kWhite, kWhite, 4},
    {"Celestial", {0.6f, 0.f, 1.f, 1.f}, kWhite, 5},
};

const VariantLook& Look(int32_t v) { return (v >= 0 && v <= 6) ? kLooks[v] : kLooks[0]; }

}  // namespace

std::string MOX_BrainrotVariant::GetLabel(int32_t typeVariant) { return Look(typeVariant).label; }

glm::vec4 MOX_BrainrotVariant::GetLabelColor(int32_t typeVariant) { return Look(typeVariant).labelColor; }

glm::vec4 MOX_BrainrotVariant::GetUITint(int32_t typeVariant) { return Look(typeVariant).uiTint; }

// Bypasses the table, so kRainbow must stay equal to the position of the "Rainbow" row.
bool MOX_BrainrotVariant::IsRainbow(int32_t typeVariant) { return typeVariant == kRainbow; }

int32_t MOX_BrainrotVariant::GetEffectIndex(int32_t typeVariant) { return Look(typeVariant).effect; }
