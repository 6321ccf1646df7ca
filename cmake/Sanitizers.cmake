# Sanitizer and fuzzing configurations. Each lives in its own build directory
# (see CMakePresets.json) and applies to every target, the JUCE modules included,
# so that the instrumentation sees the framework's side of every call.

set(HPF_SANITIZERS "" CACHE STRING "Sanitizers for every target, e.g. address;undefined or thread")
option(HPF_BUILD_FUZZERS "Build the libFuzzer targets (clang only)" OFF)

if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # JUCE 7's juce_AudioPluginInstance.h has an unused template constructor
    # that newer clang rejects unless templates are parsed at instantiation.
    # The two warnings come from JUCE's own headers.
    add_compile_options(-fdelayed-template-parsing
                        -Wno-deprecated-literal-operator
                        -Wno-nontrivial-memcall)
endif()

if(HPF_SANITIZERS)
    list(JOIN HPF_SANITIZERS "," sanitizer_list)
    # Every report stops the program, so a report can never pass as green.
    add_compile_options(-fsanitize=${sanitizer_list} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${sanitizer_list})

    if("undefined" IN_LIST HPF_SANITIZERS)
        # The compiler cache would hash this option's absolute path, so that no
        # other checkout could reuse the build; tools/scripts/common.sh leaves the
        # option out of the hash, and the list's contents go into it here instead.
        set(hpf_ignorelist "${CMAKE_CURRENT_LIST_DIR}/ubsan-ignorelist.txt")
        file(MD5 "${hpf_ignorelist}" hpf_ignorelist_md5)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${hpf_ignorelist}")
        add_compile_options(-fsanitize-ignorelist=${hpf_ignorelist} -DHPF_UBSAN_IGNORELIST_MD5=${hpf_ignorelist_md5})
    endif()
endif()

if(HPF_BUILD_FUZZERS)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "HPF_BUILD_FUZZERS needs clang (libFuzzer)")
    endif()
    # Coverage for everything, so the fuzz targets link against this very build.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# The plug-in wrapper links with --no-undefined, but an instrumented shared
# object leaves the sanitizer runtime's symbols to the host program.
function(hpf_allow_sanitizer_runtime_symbols target)
    if(HPF_SANITIZERS OR HPF_BUILD_FUZZERS)
        target_link_options(${target} PRIVATE -Wl,-z,undefs)
    endif()
endfunction()
