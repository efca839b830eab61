#pragma once

#include "support/ScriptedPrompts.h"
#include "window/mainwnd/Mainwnd.h"

#include <QTest>

// A main window with a scripted seam, shown and active so that its shortcuts and focus work.
struct WindowFixture {
    WindowFixture() {
        Window.show();
        Window.activateWindow();
        Shown = QTest::qWaitForWindowActive(&Window);
    }

    ScriptedPrompts Prompts;
    ModalWindows Modals;
    TMainWndForm Window{Prompts, Modals};
    bool Shown = false;
};
