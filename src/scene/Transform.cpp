// Transform: placement operations, the tree links and the lazy world matrix.
#include "scene/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "log/Log.h"

namespace {

// Scene trees can be as deep as a level makes them (a loop of push words), so
// the walks over a tree keep their own stacks instead of recursing. Both keep
// their capacity: a walk allocates only when a tree is larger than any before.
std::vector<Transform*> pendingInvalidations;  // nodes the running walk has still to invalidate
bool invalidationWalkRunning = false;
std::vector<Transform*> staleAncestors;         // dirty ancestors of the node being updated

}  // namespace

Transform::Transform()
    : rotation(1.0f),
      xAxis(rotation[0]),
      yAxis(rotation[1]),
      zAxis(rotation[2]),
      objectScale(1.0f),
      parentScale(1.0f),
      worldScale(1.0f),
      position(0.0f),
      parent(nullptr),
      worldMatrix(1.0f),
      dirty(true) {}

Transform::Transform(const Transform& other)
    : rotation(other.rotation),
      xAxis(rotation[0]),
      yAxis(rotation[1]),
      zAxis(rotation[2]),
      objectScale(other.objectScale),
      parentScale(other.parentScale),
      worldScale(other.worldScale),
      position(other.position),
      parent(nullptr),
      worldMatrix(other.worldMatrix),
      dirty(other.dirty) {}

Transform& Transform::operator=(const Transform& other) {
    if (this == &other)
        return *this;
    rotation = other.rotation;
    objectScale = other.objectScale;
    parentScale = other.parentScale;
    worldScale = other.worldScale;
    position = other.position;
    // The other's cached matrix belongs to its own parent chain, not ours.
    invalidate();
    return *this;
}

Transform::~Transform() {
    std::vector<Transform*> former = children;
    for (Transform* child : former)
        removeChild(child, false);
    if (parent)
        parent->removeChild(this, false);
}

bool Transform::isSelfOrAncestor(const Transform* node) const {
    for (const Transform* t = this; t; t = t->parent)
        if (t == node)
            return true;
    return false;
}

void Transform::addChild(Transform* child, bool keepWorld) {
    if (!child)
        return;
    // A cycle would make invalidate and the world matrix recurse forever.
    if (isSelfOrAncestor(child)) {
        Log::warning("Transform", "A transform cannot become a child of itself or of its own descendant");
        return;
    }
    if (keepWorld) {
        updateWorldMatrix();
        glm::mat4 world = child->getWorldMatrix();
        child->setLocalMatrix(glm::inverse(worldMatrix) * world);
    } else {
        invalidate();
    }
    // A node lives in one children list only: leave the former parent's list
    // without touching the child's placement or cache.
    if (child->parent) {
        std::vector<Transform*>& siblings = child->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), child), siblings.end());
    }
    child->parent = this;
    children.push_back(child);
}

void Transform::removeChild(Transform* child, bool keepWorld) {
    if (!child || child->parent != this)
        return;
    if (keepWorld)
        child->setLocalMatrix(child->getWorldMatrix());
    else
        invalidate();
    child->parent = nullptr;
    children.erase(std::remove(children.begin(), children.end(), child), children.end());
}

void Transform::removeAllChildren(bool keepWorld) {
    std::vector<Transform*> former = children;
    for (Transform* child : former)
        removeChild(child, keepWorld);
}

void Transform::setScale(float x, float y, float z) {
    objectScale = glm::vec3(x, y, z);
    invalidate();
}

void Transform::resetScale() {
    objectScale = glm::vec3(1.0f);
    invalidate();
}

void Transform::scale(float x, float y, float z, int space) {
    glm::vec3 factor(x, y, z);
    switch (space) {
    case SPACE_LOCAL: {
        glm::vec3 scaled = objectScale * factor;
        setScale(scaled.x, scaled.y, scaled.z);
        break;
    }
    case SPACE_PARENT:
        parentScale *= factor;
        invalidate();
        break;
    case SPACE_WORLD:
        worldScale *= factor;
        invalidate();
        break;
    default:
        break;
    }
}

glm::mat3 Transform::axisRotation(float angle, glm::vec3 axis) {
    return glm::mat3(glm::rotate(glm::mat4(1.0f), glm::radians(angle), axis));
}

glm::mat3 Transform::eulerRotation(float x, float y, float z) {
    return axisRotation(y, glm::vec3(0, 1, 0)) * axisRotation(x, glm::vec3(1, 0, 0)) *
           axisRotation(z, glm::vec3(0, 0, 1));
}

void Transform::setRotation(float angle, glm::vec3 axis) {
    glm::mat3 r = axisRotation(angle, axis);
    setAxes(r[0], r[1], r[2]);
}

void Transform::setRotation(float x, float y, float z) {
    glm::mat3 r = eulerRotation(x, y, z);
    setAxes(r[0], r[1], r[2]);
}

void Transform::setAxes(glm::vec3 x, glm::vec3 y, glm::vec3 z) {
    xAxis = glm::normalize(x);
    yAxis = glm::normalize(y);
    zAxis = glm::normalize(z);
    invalidate();
}

void Transform::resetRotation() {
    rotation = glm::mat3(1.0f);
    invalidate();
}

