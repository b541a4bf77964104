#pragma once
// Looks::Icons — the inventory's icons, drawn as procedural sprites (Engine/Render/Sprites) by
// name. A brainrot's icon follows its look recipe: the body's shape in the first colour, with a
// ring in the second colour as its mark ("<icon>_mark"). Gear icons are shaped by gear type (a
// rounded square for hand attacks, a disc for spring shoes) with a colour per item. Entry
// backgrounds take their rank's colour.
#include <cstdint>
#include <string>
#include <vector>

struct MOX_ListDataBrainrot;
struct MOX_ListItemPriorities;

namespace Looks {

/// Sprite name of brainrot `id`'s icon, and of the mark drawn over it.
std::string BrainrotIconName(int32_t id);
std::string MarkName(const std::string& icon);
/// Defines the icons of every catalogue record (its id's recipe at its rank) and returns the
/// names indexed by id (ids without a record get a plain recipe icon too).
std::vector<std::string> DefineBrainrotIcons(const MOX_ListDataBrainrot& catalogue);
/// Defines one icon per gear template, indexed by the template's sprite index.
std::vector<std::string> DefineGearIcons(const MOX_ListItemPriorities& gear);
/// Defines the entry backgrounds, one per rank index 0..6.
std::vector<std::string> DefineRankBackgrounds();

}  // namespace Looks
