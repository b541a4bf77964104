#pragma once
// The collection book and the sell window of the game scene's HUD: each a window of the popup
// queue with its scrolling list (MOX_ScrollList) and the pool's template of its card or row.
class MOX_CanvasManager;
namespace Engine {
class Transform;
}

namespace SceneBuild {

/// The collection book under `hudRoot`: the counter, the grid of cards, the cards' template.
void BuildCollectionBook(MOX_CanvasManager* canvas, Engine::Transform* hudRoot);
/// The sell window under `hudRoot`: the list of rows, sell-all, the nothing-to-sell line, the rows' template.
void BuildSellWindow(MOX_CanvasManager* canvas, Engine::Transform* hudRoot);
/// The announcement of a first-time brainrot: its picture and name.
void BuildNewBrainrotPopup(MOX_CanvasManager* canvas, Engine::Transform* hudRoot);

}  // namespace SceneBuild
