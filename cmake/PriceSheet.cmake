# Shared build settings for every target of the project.

set(PRICESHEET_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wno-unused-parameter)

if(PRICESHEET_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# pricesheet_library(NAME [SHARED|MODULE] [OUTPUT NAME] SOURCES ... [LINK ...])
# A library of one folder. The repository root is the include root, so headers are included by
# their path ("platform/com/Variant.h").
function(pricesheet_library name)
  cmake_parse_arguments(ARG "SHARED;MODULE" "OUTPUT" "SOURCES;LINK;PRIVATE_LINK" ${ARGN})
  if(ARG_MODULE)
    add_library(${name} MODULE ${ARG_SOURCES})
  else()
    add_library(${name} SHARED ${ARG_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
  target_compile_options(${name} PRIVATE ${PRICESHEET_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_LINK} PRIVATE ${ARG_PRIVATE_LINK})
  if(ARG_OUTPUT)
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT} PREFIX "")
  endif()
endfunction()

# pricesheet_test(NAME SOURCES ... LINK ...)
# One test executable per library folder, its cases discovered by CTest.
function(pricesheet_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${PRICESHEET_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
      PRICESHEET_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      PRICESHEET_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(ARG_DEPENDS)
    add_dependencies(${name} ${ARG_DEPENDS})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "PRICESHEET_TEST=1")
endfunction()
