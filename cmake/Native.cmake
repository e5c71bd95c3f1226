# The native x86-64 build: benchmarks (Google Benchmark), libFuzzer targets and the portable
# readers' tests under AddressSanitizer and UndefinedBehaviorSanitizer. The portable sources
# link with the POSIX platform layer, built natively too.
enable_testing()
include(${CMAKE_SOURCE_DIR}/cmake/PortableSources.cmake)

file(GLOB VESTREL_NATIVE_PLATFORM CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/posix/*.cpp)
list(TRANSFORM VESTREL_PORTABLE_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/)

set(VESTREL_SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)

# The POSIX platform layer's HMAC-SHA256 comes from libcrypto.
find_package(OpenSSL REQUIRED COMPONENTS Crypto)

# Optimised, for the benchmarks.
add_library(vestrel_portable STATIC ${VESTREL_PORTABLE_SOURCES} ${VESTREL_NATIVE_PLATFORM})
target_include_directories(vestrel_portable PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vestrel_portable PUBLIC dl pthread OpenSSL::Crypto)
# The POSIX image writer's TIFF encoder.
target_link_libraries(vestrel_portable PUBLIC tiff)

# Instrumented, for the fuzzers and the sanitizer tests.
add_library(vestrel_portable_san STATIC ${VESTREL_PORTABLE_SOURCES} ${VESTREL_NATIVE_PLATFORM})
target_include_directories(vestrel_portable_san PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_compile_options(vestrel_portable_san PUBLIC ${VESTREL_SANITIZE} -g)
target_link_options(vestrel_portable_san PUBLIC ${VESTREL_SANITIZE})
target_link_libraries(vestrel_portable_san PUBLIC dl pthread OpenSSL::Crypto)
target_link_libraries(vestrel_portable_san PUBLIC tiff)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  target_compile_options(vestrel_portable_san PUBLIC -fsanitize=fuzzer-no-link)
endif()

add_subdirectory(bench)
add_subdirectory(fuzz)
add_subdirectory(tests)
