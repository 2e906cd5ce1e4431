# Precompiled headers. Most of a source's compile time here goes on the
# standard library's headers (a source of ours often parses 100,000 lines of
# them), so they are parsed once per kind of target instead of once a source.
#
# GCC uses a precompiled header only where the compile matches the one that
# made it (position-independent, optimised or not, the same definitions where
# its headers read them), so each kind of target reuses a header made with
# its own flags: the libraries, the test folders' libraries, the test
# programs (which add GoogleTest's headers). A header that does not match is
# ignored with a -Winvalid-pch warning, and the source compiles as if there
# were none.
option(KYV_PRECOMPILED_HEADERS "Parse the common headers once per kind of target" ON)

# The standard headers that at least a third of the engine's sources include.
set(KYV_STD_HEADERS
    <algorithm> <array> <atomic> <bit> <compare> <concepts> <cstdint> <cstdio>
    <cstdlib> <exception> <filesystem> <functional> <initializer_list> <iomanip>
    <ios> <iosfwd> <istream> <limits> <locale> <memory> <mutex> <new> <numbers>
    <optional> <ostream> <ratio> <sstream> <stdexcept> <streambuf> <string>
    <string_view> <system_error> <tuple> <type_traits> <typeinfo>
    <unordered_map> <utility> <vector>)

# The Qt headers that many of the GUI's sources include.
set(KYV_QT_HEADERS
    <QComboBox> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo>
    <QGuiApplication> <QHash> <QKeyEvent> <QLabel> <QLineEdit> <QMouseEvent>
    <QObject> <QPainter> <QPixmap> <QPointer> <QPushButton> <QScreen> <QString>
    <QStringList> <QTimer> <QTreeView> <QVariant> <QWidget>)

# kyv_precompiled_header(NAME HEADERS ... [LIBS ...]): a library that builds
# one precompiled header with the flags of the current folder. LIBS lends it
# the usage requirements (definitions) of the libraries its users link.
function(kyv_precompiled_header name)
  cmake_parse_arguments(A "" "" "HEADERS;LIBS" ${ARGN})
  if(NOT KYV_PRECOMPILED_HEADERS)
    return()
  endif()
  add_library(${name} STATIC ${PROJECT_SOURCE_DIR}/cmake/precompiled/Empty.cpp)
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
  target_precompile_headers(${name} PRIVATE ${A_HEADERS})
  if(A_LIBS)
    target_link_libraries(${name} PRIVATE ${A_LIBS})
  endif()
endfunction()

# kyv_reuse_precompiled_header(TARGET FROM): TARGET's sources include FROM's
# precompiled header first.
function(kyv_reuse_precompiled_header target from)
  if(KYV_PRECOMPILED_HEADERS AND from AND TARGET ${from})
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()
