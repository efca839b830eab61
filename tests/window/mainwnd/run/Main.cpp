/*
 * Runs the suites under a QApplication, which their widgets need, and returns the result as exit
 * code.
 */
#include "support/QtSuites.h"

#include <QApplication>

int main(int argc, char** argv) {
    return RunQtSuites<QApplication>(argc, argv);
}
