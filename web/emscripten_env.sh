# Sourced by the web scripts: points Debian's emscripten at a private config and a writable
# cache of its own, outside the clone, without touching the system's copy. The web preset in
# CMakePresets.json sets the same variables for cmake and its builds.
# Debian's wrappers start `python3` from PATH, which may be another interpreter than the one
# emscripten was packaged for; node must find the JavaScript modules Debian ships.
export EMSDK_PYTHON=/usr/bin/python3
export NODE_PATH=/usr/share/nodejs
trailhead_web_cache="$HOME/.cache/trailhead-web"
export EM_CONFIG="$trailhead_web_cache/emscripten/config"
export EM_CACHE="$trailhead_web_cache/emscripten/cache"

# The config names Debian's toolchain; the cache starts as a hard-linked copy of Debian's
# prebuilt system libraries (cheap, and emscripten only ever adds files to it).
trailhead_web_prepare_emscripten() {
  local dir="$trailhead_web_cache/emscripten"
  if [ ! -f "$EM_CONFIG" ]; then
    mkdir -p "$dir"
    cat >"$EM_CONFIG.tmp" <<CONFIG
EMSCRIPTEN_ROOT = '/usr/share/emscripten'
LLVM_ROOT = '/usr/bin'
BINARYEN_ROOT = '/usr'
NODE_JS = '/usr/bin/node'
CACHE = '$EM_CACHE'
FROZEN_CACHE = False
LLVM_ADD_VERSION = '14'
CLANG_ADD_VERSION = '14'
CONFIG
    mv "$EM_CONFIG.tmp" "$EM_CONFIG"
  fi
  if [ ! -f "$EM_CACHE/sysroot_install.stamp" ]; then
    rm -rf "$EM_CACHE.tmp"
    mkdir -p "$EM_CACHE.tmp"
    cp -rl /usr/share/emscripten/cache/sysroot "$EM_CACHE.tmp/" 2>/dev/null ||
      cp -r /usr/share/emscripten/cache/sysroot "$EM_CACHE.tmp/"
    mkdir -p "$EM_CACHE.tmp/build"
    cp /usr/share/emscripten/cache/sysroot_install.stamp "$EM_CACHE.tmp/"
    rm -rf "$EM_CACHE"
    mv "$EM_CACHE.tmp" "$EM_CACHE"
  fi
}
