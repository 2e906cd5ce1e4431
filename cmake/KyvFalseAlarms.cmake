# Warnings a compiler raises on sound code, silenced only for that compiler's
# version and only in the sources where they were seen; every other warning
# stays on there. A source that trips one of them again after a change is
# checked first: a real fault is mended, not listed.

# GCC 12 at -O2 reports std::string's own copies as overruns: "forming offset
# [32, N] is out of the bounds [0, 32]" of a string, "writing N bytes into a
# region of size 16", a bound that "exceeds maximum object size", a copy that
# "may overlap" itself (each hidden, the next of them shows). libstdc++
# copies text into a string's 16-byte inner buffer only when it fits there,
# but GCC's analysis of the concatenation or assignment inlined into the
# source does not see that, and warns on a copy that never runs; the reports
# name char_traits.h. Most of them come only where the standard headers are
# read from the precompiled header. Each site below builds a string from
# literals and strings with + or assigns a literal; none overruns anything.
set(KYV_GCC12_STRING_FALSE_ALARMS
    engine/acquisition/queue/ReadyQueue.cpp
    engine/board/plx/PLXBoardInfoSource.cpp
    engine/cominterfaces/database/LibraryEdits.cpp
    engine/components/cpk/CpkReport.cpp
    engine/frame/legacy/OperatorScreen.cpp
    engine/inspection/inspector/InspectorDiagnostics.cpp
    engine/inspection/inspector/InspectorFiles.cpp
    engine/machineio/devices/WinRTIO.cpp
    engine/machineio/plc/FrameReceiver.cpp
    engine/results/reports/ReportXmlText.cpp
    tools/boardsynth/lib/TruthFile.cpp
    tools/simmachine/lib/InstallationFiles.cpp
    tools/simmachine/lib/MachineRegistry.cpp)

# kyv_silence_false_alarms(TARGET): the listed sources of TARGET (a target of
# the current folder) compile without the warnings that are false there.
function(kyv_silence_false_alarms target)
  if(NOT (CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
          AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13))
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${path})
    if(path IN_LIST KYV_GCC12_STRING_FALSE_ALARMS)
      set_property(SOURCE ${source} APPEND PROPERTY COMPILE_OPTIONS
                   -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread -Wno-restrict)
    endif()
  endforeach()
endfunction()
