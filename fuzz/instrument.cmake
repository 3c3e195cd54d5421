# A fuzz build compiles every library with coverage for the fuzzer and the
# sanitizers; included before src/, so that its folders' libraries get them.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "VOCA_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()

# The bounds asserts in the cell buffer and the byte readers are on here,
# whatever the build type: hostile bytes are what the targets feed them.
foreach(config RELEASE RELWITHDEBINFO MINSIZEREL)
  string(REPLACE "-DNDEBUG" "" CMAKE_CXX_FLAGS_${config} "${CMAKE_CXX_FLAGS_${config}}")
endforeach()

add_compile_options(-fsanitize=fuzzer-no-link -fsanitize=address,undefined
  -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)
