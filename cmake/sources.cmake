# The sources of the engine and the core, plain C++ without Qt or files,
# listed once for the native build (engine/ and core/) and the web edition
# (web/CMakeLists.txt). Paths are relative to the project's root.
set(UNPACKING_ENGINE_SOURCES
  engine/address.cpp
  engine/decode.cpp
  engine/encode.cpp
  engine/gb_header.cpp
  engine/insert.cpp
  engine/patch.cpp
  engine/scan/background.cpp
  engine/scan/reading.cpp
  engine/scan/refine.cpp
  engine/scan/scan.cpp
  engine/scan/segment.cpp
  engine/tile_cost.cpp
  engine/tiles.cpp
)
set(UNPACKING_CORE_SOURCES
  core/arrangement.cpp
  core/bookmarks.cpp
  core/budget.cpp
  core/candidates.cpp
  core/edits.cpp
  core/file_names.cpp
  core/insert_flow.cpp
  core/json.cpp
  core/label.cpp
  core/messages.cpp
  core/palette.cpp
  core/picture_editor.cpp
  core/png_check.cpp
  core/project.cpp
  core/session.cpp
  core/tile_import.cpp
  core/text.cpp
  core/tile_pixels.cpp
)
