# The hardening flags that distributions build their programs with, for every target of the
# build, and on Windows the header flags a security review reads there. Each flag is tried on
# the compiler and linker at hand and used only where they take it.
#
# They go in front of CMAKE_CXX_FLAGS and CMAKE_EXE_LINKER_FLAGS, so that a packager's own flags,
# which follow, have the last word (-fno-stack-protector, say); STOPWATCH_HARDENING=OFF leaves
# them out altogether.
include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)

option(STOPWATCH_HARDENING "Build with stack protection, checked C library calls and the like" ON)
if(NOT STOPWATCH_HARDENING)
  return()
endif()

set(hardening_compile_flags)
set(hardening_link_flags)

# Adds each flag the compiler (COMPILE) or the linker (LINK) accepts, as an error and not a
# warning where it does not, to the list named by `list`.
function(hardening_add_flags kind list)
  foreach(flag ${ARGN})
    string(MAKE_C_IDENTIFIER "STOPWATCH_HAS${flag}" result)
    set(CMAKE_REQUIRED_QUIET ON)
    if(kind STREQUAL "COMPILE")
      check_cxx_compiler_flag("${flag} -Werror" ${result})
    else()
      check_linker_flag(CXX "${flag}" ${result})
    endif()
    if(${result})
      list(APPEND ${list} ${flag})
    endif()
  endforeach()
  set(${list} ${${list}} PARENT_SCOPE)
endfunction()

# Stack cookies in every function with an array or an address taken. (MinGW links its run-time
# support statically, like the rest of the C run-time.)
hardening_add_flags(COMPILE hardening_compile_flags -fstack-protector-strong)
if(STOPWATCH_SYSTEM STREQUAL "linux")
  # A stack that grows into another mapping is caught, and indirect jumps land only on marked
  # places where the processor checks them.
  hardening_add_flags(COMPILE hardening_compile_flags -fstack-clash-protection -fcf-protection)
  # Relocations read-only once resolved, and all resolved at start.
  hardening_add_flags(LINK hardening_link_flags -Wl,-z,relro -Wl,-z,now)
elseif(STOPWATCH_SYSTEM STREQUAL "windows")
  # Terminal-server aware: Windows need not fake a per-user Windows folder for the program. No
  # structured exception handlers: the program registers none, and the C++ exceptions of this
  # toolchain unwind through DWARF tables, not SEH frames, so the loader may refuse any. And the
  # Windows version the code needs (7, 6.1), in place of the linker's 4.0.
  hardening_add_flags(LINK hardening_link_flags -Wl,--tsaware -Wl,--no-seh
    -Wl,--major-os-version,6 -Wl,--minor-os-version,1
    -Wl,--major-subsystem-version,6 -Wl,--minor-subsystem-version,1)
endif()

# The C library's checked string and print functions, which need the optimiser to know object
# sizes: only in optimised builds, and not where the packager already chose a level (a second
# definition would be a warning). Level 3 where the compiler gives sizes known only at run time.
if(NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE" AND STOPWATCH_SYSTEM STREQUAL "linux")
  check_cxx_source_compiles([[
    #if !defined(__has_builtin) || !__has_builtin(__builtin_dynamic_object_size)
    #error no dynamic object sizes
    #endif
    int main() { return 0; }]] STOPWATCH_HAS_DYNAMIC_OBJECT_SIZE)
  if(STOPWATCH_HAS_DYNAMIC_OBJECT_SIZE)
    set(fortify_level 3)
  else()
    set(fortify_level 2)
  endif()
  add_compile_definitions(
    $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=${fortify_level}>)
endif()

list(JOIN hardening_compile_flags " " hardening_compile_flags)
list(JOIN hardening_link_flags " " hardening_link_flags)
string(STRIP "${hardening_compile_flags} ${CMAKE_CXX_FLAGS}" CMAKE_CXX_FLAGS)
string(STRIP "${hardening_link_flags} ${CMAKE_EXE_LINKER_FLAGS}" CMAKE_EXE_LINKER_FLAGS)
