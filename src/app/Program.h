#pragma once

class Prompts;
class StoreLock;
struct InstancePlaces;
struct StartOptions;

// The run of the program once the application object exists: the main window with its start-up,
// the setup dialog, the about box and the message loop. The termination signals close the main
// window as "Выход" does. `options` are what the command line asks for; `queueLock` makes the run
// the stored queue's owner, and later starts find it at `places`. Returns the program's exit
// status when it has ended.
int RunProgram(Prompts& prompts, const StartOptions& options, StoreLock queueLock,
               const InstancePlaces& places);
