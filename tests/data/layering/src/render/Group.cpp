#include "render/Group.h"
#include "physics/Collider.h"
#include "scene/Transform.h"
