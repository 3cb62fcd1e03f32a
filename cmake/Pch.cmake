# Precompiled headers: the Qt and standard headers nearly every file of ours
# includes (with them every file parsed about 100,000 lines of headers before
# a line of its own), compiled once for each kind of code and reused by
# every target of that kind. The compiler cache keeps them too, so a clone
# elsewhere builds the same header files and hits its cache.
#   orblek_use_pch(target core|ui|test)

set(orblek_pch_core_headers
    <QByteArray> <QDate> <QDateTime> <QHash> <QList> <QMap> <QObject> <QPointer> <QSet> <QString>
    <QStringList> <QVariant> <algorithm> <functional> <memory> <optional> <vector>)
set(orblek_pch_ui_headers ${orblek_pch_core_headers}
    <QWidget> <QDialog> <QLabel> <QLineEdit> <QPushButton> <QComboBox> <QCheckBox> <QTableView> <QBoxLayout>)
set(orblek_pch_test_headers ${orblek_pch_ui_headers} <gtest/gtest.h>)

function(orblek_pch_target kind libs options)
    add_library(orblek_pch_${kind} STATIC "${CMAKE_SOURCE_DIR}/cmake/Pch.cpp")
    target_link_libraries(orblek_pch_${kind} PRIVATE ${libs})
    target_compile_options(orblek_pch_${kind} PRIVATE ${options})
    target_precompile_headers(orblek_pch_${kind} PRIVATE ${orblek_pch_${kind}_headers})
    set_target_properties(orblek_pch_${kind} PROPERTIES POSITION_INDEPENDENT_CODE ON AUTOMOC OFF)
endfunction()

orblek_pch_target(core "Qt6::Core" "")
orblek_pch_target(ui "Qt6::Widgets" "")
orblek_pch_target(test "Qt6::Widgets;GTest::gtest" "-O0")

function(orblek_use_pch target kind)
    target_precompile_headers(${target} REUSE_FROM orblek_pch_${kind})
endfunction()
