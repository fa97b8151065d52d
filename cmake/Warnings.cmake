add_library(kp_warnings INTERFACE)
target_compile_options(kp_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                             -Wold-style-cast -Wcast-align -Woverloaded-virtual)
if(KALIPSON_WERROR)
  target_compile_options(kp_warnings INTERFACE -Werror)
endif()
# g++ 12 at -O3 reports overlapping copies inside std::string's own appends
# (a false alarm of its -Wrestrict), which would stop every optimised build.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(kp_warnings INTERFACE -Wno-restrict)
endif()
if(KALIPSON_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
# g++ calls the sized operator delete by default; clang only when asked, and
# the heap account counts the sizes it is given.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options(-fsized-deallocation)
endif()
