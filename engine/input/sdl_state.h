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
  // The left stick held up (1) or down (-1) past the band-change threshold, and the key that
  // stands for it while held.
  int stickBand = 0;
  KeyCode stickBandKey = KeyCode::None;
};

}  // namespace vx
