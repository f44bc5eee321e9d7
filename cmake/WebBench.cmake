# The stress-frame timing that `make bench-web` runs twice, as a native release binary and as wasm for the
# browser (web/bench/stress_frames.cpp).
set(topple_stress_sources ${PROJECT_SOURCE_DIR}/web/bench/stress_frames.cpp)
add_executable(topple-stress-frames ${topple_stress_sources})
target_link_libraries(topple-stress-frames PRIVATE topple_all)
if(EMSCRIPTEN)
  set(TOPPLE_WEB_BENCH_OUT "${PROJECT_SOURCE_DIR}/build/web-bench" CACHE PATH "Where the wasm timing is built")
  target_compile_definitions(topple-stress-frames PRIVATE TOPPLE_CONTENT_DIR="/content" TOPPLE_SOURCE_DIR="")
  set_target_properties(topple-stress-frames PROPERTIES OUTPUT_NAME stress-frames SUFFIX ".js"
      RUNTIME_OUTPUT_DIRECTORY "${TOPPLE_WEB_BENCH_OUT}")
  # The renderer is linked in (never called), so its WebGL2 functions must resolve.
  target_link_options(topple-stress-frames PRIVATE -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
      -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2
      "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content"
      "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/bench/stress@/bench/stress"
      "SHELL:--exclude-file *.md")
else()
  target_compile_definitions(topple-stress-frames PRIVATE TOPPLE_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content"
      TOPPLE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
