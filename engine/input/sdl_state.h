// Private to the input module: the SDL devices it has opened.
#pragma once
#include <vector>

#include "engine/input/input_module.h"

struct _SDL_GameController;
struct _SDL_Sensor;

namespace vx {

struct InputModule::SdlState {
  ~SdlState();
  std::vector<_SDL_GameController*> controllers;
  std::vector<_SDL_Sensor*> sensors;
  std::vector<long long> fingers;  // SDL finger of each of our finger ids
  std::vector<bool> fingerUsed;
};

}  // namespace vx
