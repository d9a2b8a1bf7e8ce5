// The UI module's public face.
#pragma once
#include "engine/core/delegate.h"
#include "engine/ui/ui_button.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/ui_event_listener.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_model_view.h"
#include "engine/ui/ui_slider.h"
#include "engine/ui/ui_sprite.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_widget.h"
