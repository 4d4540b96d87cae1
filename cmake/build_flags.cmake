# The build flags: the programs' own warnings and hardening, added to what
# the environment gives (CXXFLAGS and LDFLAGS, or dpkg-buildflags through
# debhelper), never in its place. CMAKE_CXX_FLAGS and
# CMAKE_EXE_LINKER_FLAGS belong to the environment; this file sets neither.
option(QOR_WERROR "Treat warnings as errors (the developer presets and CI)" OFF)
option(QOR_HARDENING
       "PIE, stack protector, FORTIFY, RELRO and immediate binding wherever the environment's flags choose none"
       ON)

# A plain `cmake -S . -B x` gives an optimised build with debug information,
# not CMake's unoptimised empty build type: FORTIFY needs optimisation, and
# whoever builds by hand should get the programs the package holds.
get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
if(NOT multi_config AND NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type (Debug, Release, RelWithDebInfo, MinSizeRel)"
      FORCE)
endif()

# Large files and 64-bit time on 32-bit systems, in every build: without
# them i386 and armhf programs call the 32-bit open, stat and ftruncate,
# and lstat fails with EOVERFLOW on file systems with large inode numbers.
# _TIME_BITS=64 is added only where the C library has it (glibc 2.34 on);
# on 64-bit systems both change nothing. Windows has its own 64-bit calls.
if(NOT WIN32)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_DEFINITIONS -D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64)
  check_cxx_source_compiles("#include <sys/types.h>
#include <time.h>
static_assert(sizeof(off_t) == 8 && sizeof(time_t) == 8);
int main() { return 0; }" QOR_HAVE_TIME_BITS_64)
  unset(CMAKE_REQUIRED_DEFINITIONS)
  add_compile_definitions(_FILE_OFFSET_BITS=64)
  if(QOR_HAVE_TIME_BITS_64)
    add_compile_definitions(_TIME_BITS=64)
  endif()
endif()

add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
if(QOR_WERROR)
  add_compile_options(-Werror)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # g++ 12 at -O3 reports overlapping copies inside std::string's own inline
  # code (short literals assigned or appended); the warning has no bearing on
  # our code and would fail the release build.
  add_compile_options(-Wno-restrict)
endif()
if(QOR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

# Each hardening flag is added only where the environment's flags say
# nothing of that feature, so a distribution's choice (FORTIFY level 3, say)
# stands. qor_program adds -pie to the programs' link (program_link.cmake).
set(QOR_ADD_PIE OFF)
if(QOR_HARDENING AND WIN32)
  # PE's own hardening: a relocatable image at a random high address and a
  # stack that does not execute. PE has no RELRO nor lazy binding to turn off.
  # mingw-w64's stack protector and FORTIFY live in libssp, which the
  # compiler driver links (statically) when the flag is on the link too.
  add_compile_options(-fstack-protector-strong $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  add_link_options(-fstack-protector-strong LINKER:--dynamicbase LINKER:--nxcompat
                   LINKER:--high-entropy-va)
elseif(QOR_HARDENING)
  if(NOT CMAKE_CXX_FLAGS MATCHES "-f(no-)?(pie|PIE|pic|PIC)( |$)")
    add_compile_options(-fPIE)
  endif()
  if(NOT CMAKE_EXE_LINKER_FLAGS MATCHES "(^| )-(no-)?pie( |$)")
    set(QOR_ADD_PIE ON)
  endif()
  if(NOT CMAKE_CXX_FLAGS MATCHES "-f(no-)?stack-protector")
    add_compile_options(-fstack-protector-strong)
  endif()
  # FORTIFY works only in optimised code, and AddressSanitizer checks the
  # same calls itself.
  if(NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE" AND NOT QOR_SANITIZE)
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  endif()
  if(NOT CMAKE_EXE_LINKER_FLAGS MATCHES "-z,?(no)?relro")
    add_link_options(LINKER:-z,relro)
  endif()
  if(NOT CMAKE_EXE_LINKER_FLAGS MATCHES "-z,?(now|lazy)")
    add_link_options(LINKER:-z,now)
  endif()
endif()
