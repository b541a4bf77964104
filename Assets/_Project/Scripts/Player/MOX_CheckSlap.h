#pragma once
// MOX_CheckSlap — marks an object that slaps can find; it holds nothing.
#include "Engine/Core/Object.h"

class MOX_CheckSlap : public Engine::Component {};
