# The link check (tools/check-links builds it in build-links/). Every layer is a shared
# library and every feature folder one of its own, each linked with -Wl,--no-undefined
# against only what it may use: the layers below it and, for a feature folder, the feature
# folders it includes (as tools/check-layers reads them, so there is no circle). A call to a
# layer above through a local declaration then leaves an undefined reference and fails to
# link, where the static build would take it from whichever library comes later.
#
# QOR_LINK_CHECK_ALL turns each undefined reference into a warning and links on, so that one
# build lists every one of them (tools/check-links reads them from the build's output).

option(QOR_LINK_CHECK_ALL "Report every undefined reference of the link check and link on" OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_link_options(-Wl,--no-undefined)
if(QOR_LINK_CHECK_ALL)
  add_link_options(-Wl,--warn-unresolved-symbols)
endif()

set(QOR_LAYER_KIND SHARED)

qor_layer(qor_platform DIRS platform LINK ${CURSES_LIBRARIES})
target_include_directories(qor_platform PRIVATE ${CURSES_INCLUDE_DIRS})
target_link_libraries(qor_platform PRIVATE PkgConfig::LIBPCI)
# libpq is loaded when a run first talks to PostgreSQL (platform/libpq.h), not linked: only
# its header is needed here, and by the output layer that includes platform/libpq.h.
target_include_directories(qor_platform SYSTEM PUBLIC ${LIBPQ_INCLUDE_DIRS})
# libsqlite3 likewise, when a run first writes an SQLite database (platform/sqlite_library.h).
target_include_directories(qor_platform SYSTEM PUBLIC ${SQLITE3_INCLUDE_DIRS})
target_link_libraries(qor_platform PRIVATE ${CMAKE_DL_LIBS})
qor_layer(qor_dbase DIRS dbase LINK qor_platform)
qor_layer(qor_core DIRS core LINK qor_dbase)
qor_layer(qor_identity DIRS identity LINK qor_core)
qor_layer(qor_signatures DIRS signatures LINK qor_core)
qor_layer(qor_output DIRS output LINK qor_identity)
target_link_libraries(qor_output PRIVATE PkgConfig::NLOHMANN_JSON)

# One line per feature folder: the folder, then the feature folders it includes.
execute_process(COMMAND ${CMAKE_SOURCE_DIR}/tools/check-layers --feature-uses ${CMAKE_SOURCE_DIR}
  OUTPUT_VARIABLE feature_uses OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE uses_rc)
if(NOT uses_rc EQUAL 0 OR feature_uses STREQUAL "")
  message(FATAL_ERROR "tools/check-layers --feature-uses gave no feature folders")
endif()
string(REPLACE "\n" ";" feature_lines "${feature_uses}")
set(feature_libs)
foreach(line ${feature_lines})
  string(REPLACE " " ";" words "${line}")
  list(POP_FRONT words feature)
  list(TRANSFORM words PREPEND qor_)
  qor_layer(qor_${feature} DIRS ${feature} LINK qor_output ${words})
  list(APPEND feature_libs qor_${feature})
endforeach()

qor_layer(qor_app DIRS app LINK ${feature_libs})
add_executable(qor src/app/main.cpp)
target_link_libraries(qor PRIVATE qor_app)
