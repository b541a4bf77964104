#pragma once
// BaseUIComp — the base of every screen the screen manager loads.
#include "Engine/Core/Object.h"

class BaseUIComp : public Engine::Component {};
