# Precompiled Qt (and test framework) headers for the targets that include them in nearly
# every source: parsing Qt's headers is about half the compile time of such a source.
#
#   tw_precompile(tw_model GUI)                 # Qt Core and Gui
#   tw_precompile(tw_ui WIDGETS)                # ... and Qt Widgets
#   tw_precompile(test_model GUI TESTS QTTEST)  # ... and GoogleTest and Qt Test
#   tw_precompile(tw_engine ENGINE)             # Blitz++ and the standard library
#   tw_precompile(test_engine_base ENGINE TESTS)
#   tw_precompile(test_engine_api ENGINE TESTS SHARED_WITH engine-tests)
#
# Targets that name the same SHARED_WITH group reuse the headers the first of them
# precompiled; they must compile with the same definitions and options (the compiler refuses
# a precompiled header made otherwise), which targets linking the same libraries do.
# Only headers from outside the project are precompiled, so a source still reaches a header
# of a layer it does not link no more than without them. A precompiled header does hide a
# Qt include a source forgot; a tree configured with TW_PRECOMPILED_HEADERS OFF shows it.
option(TW_PRECOMPILED_HEADERS "Precompile the Qt and GoogleTest headers of the targets that use them" ON)

set(TW_PCH_CORE <QByteArray> <QDataStream> <QDir> <QFile> <QFileInfo> <QList> <QMap> <QObject>
                <QPointer> <QSettings> <QString> <QStringList> <QTimer> <QVariant> <QVariantMap>)
set(TW_PCH_GUI <QBitmap> <QColor> <QIcon> <QImage> <QPainter> <QPainterPath> <QPixmap> <QPointF>
               <QPolygonF> <QRectF>)
set(TW_PCH_WIDGETS <QAction> <QApplication> <QCheckBox> <QComboBox> <QHBoxLayout> <QLabel> <QMenu>
                   <QMessageBox> <QMouseEvent> <QPushButton> <QSlider> <QToolButton> <QVBoxLayout>
                   <QWidget>)
set(TW_PCH_ENGINE <blitz/array.h> <algorithm> <atomic> <cstdint> <functional> <memory> <mutex> <vector>)
set(TW_PCH_TESTS <gtest/gtest.h>)
set(TW_PCH_QT_TESTS <QSignalSpy> <QTemporaryDir> <QTest>)

function(tw_precompile target)
  if(NOT TW_PRECOMPILED_HEADERS)
    return()
  endif()
  cmake_parse_arguments(PCH "ENGINE;GUI;WIDGETS;TESTS;QTTEST" "SHARED_WITH" "" ${ARGN})
  if(PCH_SHARED_WITH)
    get_property(owner GLOBAL PROPERTY TW_PCH_GROUP_${PCH_SHARED_WITH})
    if(owner)
      target_precompile_headers(${target} REUSE_FROM ${owner})
      return()
    endif()
    set_property(GLOBAL PROPERTY TW_PCH_GROUP_${PCH_SHARED_WITH} ${target})
  endif()
  # Qt's headers come before Blitz++'s, whose one-letter macros (CT) they would not survive.
  set(headers)
  if(PCH_GUI OR PCH_WIDGETS)
    list(APPEND headers ${TW_PCH_CORE} ${TW_PCH_GUI})
  endif()
  if(PCH_WIDGETS)
    list(APPEND headers ${TW_PCH_WIDGETS})
  endif()
  if(PCH_ENGINE)
    list(APPEND headers ${TW_PCH_ENGINE})
  endif()
  if(PCH_TESTS)
    list(APPEND headers ${TW_PCH_TESTS})
  endif()
  if(PCH_QTTEST)
    list(APPEND headers ${TW_PCH_QT_TESTS})
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
