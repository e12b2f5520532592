# Build settings shared by every target, and the helper that makes one library per folder.

# Every warning is an error. GCC 12 reports overlaps inside libstdc++'s own string copies once
# they are inlined into optimised code ("S" + std::to_string(i) is enough; false reports the
# GCC 13 releases no longer make): that one check is off for GCC 12 and older alone.
set(ORRAVEL_WARNINGS -Wall -Wextra -Werror)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND ORRAVEL_WARNINGS -Wno-restrict)
endif()
# Every routine that returns a status is [[nodiscard]]. Tests, fuzz targets and benchmarks drive
# routines for what they do and check by name the statuses they test: there an unread status is
# the test's own choice, not a fault of the program's.
set(ORRAVEL_TEST_WARNINGS -Wno-unused-result)

if(ORRAVEL_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_definitions(ORRAVEL_ASSERTS)
  add_link_options(-fsanitize=address,undefined)
elseif(ORRAVEL_SANITIZE)
  set(ORRAVEL_SAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(${ORRAVEL_SAN_FLAGS})
  add_compile_definitions(ORRAVEL_ASSERTS)
  add_link_options(-fsanitize=address,undefined)
endif()

# orravel_library(NAME DEPS dep... [EXCLUDE file...]): a static library of every .cpp in the
# current folder (and its subfolders) but the excluded ones, named orravel_NAME, with the
# project root on its include path.
function(orravel_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(x ${ARG_EXCLUDE})
    list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${x})
  endforeach()
  if(NOT srcs)
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(orravel_${name} STATIC ${srcs})
  target_include_directories(orravel_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(orravel_${name} PRIVATE ${ORRAVEL_WARNINGS})
  target_link_libraries(orravel_${name} PUBLIC ${ARG_DEPS})
endfunction()
