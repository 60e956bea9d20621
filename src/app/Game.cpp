// The base behaviour every game starts from.
#include "app/Game.h"

#include <GL/glew.h>

Game::~Game() {}

std::string Game::title() { return "Turbine - A Game Between Phases"; }
std::string Game::iconName() { return "default.bmp"; }

void Game::init(Window* window) { this->window = window; }
void Game::activate() {}
void Game::release() {}

void Game::keyDown(int) {}
void Game::keyUp(int) {}
void Game::mouseDown(int) {}
void Game::mouseUp(int) {}

void Game::update(float) {}
void Game::clear() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }
void Game::render3D() {}
void Game::render2D() {}

void Game::setInput(const uint8_t*, int, int, int, int, uint8_t) {}
