add_library(kp_warnings INTERFACE)
target_compile_options(kp_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                             -Wold-style-cast -Wcast-align -Woverloaded-virtual)
if(KALIPSON_WERROR)
  target_compile_options(kp_warnings INTERFACE -Werror)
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
