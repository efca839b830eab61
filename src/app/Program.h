#pragma once

#include <QStringList>

class Prompts;

// The run of the program once the application object exists: the main window with its start-up,
// the setup dialog, the about box and the message loop. The termination signals close the main
// window as "Выход" does. `commandLine` is what the window's start-up reads (the arguments without
// the program's path and Qt's options). Returns when the program has ended.
void RunProgram(Prompts& prompts, const QStringList& commandLine);
