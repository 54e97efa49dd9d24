/*
 * Runs the GoogleTest tests linked with it inside one QApplication, whose constructor reads the
 * platform variable set beforehand.
 */
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
    // Never the machine's zone or display.
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
