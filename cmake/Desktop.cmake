# The desktop game's integration with the build: the render benchmark's link to the front end (the
# launcher entry and icons are installed with the package, cmake/Package.cmake). Included once
# (tests/Extra.cmake includes it too).
include_guard(GLOBAL)

# bench/ is added after this file may be read, so the link waits for the end of the top directory.
function(tg_desktop_link_render_bench)
  if(TARGET bench_render AND TARGET tg_desktop)
    target_link_libraries(bench_render PRIVATE tg_desktop)
    target_compile_definitions(bench_render PRIVATE TG_HAVE_DESKTOP=1)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL tg_desktop_link_render_bench)
