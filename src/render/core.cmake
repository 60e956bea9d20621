# Rendering core: shaders, textures, styles and materials, meshes and models,
# the OBJ/MTL loader, the view, lights, and the scene Group that draws with them.
list(APPEND RENDER_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Inlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Shader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Texture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Material.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Style.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UniformBinding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Mesh.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/View.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LightUpload.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ModelLoader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Light.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LightBlock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Group.cpp
)
