#include "physics/World.h"
#include "scene/Transform.h"
#include "render/Model.h"
#include "script/Interpreter.h"
#include <vector>
