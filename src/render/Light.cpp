// Light: the three kinds' constructors and the position rules of a direction.
#include "render/Light.h"

// Constructs the three kinds of light and adapts the inherited transform calls to them. The
// inherited position holds a place for point and spot lights but a unit direction for a
// directional one, so both position methods choose by kind and then call invalidate.
Light::Light(glm::vec3 ambient, glm::vec3 diffuse, glm::vec3 specular, glm::vec3 direction)
    : kind(DIRECTIONAL),
      ambient(ambient),
      diffuse(diffuse),
      specular(specular),
      constantAttenuation(1.0f),
      linearAttenuation(0.0f),
      quadraticAttenuation(0.0f),
      spotDirection(0.0f),
      spotExponent(0.0f),
      spotCosCutoff(-1.0f) {
    // The direction must not be zero, since normalising divides by its length.
    position = glm::normalize(direction);
}

Light::Light(glm::vec3 ambient, glm::vec3 diffuse, glm::vec3 specular,
             float constant, float linear, float quadratic)
    : kind(POINT),
      ambient(ambient),
      diffuse(diffuse),
      specular(specular),
      constantAttenuation(constant),
      linearAttenuation(linear),
      quadraticAttenuation(quadratic),
      spotDirection(0.0f),
      spotExponent(0.0f),
      spotCosCutoff(-1.0f) {}

Light::Light(glm::vec3 ambient, glm::vec3 diffuse, glm::vec3 specular,
             glm::vec3 spotDirection, float spotExponent, float spotCosCutoff,
             float constant, float linear, float quadratic)
    : Light(ambient, diffuse, specular, constant, linear, quadratic) {
    // A delegating constructor cannot initialise members itself, so these assignments replace the
    // point light's kind, zero direction and cutoff of -1.
    kind = SPOT;
    this->spotDirection = spotDirection;
    this->spotExponent = spotExponent;
    this->spotCosCutoff = spotCosCutoff;
}

void Light::setScale(float, float, float) {}

void Light::resetScale() {}

void Light::scale(float, float, float, int) {}

void Light::setPosition(float x, float y, float z) {
    glm::vec3 p(x, y, z);
    // For example, (0, 3, 4) becomes (0, 0.6, 0.8) for a directional light and stays as given
    // otherwise.
    position = kind == DIRECTIONAL ? glm::normalize(p) : p;
    invalidate();
}

void Light::resetPosition() {
    position = kind == DIRECTIONAL ? glm::vec3(0, 0, 1) : glm::vec3(0.0f);
    invalidate();
}
