# Imported targets for every outside library, one name each.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL REQUIRED IMPORTED_TARGET sdl)
pkg_check_modules(GLEW REQUIRED IMPORTED_TARGET glew)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(DEVIL REQUIRED IMPORTED_TARGET IL)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
find_package(OpenGL REQUIRED)
find_package(Threads REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(Boost REQUIRED COMPONENTS system)

# Bullet: the single-precision 2.8x libraries only.
add_library(Deps::Bullet INTERFACE IMPORTED)
set_target_properties(Deps::Bullet PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES /usr/include/bullet
  INTERFACE_LINK_LIBRARIES "BulletDynamics;BulletCollision;LinearMath")

add_library(Deps::GL INTERFACE IMPORTED)
set_target_properties(Deps::GL PROPERTIES
  INTERFACE_LINK_LIBRARIES "PkgConfig::GLEW;OpenGL::GL")
