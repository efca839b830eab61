/*
 * Runs four groups of setup tests under one QApplication, continuing after failures, and exits 1
 * if their sum is not zero.
 */
#include "SetupTestSupport.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    int failures = 0;
    for (auto* run :
         {RunTextRulesTests, RunDirectoryPickerTests, RunSetupDialogTests, RunSetupRunTests}) {
        failures += run(argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
