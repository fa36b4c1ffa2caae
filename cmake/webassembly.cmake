# SPDX-License-Identifier: MIT
# Flags for every WebAssembly target, set by `emcmake cmake`.
#
# -msimd128: wasm SIMD, into which the SSE2 build of the line scan (given
# -msse2 of its own) is compiled, several times faster than the scalar
# scan. -fwasm-exceptions: with emscripten's default of ignoring
# exceptions, a failed allocation would abort the module instead of
# reaching the C interface as CRATEWISE_ERROR_NO_MEMORY.
add_compile_options(-msimd128 -fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# Tests run under the machine's Node; emcmake's default also passes an
# option for wasm threads that Node 20 no longer takes.
find_program(CRATEWISE_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CRATEWISE_NODE})
