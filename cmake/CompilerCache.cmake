# Compiles through ccache when it is installed. The settings let a clone in another folder reuse
# what this machine compiled before: paths under the project's root are hashed relative to it,
# the build folder is not hashed, and the one framework file that stamps its compile time does not
# defeat the cache. An empty or missing cache only costs time; VRELL_CCACHE=OFF turns it off.
#
# Include before any target is created, with VRELL_SOURCE_ROOT set to the project's root folder.
option(VRELL_CCACHE "Compile through ccache when it is installed" ON)
find_program(VRELL_CCACHE_PROGRAM ccache)
if(VRELL_CCACHE AND VRELL_CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(vrell_ccache_launcher
        env
        "CCACHE_BASEDIR=${VRELL_SOURCE_ROOT}"
        CCACHE_NOHASHDIR=1
        CCACHE_SLOPPINESS=time_macros
        CCACHE_MAXSIZE=12G
        CCACHE_COMPRESS=1
        "${VRELL_CCACHE_PROGRAM}")
    set(CMAKE_C_COMPILER_LAUNCHER ${vrell_ccache_launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${vrell_ccache_launcher})
    message(STATUS "Compiling through ${VRELL_CCACHE_PROGRAM}")
endif()
