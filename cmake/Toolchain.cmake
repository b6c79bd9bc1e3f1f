# Compiler flags, the compiler cache and the precompiled headers.

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR CMAKE_CXX_COMPILER_VERSION VERSION_LESS 19)
    message(FATAL_ERROR "Use clang 19 or newer (./dev does). g++ 12 compiles a lambda in a co_await into a double free.")
endif()

set(ZQ_FLAGS "-O2 -g1" CACHE STRING "Optimisation and sanitizer flags, for compiling and linking")
set(ZQ_CACHE_DIR "$ENV{HOME}/.cache/zq-build" CACHE PATH "Where checkouts share their precompiled headers")

set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

separate_arguments(build_flags UNIX_COMMAND "${ZQ_FLAGS}")
# Formulas must give the same bits on every processor, hence no fused multiply-add and a signed char.
set(ZQ_LANGUAGE_FLAGS -std=c++20 -fsigned-char -ffp-contract=off -D_GLIBCXX_ASSERTIONS -DGLM_ENABLE_EXPERIMENTAL
                      -DGLM_FORCE_CTOR_INIT -DFMT_SHARED ${build_flags})
add_compile_options(${ZQ_LANGUAGE_FLAGS} -ffile-prefix-map=${CMAKE_SOURCE_DIR}=. -fdebug-compilation-dir=.
                    -Wall -Wextra -Wimplicit-fallthrough -Wnon-virtual-dtor -Wno-missing-field-initializers -Werror)
add_link_options(${build_flags} -fuse-ld=mold -Wl,--as-needed)

# With paths made relative to the checkout, every checkout hits the same cache entries. Headers are checked by
# their times as well as their contents, so that a header changed while a file compiles never leaves an entry built
# from its old text under its new hash.
find_program(ZQ_CCACHE ccache)
if(ZQ_CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1
        CCACHE_INODECACHE=1 CCACHE_SLOPPINESS=pch_defines,time_macros ${ZQ_CCACHE})
endif()

# Precompiles a list of system headers and sets `result` to the flags that use it. CMake's own precompiled header
# differs between checkouts and so defeats the cache; this one lies at a path that depends only on what goes into it.
function(zq_precompile result extra_flags)
    list(APPEND ZQ_LANGUAGE_FLAGS ${extra_flags})
    set(text "")
    foreach(header ${ARGN})
        string(APPEND text "#include <${header}>\n")
    endforeach()
    string(SHA1 key "${text} ${ZQ_LANGUAGE_FLAGS} ${CMAKE_CXX_COMPILER} ${CMAKE_CXX_COMPILER_VERSION}")
    set(stem ${ZQ_CACHE_DIR}/${key})

    file(LOCK ${stem}.lock GUARD FUNCTION)
    # A missing header fails this trial, and so does one that is older than a system update.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${ZQ_LANGUAGE_FLAGS} -include-pch ${stem}.pch -fsyntax-only -x c++
                            /dev/null RESULT_VARIABLE unusable OUTPUT_QUIET ERROR_QUIET)
    if(unusable)
        file(WRITE ${stem}.h "${text}")
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${ZQ_LANGUAGE_FLAGS} -Xclang -fno-pch-timestamp
                                -fpch-instantiate-templates -x c++-header ${stem}.h -o ${stem}.pch
                        WORKING_DIRECTORY ${ZQ_CACHE_DIR} COMMAND_ERROR_IS_FATAL ANY)
    endif()
    set(${result} ${extra_flags} "SHELL:-include-pch \"${stem}.pch\"" PARENT_SCOPE)
endfunction()

set(common_headers
    algorithm array atomic bit bitset charconv chrono cmath concepts condition_variable coroutine cstring deque
    filesystem functional future limits list map memory mutex numbers numeric optional queue ranges set span stdexcept
    string string_view thread tuple unordered_map unordered_set utility variant vector
    fmt/format.h glm/glm.hpp glm/gtc/matrix_transform.hpp glm/gtc/quaternion.hpp)
zq_precompile(ZQ_PRECOMPILED "" ${common_headers})
# Optimising a test takes far longer than it saves.
zq_precompile(ZQ_PRECOMPILED_FOR_TESTS "-O0;-DGTEST_HAS_PTHREAD=1" ${common_headers} gmock/gmock.h gtest/gtest.h)
