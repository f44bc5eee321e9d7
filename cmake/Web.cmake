# The browser build (emscripten): the libraries the engine links, built for the web by web/build-deps.sh,
# and the header-only ones from the machine's packages, stand in for what find_package gives the desktop.
# `make web` configures with emcmake and builds the target topple-web into build/web.

set(TOPPLE_WEB_OUT "${PROJECT_SOURCE_DIR}/build/web" CACHE PATH "Where the page is put together")
set(TOPPLE_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "SDL2 and Bullet built for the web")
if(NOT EXISTS "${TOPPLE_WEB_DEPS}/lib/libSDL2.a" OR NOT EXISTS "${TOPPLE_WEB_DEPS}/lib/libBulletDynamics.a")
  message(FATAL_ERROR "No web builds of SDL2 and Bullet under ${TOPPLE_WEB_DEPS}: run web/build-deps.sh (make web does).")
endif()

# Header-only libraries, seen through a folder of their own so that no other host header reaches the build.
set(TOPPLE_WEB_HEADERS "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${TOPPLE_WEB_HEADERS}")
foreach(dir glm nlohmann tweeny)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: install the package that provides it (make deps).")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${TOPPLE_WEB_HEADERS}/${dir}" SYMBOLIC)
endforeach()

add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm INTERFACE "${TOPPLE_WEB_HEADERS}")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${TOPPLE_WEB_HEADERS}")
add_library(SDL2::SDL2 STATIC IMPORTED)
set_target_properties(SDL2::SDL2 PROPERTIES IMPORTED_LOCATION "${TOPPLE_WEB_DEPS}/lib/libSDL2.a"
    INTERFACE_INCLUDE_DIRECTORIES "${TOPPLE_WEB_DEPS}/include/SDL2")
# WebGL2 comes with the link flags below; libepoxy is a desktop detail.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
set(BULLET_INCLUDE_DIRS "${TOPPLE_WEB_DEPS}/include/bullet")
set(BULLET_LIBRARIES "${TOPPLE_WEB_DEPS}/lib/libBulletDynamics.a" "${TOPPLE_WEB_DEPS}/lib/libBulletCollision.a"
    "${TOPPLE_WEB_DEPS}/lib/libLinearMath.a")

# The game throws and catches (content errors, JSON). Wasm's own exception instructions cost nothing until
# a throw; the JavaScript model ("js") sends every call that may throw through a JavaScript wrapper.
set(TOPPLE_WEB_EXCEPTIONS "wasm" CACHE STRING "C++ exceptions in the web build: wasm or js")
if(TOPPLE_WEB_EXCEPTIONS STREQUAL "wasm")
  add_compile_options(-fwasm-exceptions)
  add_link_options(-fwasm-exceptions)
elseif(TOPPLE_WEB_EXCEPTIONS STREQUAL "js")
  add_compile_options(-fexceptions)
  add_link_options(-fexceptions)
else()
  message(FATAL_ERROR "TOPPLE_WEB_EXCEPTIONS is wasm or js, not ${TOPPLE_WEB_EXCEPTIONS}")
endif()
# The toolchain's libc++ has only <experimental/coroutine>, which clang 14 takes in C++20 mode with a
# deprecation note.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# Called once the game's libraries exist: the page's executable, its content and the page itself.
function(topple_web_app)
  file(GLOB web_common CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/app/common/*.cpp)
  add_executable(topple-web ${PROJECT_SOURCE_DIR}/app/web/topple_web.cpp ${web_common})
  target_link_libraries(topple-web PRIVATE topple_all)
  target_compile_definitions(topple-web PRIVATE TOPPLE_CONTENT_DIR="/content")
  set_target_properties(topple-web PROPERTIES OUTPUT_NAME topple SUFFIX ".js"
      RUNTIME_OUTPUT_DIRECTORY "${TOPPLE_WEB_OUT}")
  set(font "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf")
  target_link_options(topple-web PRIVATE
      -sENVIRONMENT=web -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
      -sINITIAL_MEMORY=64MB -sEXIT_RUNTIME=0 -lidbfs.js -lhtml5
      "-sEXPORTED_FUNCTIONS=_main,_topple_start,_topple_report,_topple_sync_storage_again"
      "-sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,FS"
      "SHELL:--js-library ${PROJECT_SOURCE_DIR}/web/library.js"
      "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content"
      "SHELL:--preload-file ${font}@/fonts/LeagueSpartan-Bold.otf"
      "SHELL:--exclude-file *.md")
  set_property(TARGET topple-web APPEND PROPERTY LINK_DEPENDS "${font}" "${PROJECT_SOURCE_DIR}/web/library.js")
  include(${PROJECT_SOURCE_DIR}/cmake/WebBench.cmake)
endfunction()
