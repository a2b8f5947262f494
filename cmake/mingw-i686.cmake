# Toolchain for the 32-bit Windows executable: Debian's MinGW-w64 i686 compilers (POSIX threads).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Wide (W) Win32 calls throughout; the APIs of Windows 7 and later (GetLocaleInfoEx and the
# like). MinGW's own C99 stdio in every file, as libstdc++ asks for it wherever one of its
# headers comes first, rather than the system run-time's printf in some files and MinGW's in
# others.
set(CMAKE_CXX_FLAGS_INIT "-DUNICODE -D_UNICODE -D_WIN32_WINNT=0x0601 -DWINVER=0x0601 -D__USE_MINGW_ANSI_STDIO=1")
set(CMAKE_C_FLAGS_INIT "${CMAKE_CXX_FLAGS_INIT}")
# The C and C++ run-times and winpthread linked in, so that only system DLLs are imported. Of
# winpthread the program keeps only the mutex: the rest of what the C++ run-time asks of it is the
# program's own, over Win32 (framework/win32/Win32ThreadRuntime.cpp).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Release for size (-Os): a program that waits for clicks gains nothing from faster code, and
# the executable is about 40 KB smaller than at -O2. (Not -O3 in any case: GCC 12 warns falsely
# (-Wrestrict) inside std::string concatenation there, GCC bug 105329, and warnings are
# errors.) Release executables ship without symbols.
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG" CACHE STRING "Flags for Release builds")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
set(CMAKE_EXE_LINKER_FLAGS_MINSIZEREL_INIT "-s")

# Tests run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
