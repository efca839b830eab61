#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QTest>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

// Several Qt Test classes in one executable: each .cpp registers its class with
// NETCARRY_QT_SUITE(Class), and the executable's main returns RunQtSuites<Application>(argc, argv).
// "-suite Class" as the first two arguments runs that class alone (CTest gives each class an entry
// of its own that way); the arguments after it go to Qt Test.
struct QtSuite {
    const char* Name;
    std::function<std::unique_ptr<QObject>()> Make;
};

inline std::vector<QtSuite>& QtSuites() {
    static std::vector<QtSuite> suites;
    return suites;
}

struct QtSuiteRegistration {
    QtSuiteRegistration(const char* name, std::function<std::unique_ptr<QObject>()> make) {
        QtSuites().push_back({name, std::move(make)});
    }
};

#define NETCARRY_QT_SUITE(Class)                                                                   \
    static const QtSuiteRegistration Class##Registration {                                         \
#Class, [] { return std::make_unique<Class>(); }                                           \
    }

template <typename Application = QCoreApplication> int RunQtSuites(int argc, char** argv) {
    const char* only = nullptr;
    std::vector<char*> arguments(argv, argv + argc);
    if (argc >= 3 && std::strcmp(argv[1], "-suite") == 0) {
        only = argv[2];
        arguments.erase(arguments.begin() + 1, arguments.begin() + 3);
    }
    int count = static_cast<int>(arguments.size());
    Application app(count, arguments.data());
    int failed = 0;
    bool found = only == nullptr;
    for (const QtSuite& suite : QtSuites()) {
        if (only != nullptr && std::strcmp(only, suite.Name) != 0) {
            continue;
        }
        found = true;
        const std::unique_ptr<QObject> test = suite.Make();
        failed += QTest::qExec(test.get(), count, arguments.data()) != 0 ? 1 : 0;
    }
    return found ? failed : 1;
}
