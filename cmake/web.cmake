# The browser build (emscripten, WebGL 2): the libraries that the native build finds on the
# system come from scripts/web_deps (SDL2, Bullet, SQLite built for wasm from Debian's source
# packages) and from Debian's header-only packages; the targets keep the native names, so the
# folders' CMake files are the same for both builds.
set(TRAILHEAD_WEB_DEPS "$ENV{HOME}/.cache/trailhead-web/prefix" CACHE PATH
    "Where scripts/web_deps installed the libraries built for wasm")
if(NOT EXISTS "${TRAILHEAD_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "${TRAILHEAD_WEB_DEPS} has no SDL2 for wasm: run scripts/web_deps")
endif()

# Header-only packages, seen through a folder of their own: the system's include folder also
# holds the native C library's headers, which must not reach a wasm compile.
set(web_headers "${CMAKE_BINARY_DIR}/web-headers")
file(MAKE_DIRECTORY "${web_headers}")
foreach(dir glm nlohmann stb)
  file(CREATE_LINK "/usr/include/${dir}" "${web_headers}/${dir}" SYMBOLIC)
endforeach()

set(web_compat "${CMAKE_SOURCE_DIR}/web/compat")
add_compile_options(-fexceptions "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${web_compat}/web_compat.h>")
# LLVM 14 still takes the coroutine machinery from std::experimental (see web/compat/coroutine).
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
add_link_options(-fexceptions)

add_library(trailhead_web_headers INTERFACE)
target_include_directories(trailhead_web_headers SYSTEM INTERFACE "${web_compat}" "${web_headers}")
link_libraries(trailhead_web_headers)

add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE "${web_headers}")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${web_headers}")

add_library(SDL2::SDL2 STATIC IMPORTED)
set_target_properties(SDL2::SDL2 PROPERTIES IMPORTED_LOCATION "${TRAILHEAD_WEB_DEPS}/lib/libSDL2.a")
target_include_directories(SDL2::SDL2 SYSTEM INTERFACE "${TRAILHEAD_WEB_DEPS}/include")

add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES
  IMPORTED_LOCATION "${TRAILHEAD_WEB_DEPS}/lib/libsqlite3.a")
target_include_directories(SQLite::SQLite3 SYSTEM INTERFACE "${TRAILHEAD_WEB_DEPS}/include")

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET SYSTEM INTERFACE "${TRAILHEAD_WEB_DEPS}/include/bullet")
foreach(lib BulletDynamics BulletCollision LinearMath)
  target_link_libraries(PkgConfig::BULLET INTERFACE "${TRAILHEAD_WEB_DEPS}/lib/lib${lib}.a")
endforeach()

# GL comes from the browser: epoxy's header stands for GLES 3.0's (web/compat/epoxy/gl.h).
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)

# Debian's libstb carries stb's implementations; for wasm they are compiled here, once.
add_library(trailhead_web_stb STATIC "${CMAKE_SOURCE_DIR}/web/stb_implementations.c")
target_include_directories(trailhead_web_stb SYSTEM PRIVATE "${web_headers}/stb")
add_library(PkgConfig::STB INTERFACE IMPORTED)
target_include_directories(PkgConfig::STB SYSTEM INTERFACE "${web_headers}/stb")
target_link_libraries(PkgConfig::STB INTERFACE trailhead_web_stb)

add_library(ZLIB::ZLIB STATIC IMPORTED)
set_target_properties(ZLIB::ZLIB PROPERTIES IMPORTED_LOCATION "${TRAILHEAD_WEB_DEPS}/lib/libz.a")
target_include_directories(ZLIB::ZLIB SYSTEM INTERFACE "${TRAILHEAD_WEB_DEPS}/include")

# HTTP goes through the browser's fetch; there are no threads.
add_library(CURL::libcurl INTERFACE IMPORTED)
add_library(Threads::Threads INTERFACE IMPORTED)

# trailhead_web_page(TARGET): the executable as a page, trailhead.html with its .js, .wasm and
# .data (the authored content and the two fonts, at the paths the game reads them from),
# beside a copy of the remote documents that the web settings fetch from the page's server.
function(trailhead_web_page target)
  set(shell "${CMAKE_SOURCE_DIR}/web/shell.html")
  set(staged "${CMAKE_BINARY_DIR}/web-content")
  file(GLOB_RECURSE content_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/*")
  add_custom_command(OUTPUT "${staged}/settings.json"
    COMMAND python3 "${CMAKE_SOURCE_DIR}/web/stage_content.py" "${CMAKE_SOURCE_DIR}/content"
            "${staged}"
    DEPENDS ${content_files} "${CMAKE_SOURCE_DIR}/web/stage_content.py"
    COMMENT "Staging the content with the web settings")
  add_custom_target(${target}_web_content DEPENDS "${staged}/settings.json")
  add_dependencies(${target} ${target}_web_content)
  set(fonts /usr/share/fonts/truetype/dejavu)
  set_target_properties(${target} PROPERTIES SUFFIX ".html"
    LINK_DEPENDS "${shell};${staged}/settings.json;${CMAKE_SOURCE_DIR}/web/link_flags.rsp")
  target_link_options(${target} PRIVATE
    "SHELL:--shell-file ${shell}" -sMINIFY_HTML=0
    -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
    -sFETCH=1 -lidbfs.js -sEXIT_RUNTIME=0
    "-sEXPORTED_RUNTIME_METHODS=['FS','ccall']"
    # SDL 2.26's Web Audio code calls two of emscripten's functions that 3.1.6 links only when
    # asked; their names start with "$", which no shell may see, so they come in a file.
    "@${CMAKE_SOURCE_DIR}/web/link_flags.rsp"
    "SHELL:--preload-file ${staged}@/content"
    "SHELL:--preload-file ${fonts}/DejaVuSans.ttf@${fonts}/DejaVuSans.ttf"
    "SHELL:--preload-file ${fonts}/DejaVuSans-Bold.ttf@${fonts}/DejaVuSans-Bold.ttf")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -E copy_directory "${CMAKE_SOURCE_DIR}/content/remote"
            "${CMAKE_BINARY_DIR}/remote"
    COMMAND "${CMAKE_COMMAND}" -E copy "${CMAKE_SOURCE_DIR}/web/index.html"
            "${CMAKE_BINARY_DIR}/index.html")
endfunction()
