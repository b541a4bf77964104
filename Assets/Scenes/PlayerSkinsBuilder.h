#pragma once
// The player's skins and worn items: skin 0 is the figure the player was built with, the others are
// figures in their own colours and sizes under the same pivot, posed by the same animator. Each
// skin has its attachment points — the right hand (the slapping item), the feet (the shoes), the
// ground under it (the carpet) and the carry point in front of the chest — and the worn items are
// made once and moved from skin to skin.
#include <vector>

#include "Scenes/Looks/FigureLook.h"

class MOX_ChangeSkinPlayer;
class MOX_PlayerProcessing;

namespace SceneBuild {

/// Builds the looks on `player` (skins 1.. from styles[1..]; styles[0] describes the figure the
/// player has) and hands them to the player; null without a player pivot.
MOX_ChangeSkinPlayer* BuildPlayerSkins(MOX_PlayerProcessing* player, const std::vector<Looks::FigureStyle>& styles);

}  // namespace SceneBuild
