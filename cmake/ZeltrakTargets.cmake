# Build rules every target of the tree shares.
#
# Sources include headers by their path from the source root ("osc/DatagramWalker.h"), but the
# source root itself is on no include path. Each target publishes its own headers instead,
# through an include root of its own in the build tree that holds one forwarding header per
# published header. A target sees the headers of the targets it links and no others, so a layer
# that includes a header of a layer it does not link fails to compile.

# Warnings for the code of this tree; -Werror only with ZELTRAK_WERROR on.
add_library(zeltrak_warnings INTERFACE)
target_compile_options(zeltrak_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
  $<$<BOOL:${ZELTRAK_WERROR}>:-Werror>)
# g++ 12 at -O3 reports overlaps that are none inside std::string's inlined copies (for example
# in "a" + std::string(...)); GCC fixed it in 13 (bug 105329). Shown, but no error there.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(zeltrak_warnings INTERFACE -Wno-error=restrict)
endif()

# AddressSanitizer and UndefinedBehaviorSanitizer when ZELTRAK_SANITIZE is on, else nothing.
add_library(zeltrak_sanitizers INTERFACE)
if(ZELTRAK_SANITIZE)
  set(zeltrak_sanitizer_flags -fsanitize=address,undefined,float-cast-overflow
      -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(zeltrak_sanitizers INTERFACE ${zeltrak_sanitizer_flags})
  target_link_options(zeltrak_sanitizers INTERFACE ${zeltrak_sanitizer_flags})
endif()
# ThreadSanitizer when ZELTRAK_TSAN is on; it cannot share a build with AddressSanitizer.
if(ZELTRAK_TSAN)
  if(ZELTRAK_SANITIZE)
    message(FATAL_ERROR "ZELTRAK_TSAN and ZELTRAK_SANITIZE exclude each other")
  endif()
  set(zeltrak_tsan_flags -fsanitize=thread -fno-omit-frame-pointer)
  target_compile_options(zeltrak_sanitizers INTERFACE ${zeltrak_tsan_flags})
  target_link_options(zeltrak_sanitizers INTERFACE ${zeltrak_tsan_flags})
endif()

# zeltrak_target(<target> [HEADERS <header>...])
#
# Gives <target> the warnings and sanitizers, and publishes the headers given (paths from the
# current folder), or else every *.h of the current folder, under their path from the source
# root. A library publishes them to whoever links it; a program only to itself. Call it once
# per target, in the folder that defines the target.
function(zeltrak_target target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "HEADERS")
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(scope PRIVATE)
  elseif(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  else()
    set(scope PUBLIC)
  endif()
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${target} PRIVATE zeltrak_warnings zeltrak_sanitizers)
  endif()
  target_compile_features(${target} ${scope} cxx_std_20)

  if(arg_HEADERS)
    list(TRANSFORM arg_HEADERS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE headers)
  else()
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  endif()
  if(NOT headers)
    return()
  endif()

  set(root ${PROJECT_BINARY_DIR}/include/${target})
  set(wanted)
  foreach(header IN LISTS headers)
    cmake_path(NORMAL_PATH header)
    cmake_path(RELATIVE_PATH header BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE name)
    # Written only when it changes, so a reconfigure rebuilds nothing.
    file(CONFIGURE OUTPUT ${root}/${name} CONTENT "#include \"${header}\"\n")
    list(APPEND wanted ${root}/${name})
  endforeach()
  # A header that moved to another target or went away must not stay reachable from here.
  file(GLOB_RECURSE present ${root}/*)
  list(REMOVE_ITEM present ${wanted})
  if(present)
    file(REMOVE ${present})
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()
