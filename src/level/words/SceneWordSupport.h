// Helpers shared by the scene, style and resource statements: the checks every
// word makes before it touches a group, a style or a placement.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "script/Interpreter.h"

class Group;
class Transform;

namespace LevelScript {

// The current group, or null after reporting "No current group" under `word`.
Group* currentGroupOrReport(Interpreter& interpreter, const char* word);
// The current transform, or null after reporting "No current transform" under `word`.
Transform* currentTransformOrReport(Interpreter& interpreter, const char* word);
// The current style, or null after reporting "No current style" under `word`.
Style* currentStyleOrReport(Interpreter& interpreter, const char* word);

// Places `object` at `at`: its local matrix becomes at's world matrix (it is not made a child).
void placeAt(Transform& object, Transform& at);
// Places `object` at the position and rotation of `at`, without its scale: what
// is simulated or lights, as against what is drawn.
void placeRigidlyAt(Transform& object, Transform& at);

// Stores `made` under key; an earlier entry moves to `replaced`, which keeps it
// alive with the level (whatever pointed at it still may).
template <class T, class Made>
void storeReplacing(std::map<std::string, T*>& table, std::vector<std::unique_ptr<T>>& replaced,
                    std::string key, std::unique_ptr<Made> made) {
    T*& entry = table[std::move(key)];
    if (entry) replaced.emplace_back(entry);
    entry = made.release();
}

}  // namespace LevelScript
