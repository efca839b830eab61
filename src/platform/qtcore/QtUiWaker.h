#pragma once

// Lets the workers of transfer jobs reach the user-interface thread through the Qt event loop:
// a worker that hands over a call queues one wake to the application object, and the wake runs
// the worker's waiting call when the loop comes to it. Install it once, on the UI thread, after
// the QApplication exists and before the first job is created.
void InstallQtUiWaker();
