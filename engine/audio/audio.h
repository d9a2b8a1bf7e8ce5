// The audio module's public face: clips, sources and the device module.
#pragma once
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