void Transform::rotate(float angle, glm::vec3 axis, int space) {
    rotate(axisRotation(angle, axis), space);
}

void Transform::rotate(float x, float y, float z, int space) {
    rotate(eulerRotation(x, y, z), space);
}

void Transform::rotate(glm::mat3 m, int space) {
    glm::mat3 turned;
    switch (space) {
    case SPACE_LOCAL:
        turned = rotation * m;
        break;
    case SPACE_PARENT:
        position = m * position;
        turned = m * rotation;
        break;
    case SPACE_WORLD:
        if (parent) {
            glm::mat3 toWorld(parent->getWorldMatrix());
            position = glm::inverse(toWorld) * m * toWorld * position;
        } else {
            position = m * position;
        }
        turned = m * rotation;
        break;
    default:
        return;
    }
    setAxes(turned[0], turned[1], turned[2]);
}

// Turns the two axes other than `axis` about it, in the object's own frame.
void Transform::rotateLocalAbout(float angle, int axis) {
    glm::vec3 unit(0.0f);
    unit[axis] = 1.0f;
    glm::mat3 m = axisRotation(angle, unit);
    glm::mat3 old = rotation;
    for (int column = 0; column < 3; ++column)
        if (column != axis)
            rotation[column] = glm::normalize(old * m[column]);
    invalidate();
}

void Transform::rotateX(float angle, int space) {
    if (space == SPACE_LOCAL)
        rotateLocalAbout(angle, 0);
    else
        rotate(angle, glm::vec3(1, 0, 0), space);
}

void Transform::rotateY(float angle, int space) {
    if (space == SPACE_LOCAL)
        rotateLocalAbout(angle, 1);
    else
        rotate(angle, glm::vec3(0, 1, 0), space);
}

void Transform::rotateZ(float angle, int space) {
    if (space == SPACE_LOCAL)
        rotateLocalAbout(angle, 2);
    else
        rotate(angle, glm::vec3(0, 0, 1), space);
}

void Transform::lookAt(glm::vec3 eye, glm::vec3 target, glm::vec3 up) {
    position = eye;
    zAxis = glm::normalize(eye - target); // the object looks along its -z axis
    xAxis = glm::normalize(glm::cross(up, zAxis));
    yAxis = glm::cross(zAxis, xAxis);
    invalidate();
}

void Transform::setPosition(float x, float y, float z) {
    position = glm::vec3(x, y, z);
    invalidate();
}

void Transform::resetPosition() {
    position = glm::vec3(0.0f);
    invalidate();
}

void Transform::translate(float x, float y, float z, int space) {
    glm::vec3 v(x, y, z);
    glm::vec3 d;
    switch (space) {
    case SPACE_LOCAL:
        d = rotation * v;
        break;
    case SPACE_PARENT:
        d = v;
        break;
    case SPACE_WORLD:
        d = parent ? glm::inverse(glm::mat3(parent->getWorldMatrix())) * v : v;
        break;
    default:
        return;
    }
    glm::vec3 moved = position + d;
    setPosition(moved.x, moved.y, moved.z);
}

glm::mat4 Transform::getLocalMatrix() const {
    return glm::mat4(glm::vec4(xAxis, 0.0f), glm::vec4(yAxis, 0.0f), glm::vec4(zAxis, 0.0f),
                     glm::vec4(position, 1.0f));
}

void Transform::setLocalMatrix(glm::mat4 m) {
    xAxis = glm::vec3(m[0]);
    yAxis = glm::vec3(m[1]);
    zAxis = glm::vec3(m[2]);
    position = glm::vec3(m[3]);
    invalidate();
}

void Transform::updateWorldMatrix() {
    if (!dirty)
        return;
    if (parent && parent->dirty) {
        // Update the dirty ancestors from the top down, so that each of them
        // finds its parent clean and none goes more than one level up.
        const std::size_t base = staleAncestors.size();
        for (Transform* ancestor = parent; ancestor && ancestor->dirty; ancestor = ancestor->parent)
            staleAncestors.push_back(ancestor);
        for (std::size_t i = staleAncestors.size(); i-- > base;)
            staleAncestors[i]->updateWorldMatrix();
        staleAncestors.resize(base);
    }
    glm::mat4 identity(1.0f);
    glm::mat4 above = parent ? parent->getWorldMatrix() : identity;
    worldMatrix = glm::scale(identity, worldScale) * above * glm::scale(identity, parentScale) *
                  getLocalMatrix() * glm::scale(identity, objectScale);
    dirty = false;
}

glm::mat4 Transform::getWorldMatrix() {
    updateWorldMatrix();
    return worldMatrix;
}

void Transform::invalidate() {
    dirty = true;
    if (children.empty())
        return;
    // Reversed, so that the walk visits the subtree depth first in child order.
    pendingInvalidations.insert(pendingInvalidations.end(), children.rbegin(), children.rend());
    // Inside a walk (a descendant's invalidate): the running walk takes them.
    if (invalidationWalkRunning)
        return;
    invalidationWalkRunning = true;
    while (!pendingInvalidations.empty()) {
        Transform* node = pendingInvalidations.back();
        pendingInvalidations.pop_back();
        node->invalidate(); // virtual: a camera marks its view matrix as well
    }
    invalidationWalkRunning = false;
}
