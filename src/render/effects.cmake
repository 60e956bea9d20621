# Off-screen effects and text: frame buffers, shadows, glow, projector,
# particles and fonts.
list(APPEND RENDER_EFFECTS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/FrameBuffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScreenQuad.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AsciiCodepage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CrosshairCodepage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ParenthesisCodepage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GlyphAtlas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Font.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Projector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Particles2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Shadow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Glow.cpp
)
