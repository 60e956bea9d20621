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

// Reports `caption` with `name` (as "qualifier::name" when a qualifier is given).
void reportNotDefined(const char* caption, const std::string& name, const std::string& qualifier);

// The object an entry of a level map points at (null for a name that stands for nothing, as in levelcheck).
template <class T>
T* pointee(T* entry) {
    return entry;
}
template <class T, class Deleter>
T* pointee(const std::unique_ptr<T, Deleter>& entry) {
    return entry.get();
}

// What a level map (styles, shaders, textures, named groups) holds under
// `name`, or null after reporting `caption` (see reportNotDefined).
template <class Table>
auto namedOrReport(const Table& table, const std::string& name, const char* caption,
                   const std::string& qualifier = std::string()) -> decltype(pointee(table.begin()->second)) {
    const auto found = table.find(name);
    if (found != table.end()) return pointee(found->second);
    reportNotDefined(caption, name, qualifier);
    return nullptr;
}

// Stores `made` under key; an earlier entry moves to `replaced`, which keeps it
// alive with the level (whatever pointed at it still may).
template <class T, class Made>
void storeReplacing(std::map<std::string, std::unique_ptr<T>>& table, std::vector<std::unique_ptr<T>>& replaced,
                    std::string key, std::unique_ptr<Made> made) {
    std::unique_ptr<T>& entry = table[std::move(key)];
    if (entry) replaced.push_back(std::move(entry));
    entry = std::move(made);
}

}  // namespace LevelScript
