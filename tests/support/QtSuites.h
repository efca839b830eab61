#pragma once

#include <QApplication>
#include <QObject>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

// Several Qt Test classes in one executable: each .cpp registers its class with
// NETCARRY_QT_SUITE(Class), and the executable's main returns RunQtSuites(argc, argv).
inline std::vector<std::function<std::unique_ptr<QObject>()>>& QtSuites() {
    static std::vector<std::function<std::unique_ptr<QObject>()>> suites;
    return suites;
}

struct QtSuiteRegistration {
    explicit QtSuiteRegistration(std::function<std::unique_ptr<QObject>()> make) {
        QtSuites().push_back(std::move(make));
    }
};

#define NETCARRY_QT_SUITE(Class)                                                                   \
    static const QtSuiteRegistration Class##Registration {                                         \
        [] { return std::make_unique<Class>(); }                                                   \
    }

inline int RunQtSuites(int argc, char** argv) {
    QApplication app(argc, argv);
    int failed = 0;
    for (const auto& make : QtSuites()) {
        const std::unique_ptr<QObject> suite = make();
        failed += QTest::qExec(suite.get(), argc, argv) != 0 ? 1 : 0;
    }
    return failed;
}
