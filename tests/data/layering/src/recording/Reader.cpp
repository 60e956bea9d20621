#include "recording/KeyNames.h"
#include "log/Log.h"
#include "scene/Transform.h"
