# Cross-compiles the Windows program (x86-64) on Debian with MinGW-w64's POSIX-thread compilers
# (Qt 6 needs std::thread). The libraries come from a prefix built for MinGW: ORVELIN_WINDOWS_PREFIX
# (cache or environment), by default the one scripts/windows/deps.sh unpacks or builds.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_triple}-windres)

if(NOT ORVELIN_WINDOWS_PREFIX)
  if(DEFINED ENV{ORVELIN_WINDOWS_PREFIX})
    set(ORVELIN_WINDOWS_PREFIX "$ENV{ORVELIN_WINDOWS_PREFIX}")
  else()
    set(ORVELIN_WINDOWS_PREFIX "$ENV{HOME}/.cache/orvelin/prefix")
  endif()
endif()
set(ORVELIN_WINDOWS_PREFIX "${ORVELIN_WINDOWS_PREFIX}" CACHE PATH "MinGW prefix with Qt and the libraries")
# The compiler tests run in a fresh project that sees only the variables listed here.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ORVELIN_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${_triple} "${ORVELIN_WINDOWS_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${ORVELIN_WINDOWS_PREFIX}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Qt's build tools (moc, uic, rcc) are the host's own Qt of the same version.
set(QT_HOST_PATH /usr CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")

# pkg-config sees only the prefix's .pc files. ICU's name their prefix by itself, so it is given.
set(ENV{PKG_CONFIG_LIBDIR} "${ORVELIN_WINDOWS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_ARGN "--define-variable=prefix=${ORVELIN_WINDOWS_PREFIX}")

# Test programs cannot run on the build machine: their tests are listed when ctest runs them
# (under Wine), not after each link.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
