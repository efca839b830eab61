#include <QCoreApplication>
#include <gtest/gtest.h>

// The answers of the bounded questions arrive through the event loop of the asking thread.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
