#pragma once
// Handing the player a brainrot from the map's offers (spawn circles, lucky-block stands): the
// player gets a copy of the record of their own (upgrading it never changes the map's tables), put
// into the inventory without switching to it, and the collection book hears of it.
#include <cstdint>
#include <memory>
#include <string>

#include "Data/MOX_BrainrotData.h"

namespace MOX_GiveBrainrot {

/// Gives a copy of `record` with rank index `idxRank`; returns the copy (nullptr, with an error
/// line naming `from`, when there is no inventory).
std::shared_ptr<MOX_BrainrotData> ToPlayer(const MOX_BrainrotData& record, int32_t idxRank, const std::string& from);

/// "({0}/{1})" of an advertisement count.
std::string AdProgress(int32_t cur, int32_t need);

}  // namespace MOX_GiveBrainrot
