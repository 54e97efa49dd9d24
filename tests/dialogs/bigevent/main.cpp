#include "QtTestRunner.h"

// The Big Event tests give their moments as UTC readings ("14:05:09  Friday   March 03, 1995").
int main(int argc, char** argv) {
    return RunQtTests(argc, argv, "UTC");
}
