// Transform: the placement of a scene object and the base class of every object
// that has one (cameras, lights, models, colliders, the player).
//
// A transform holds an orthonormal rotation (three axis columns), a position,
// three scales applied at three stages, a parent link and its children, and a
// world matrix that is recomputed lazily:
//
//     world = S(worldScale) * parent.world * S(parentScale) * local * S(objectScale)
//
// Every placement operation is virtual so that subclasses can veto or redirect
// it. The 25 operations below are declared in their fixed order; subclasses add
// theirs after them. A subclass that overrides one overload of a name (rotate,
// setRotation) should add `using Transform::rotate;` so the others stay visible.
//
// Angles are degrees. Relative operations take a space: 0 local (own axes),
// 1 parent (the frame position and rotation are stored in), 2 world; any other
// value makes them do nothing.
#pragma once

#include <vector>

#include <glm/glm.hpp>

class Transform {
public:
    enum Space { SPACE_LOCAL = 0, SPACE_PARENT = 1, SPACE_WORLD = 2 };

    // Columns are the object's x, y and z axes in the parent's frame.
    glm::mat3 rotation;
    // Always refer to this object's own rotation columns 0, 1, 2.
    glm::vec3& xAxis;
    glm::vec3& yAxis;
    glm::vec3& zAxis;
    glm::vec3 objectScale;   // own frame, applied first
    glm::vec3 parentScale;   // parent's frame, after the local matrix
    glm::vec3 worldScale;    // applied last, to the finished world matrix
    glm::vec3 position;      // origin in the parent's frame

protected:
    Transform* parent;                // not owned; null for a root
    std::vector<Transform*> children; // not owned; order of attachment
    glm::mat4 worldMatrix;            // cache of the world formula
    bool dirty;                       // worldMatrix must be recomputed

public:
    // Identity rotation, unit scales, zero position, no links, dirty.
    Transform();
    // Copies the placement, the cached matrix and the dirty flag; the copy is a
    // root without children, so the source and its links are never touched.
    Transform(const Transform& other);
    // Takes the other's placement (rotation, scales, position) and keeps this
    // node's own parent and children, which are invalidated.
    Transform& operator=(const Transform& other);

    // Slot 0-2: tree links.
    virtual void addChild(Transform* child, bool keepWorld);
    virtual void removeChild(Transform* child, bool keepWorld);
    virtual void removeAllChildren(bool keepWorld);
    // Slot 3-5: object scale and the scales of the other stages.
    virtual void setScale(float x, float y, float z);
    virtual void resetScale();
    virtual void scale(float x, float y, float z, int space);
    // Slot 6-16: rotation.
    virtual void setRotation(float angle, glm::vec3 axis);
    virtual void setRotation(float x, float y, float z);
    virtual void setAxes(glm::vec3 x, glm::vec3 y, glm::vec3 z);
    virtual void resetRotation();
    virtual void rotate(float angle, glm::vec3 axis, int space);
    virtual void rotate(float x, float y, float z, int space);
    virtual void rotate(glm::mat3 m, int space);
    virtual void rotateX(float angle, int space);
    virtual void rotateY(float angle, int space);
    virtual void rotateZ(float angle, int space);
    virtual void lookAt(glm::vec3 eye, glm::vec3 target, glm::vec3 up);
    // Slot 17-19: position.
    virtual void setPosition(float x, float y, float z);
    virtual void resetPosition();
    virtual void translate(float x, float y, float z, int space);
    // Slot 20-24: matrices.
    virtual glm::mat4 getLocalMatrix() const;
    virtual void setLocalMatrix(glm::mat4 m);
    virtual void updateWorldMatrix();
    virtual glm::mat4 getWorldMatrix();
    virtual void invalidate();

    // Detaches every child (keeping its local placement) and leaves the parent.
    virtual ~Transform();

    Transform* getParent() const { return parent; }
    const std::vector<Transform*>& getChildren() const { return children; }
    bool isDirty() const { return dirty; }

    // R(angle, axis): the rotation by angle degrees about axis (normalised).
    static glm::mat3 axisRotation(float angle, glm::vec3 axis);
    // E(x, y, z) = Ry(y) * Rx(x) * Rz(z), degrees.
    static glm::mat3 eulerRotation(float x, float y, float z);

private:
    bool isSelfOrAncestor(const Transform* node) const;
    void rotateLocalAbout(float angle, int axis);
};
