# How the programs are compiled and linked for size and speed.
#
# The engine and the game are static libraries linked whole into each program
# (every component registers itself from a static initialiser, so no object may
# be left out), each function and datum in its own section so that the linker
# drops what no program reaches. Symbols are hidden: nothing is exported from
# a program. Release code is compiled for the smallest size (-Oz: about 8 KB less than -Os;
# WARDLARK_COLD_OPT chooses another); the files the frame spends
# its time in (measured with perf on the automatic player and with the frame
# benchmarks) stay at -O2, see wardlark_hot_sources below. Stripping is left to
# installing and packaging (`cmake --install --strip`, the Debian package), so
# the builds developers run keep their symbols.

set(WARDLARK_COLD_OPT "-Oz" CACHE STRING "How release code outside the hot files is optimised")
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set(CMAKE_CXX_FLAGS_RELEASE "${WARDLARK_COLD_OPT} -DNDEBUG")
  # libFuzzer's coverage tables live in sections nothing references; the fuzz
  # build keeps every section.
  if(NOT WARDLARK_FUZZ)
    add_compile_options(-ffunction-sections -fdata-sections)
    add_link_options(LINKER:--gc-sections)
    # Release programs store their relative relocations packed (DT_RELR): a
    # position-independent program otherwise carries 24 bytes for each of its
    # thousands of pointers in vtables and tables (about 90 KB).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT WARDLARK_SANITIZE)
      include(CheckLinkerFlag)
      check_linker_flag(CXX "LINKER:-z,pack-relative-relocs" WARDLARK_HAS_RELR)
      if(WARDLARK_HAS_RELR)
        add_link_options("$<$<CONFIG:Release>:LINKER:-z,pack-relative-relocs>")
      endif()
    endif()
  endif()
endif()

# Release builds by g++ optimise the shipped programs across files at link
# time (about 12 % smaller). The engine, game and front-end libraries hold
# both the link-time form and plain code ("fat" objects): the programs and
# benchmarks link the former, the many test programs link the latter without
# the cost of a whole-program link each.
set(WARDLARK_LTO OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT WARDLARK_SANITIZE
   AND NOT WARDLARK_TSAN AND NOT WARDLARK_FUZZ AND CMAKE_CXX_COMPILER_AR AND CMAKE_CXX_COMPILER_RANLIB)
  set(WARDLARK_LTO ON)
  set(CMAKE_AR ${CMAKE_CXX_COMPILER_AR})
  set(CMAKE_RANLIB ${CMAKE_CXX_COMPILER_RANLIB})
endif()

# Compiles TARGET's own files in both forms (see above).
function(wardlark_lto_objects target)
  if(WARDLARK_LTO)
    target_compile_options(${target} PRIVATE -flto=auto -ffat-lto-objects)
  endif()
endfunction()

# Links TARGET with link-time optimisation. Such links run one at a time,
# each in four threads, so that they leave the machine to the other jobs.
if(WARDLARK_LTO)
  set_property(GLOBAL APPEND PROPERTY JOB_POOLS wardlark_lto_link=1)
endif()
# A SHIPPED program is optimised as one whole (one partition, one thread): it
# comes out about 16 KB smaller, for a link of about a minute.
function(wardlark_lto_program target)
  if(WARDLARK_LTO)
    target_compile_options(${target} PRIVATE -flto=auto -ffat-lto-objects)
    if("SHIPPED" IN_LIST ARGN)
      target_link_options(${target} PRIVATE -flto=4 -flto-partition=one)
    else()
      target_link_options(${target} PRIVATE -flto=4)
    endif()
    set_property(TARGET ${target} PROPERTY JOB_POOL_LINK wardlark_lto_link)
  endif()
endfunction()

# Links a static library whole into whatever links the returned interface
# target NAME: NAME carries the library's usage requirements and its objects.
function(wardlark_whole_library name library)
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
endfunction()

# The files the frame loop spends its time in, compiled at -O2 in release
# builds: the world's object walk and transforms, the layout and draw order,
# the physics step, zones and shapes, the animation clock, track bindings and
# particles, the synthesiser's inner loops, pointer routing, the tools'
# dragging and overlap handling, and the window's renderer, drawing lists and
# mixer (the window's frame loop itself is glue around them and mostly start-up
# code, 35 KB larger at -O2). Everything else is compiled for size: loading,
# menus, services, and the component files whose bulk is their field
# descriptions (optimised for speed, each of ScrollRect, Animator,
# AudioSource, Graphic, Canvas and CanvasGroup grows by 23 to 35 KB for no
# measurable gain in the frame benchmarks, as do the tools' HoldItemOverItem
# and ItemDragScript by 35 to 40 KB; Zone and ParticleEffect grow as much,
# but their steps run twice as fast). -O3 on these files (the level release
# builds had for everything before) makes the window 25 KB larger for no
# difference the benchmarks can tell from noise.
set(WARDLARK_HOT_ENGINE_SOURCES
    engine/core/World.cpp engine/core/Transform.cpp engine/core/GameObject.cpp
    engine/core/Component.cpp engine/core/Sequence.cpp engine/core/SequenceScheduler.cpp
    engine/ui/Layout.cpp engine/ui/RectTransform.cpp engine/ui/DrawOrder.cpp engine/ui/UiModule.cpp
    engine/physics/PhysicsModule.cpp engine/physics/Zone.cpp engine/physics/ZoneShape.cpp
    engine/anim/AnimationModule.cpp engine/anim/Easing.cpp engine/anim/TrackBinding.cpp
    engine/anim/ParticleEffect.cpp
    engine/audio/Synth.cpp
    engine/input/Input.cpp engine/input/InputModule.cpp engine/input/PointerRouter.cpp)
set(WARDLARK_HOT_GAME_SOURCES game/tools/HoldItemOverItemTargets.cpp game/tools/DragMotion.cpp)
set(WARDLARK_HOT_DESKTOP_SOURCES
    frontends/desktop/Renderer.cpp frontends/desktop/DrawCommands.cpp frontends/desktop/QuadDrawer.cpp
    frontends/desktop/AudioMixer.cpp frontends/desktop/Viewport.cpp frontends/desktop/BareQuadLoop.cpp)

# Compiles the given files (paths from the source root) of the targets made in
# TARGET's folder at -O2 in release builds.
function(wardlark_hot_sources target)
  set(files "")
  foreach(file ${ARGN})
    list(APPEND files ${CMAKE_SOURCE_DIR}/${file})
  endforeach()
  set_property(SOURCE ${files} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS
               "$<$<CONFIG:Release>:-O2>")
endfunction()
