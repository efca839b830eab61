/*
 * Runs the Qt suites and returns their result as exit code.
 */
#include "support/QtSuites.h"

int main(int argc, char** argv) {
    return RunQtSuites(argc, argv);
}
