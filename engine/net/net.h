// The net module's public face: web requests and picture decoding.
#pragma once
#include "engine/net/image_decode.h"
#include "engine/net/web_request.h"
