# How folders become libraries, programs and test programs.

option(ZQ_FUZZ "Build the programs of tests/fuzz" OFF)
option(ZQ_SAMPLE_GAME "Write the sample game beside the programs" ON)

enable_testing()
include(GoogleTest)
include_directories(src devkit)

function(zq_sources result folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    set(${result} ${sources} PARENT_SCOPE)
endfunction()

# A static library of `SOURCES` that passes on what it `LINKS`.
function(zq_library name precompiled)
    cmake_parse_arguments(arg "" "" "SOURCES;LINKS" ${ARGN})
    if(arg_SOURCES)
        add_library(${name} STATIC EXCLUDE_FROM_ALL ${arg_SOURCES})
        target_compile_options(${name} PRIVATE ${precompiled})
        target_link_libraries(${name} PUBLIC ${arg_LINKS})
    else()
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE ${arg_LINKS})
    endif()
endfunction()

# Builds the .glsl files below a folder into every program that links `library`. They register themselves, and since
# nothing refers to them they are linked as an object: from an archive they would be dropped.
function(zq_embed_shaders library folder)
    file(GLOB_RECURSE shaders CONFIGURE_DEPENDS ${folder}/*.glsl)
    if(NOT shaders)
        return()
    endif()
    set(script ${CMAKE_SOURCE_DIR}/cmake/EmbedShaders.cmake)
    set(output ${CMAKE_BINARY_DIR}/${library}_shaders.cpp)
    add_custom_command(OUTPUT ${output}
                       COMMAND ${CMAKE_COMMAND} "-DFILES=${shaders}" -DROOT=${CMAKE_SOURCE_DIR}/src -DOUTPUT=${output}
                               -P ${script}
                       DEPENDS ${shaders} ${script} COMMENT "Embedding the shaders of ${folder}" VERBATIM)
    add_library(${library}_shaders OBJECT EXCLUDE_FROM_ALL ${output})
    target_compile_options(${library}_shaders PRIVATE ${ZQ_PRECOMPILED})
    target_link_libraries(${library} INTERFACE ${library}_shaders $<TARGET_OBJECTS:${library}_shaders>)
endfunction()

# Likewise the files below each `Resources` folder of a layer, as built-in resources (`Platform/BuiltIn.h`).
function(zq_embed_resources library folder)
    file(GLOB_RECURSE resources CONFIGURE_DEPENDS ${folder}/*/Resources/*)
    if(NOT resources)
        return()
    endif()
    set(script ${CMAKE_SOURCE_DIR}/cmake/EmbedResources.cmake)
    set(output ${CMAKE_BINARY_DIR}/${library}_resources.cpp)
    add_custom_command(OUTPUT ${output}
                       COMMAND ${CMAKE_COMMAND} "-DFILES=${resources}" -DOUTPUT=${output} -P ${script}
                       DEPENDS ${resources} ${script} COMMENT "Embedding the resources of ${folder}" VERBATIM)
    add_library(${library}_resources OBJECT EXCLUDE_FROM_ALL ${output})
    target_link_libraries(${library} INTERFACE ${library}_resources $<TARGET_OBJECTS:${library}_resources>)
endfunction()

# src/Game becomes the library zq_game, built `ON` lower layers, and tests/Game becomes the program game_tests.
function(zq_layer folder)
    cmake_parse_arguments(arg "" "" "ON;USES" ${ARGN})
    cmake_path(GET folder FILENAME layer)
    string(TOLOWER ${layer} name)
    list(TRANSFORM arg_ON PREPEND zq_ OUTPUT_VARIABLE below)
    zq_sources(sources ${folder})
    zq_library(zq_${name} "${ZQ_PRECOMPILED}" SOURCES ${sources} LINKS ${below} ${arg_USES})
    zq_embed_shaders(zq_${name} ${folder})
    zq_embed_resources(zq_${name} ${folder})
    zq_tests(${layer} ON ${arg_ON})
endfunction()

# tests/Support/Game holds the fixtures that the tests of Game share with those of the layers above it.
function(zq_tests layer)
    cmake_parse_arguments(arg "" "" "ON" ${ARGN})
    string(TOLOWER ${layer} name)
    list(TRANSFORM arg_ON REPLACE "(.+)" "zq_\\1_fixtures" OUTPUT_VARIABLE links)
    if(TARGET zq_${name})
        list(APPEND links zq_${name})
    endif()
    zq_sources(fixtures tests/Support/${layer})
    zq_library(zq_${name}_fixtures "${ZQ_PRECOMPILED_FOR_TESTS}" SOURCES ${fixtures} LINKS ${links} zq_fixtures)

    zq_sources(tests tests/${layer})
    if(tests AND NOT ZQ_FUZZ)
        add_executable(${name}_tests ${tests})
        target_compile_options(${name}_tests PRIVATE ${ZQ_PRECOMPILED_FOR_TESTS})
        target_link_libraries(${name}_tests PRIVATE zq_${name}_fixtures zq_test_main)
        # The wiring test reads the client's sources for who runs each command and asks each question; only its
        # unit carries the checkout's path, so that the others keep their cache entries across checkouts.
        if(name STREQUAL "e2e")
            set_source_files_properties(tests/e2e/Shell/WiringTests.cpp TARGET_DIRECTORY ${name}_tests
                                        PROPERTIES COMPILE_DEFINITIONS ZQ_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
        endif()
        # Likewise the test that every record which names its message is linked to the message's entry.
        if(name STREQUAL "net")
            set_source_files_properties(tests/Net/Connection/RecordLinkTests.cpp TARGET_DIRECTORY ${name}_tests
                                        PROPERTIES COMPILE_DEFINITIONS ZQ_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
        endif()
        # An end-to-end test runs a whole client and a server: a parallel run counts it as two cores, so that a
        # full machine does not starve its frames. One such test keeps about two cores busy, sanitized or not:
        # its client draws all the time, on the main thread and the software renderer's two threads, and the
        # sanitizers slow our code, not the renderer's. The software renderer would start a thread per core in
        # every process that draws; two each keep a parallel run from drowning the machine, and give the same
        # pixels.
        set(cores 1)
        if(name STREQUAL "e2e")
            set(cores 2)
        endif()
        gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 NO_PRETTY_VALUES
                             PROPERTIES LABELS ${name} TIMEOUT 600 PROCESSORS ${cores}
                                        ENVIRONMENT LP_NUM_THREADS=2)
    endif()
endfunction()

function(zq_program name main)
    if(EXISTS ${CMAKE_SOURCE_DIR}/${main})
        add_executable(${name} ${main})
        target_compile_options(${name} PRIVATE ${ZQ_PRECOMPILED})
        target_link_libraries(${name} PRIVATE ${ARGN})
    endif()
endfunction()

# Runs zqcontent whenever it or the game's source files change. A sanitized build writes no game of its own: its
# programs find the release build's beside them, as the release programs do, so that tests read the same tables.
function(zq_sample_game)
    if(NOT ZQ_SAMPLE_GAME AND ZQ_FLAGS MATCHES "-fsanitize")
        set(release ${CMAKE_SOURCE_DIR}/build/release/bin)
        file(MAKE_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
        foreach(entry ZqData Assets ServerData integrity.json)
            file(CREATE_LINK ${release}/${entry} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${entry} SYMBOLIC)
        endforeach()
        return()
    endif()
    if(NOT ZQ_SAMPLE_GAME OR NOT TARGET zqcontent)
        return()
    endif()
    set(source ${CMAKE_SOURCE_DIR}/devkit/content/game)
    file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${source}/*)
    add_custom_command(OUTPUT sample_game.stamp
                       COMMAND zqcontent generate ${CMAKE_RUNTIME_OUTPUT_DIRECTORY} --source ${source}
                       COMMAND ${CMAKE_COMMAND} -E touch sample_game.stamp
                       DEPENDS zqcontent ${inputs} COMMENT "Writing the sample game")
    add_custom_target(sample_game ALL DEPENDS sample_game.stamp)
endfunction()

# tests/fuzz/Name.cpp becomes fuzz_Name. Its first line, "// Fuzzes: net", names the layer that it links. The other
# builds compile it without linking, so that it cannot rot.
function(zq_fuzzers)
    zq_sources(sources tests/fuzz)
    foreach(source ${sources})
        cmake_path(GET source STEM name)
        file(STRINGS ${source} layer LIMIT_COUNT 1 REGEX "^// Fuzzes: ")
        string(REGEX REPLACE "^// Fuzzes: " "" layer "${layer}")
        if(ZQ_FUZZ)
            add_executable(fuzz_${name} ${source})
            target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
        else()
            add_library(fuzz_${name} OBJECT ${source})
        endif()
        target_compile_options(fuzz_${name} PRIVATE ${ZQ_PRECOMPILED})
        target_link_libraries(fuzz_${name} PRIVATE zq_${layer}_fixtures)
    endforeach()
endfunction()

# zqbench replaces operator new to count allocations, which the sanitizers do not allow.
function(zq_benchmarks)
    if(ZQ_FLAGS MATCHES "-fsanitize")
        return()
    endif()
    zq_sources(sources bench)
    add_executable(zqbench bench/main.cpp ${sources})
    target_compile_options(zqbench PRIVATE ${ZQ_PRECOMPILED})
    target_link_libraries(zqbench PRIVATE zq_e2e_fixtures)
endfunction()

file(GLOB common_fixtures CONFIGURE_DEPENDS tests/Support/*.cpp)
zq_library(zq_fixtures "${ZQ_PRECOMPILED_FOR_TESTS}" SOURCES ${common_fixtures} LINKS zq_platform GTest::gmock)
target_include_directories(zq_fixtures PUBLIC tests)

add_library(zq_test_main OBJECT tests/main.cpp)
target_compile_options(zq_test_main PRIVATE ${ZQ_PRECOMPILED_FOR_TESTS})
