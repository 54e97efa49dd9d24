/*
 * Runs the Qt tests with "Europe/Berlin" as the runner's third argument.
 */
#include "QtTestRunner.h"

int main(int argc, char** argv) {
    return RunQtTests(argc, argv, "Europe/Berlin");
}
