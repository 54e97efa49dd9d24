/*
 * Prepares the process for GoogleTest: zone, platform and locale are set before QApplication is
 * built, font substitutions after it but before any test.
 */
#include "QtTestRunner.h"

#include "FontConversion.h"

#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

int RunQtTests(int argc, char** argv, const char* zone) {
    ::setenv("TZ", zone, 1);
    ::tzset();
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QLocale::setDefault(QLocale::c());
    QApplication app(argc, argv);
    InstallFontSubstitutions();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
