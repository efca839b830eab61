#pragma once

#include "window/setup/SetupPrompts.h"

class TSetupDialog;
struct Settings;

// How an opening of the setup dialog ended, and what the main window does next.
enum class SetupOutcome {
    Cancelled,      // no setting changed
    Applied,        // the values are taken over: show the speed limit
    AppliedAndSave, // as Applied, and AutoSave is on: save the settings after showing the limit
};

// The setup dialog's run for the menu item "Изменить": fills `dialog` from `settings`, shows it
// modally and, after OK, takes its values into `settings`. The main window then shows the speed
// limit (ShowSpeedLimit) and, for AppliedAndSave, saves the settings (SaveConfig).
//
// An absolute SaveToPath selects its volume and folder in the dialog; any other keeps what the
// selectors showed. One whose name is not UTF-8, which the selectors cannot show, also stays as
// its bytes after OK unless another folder was chosen. When that folder cannot be entered, throws
// std::runtime_error with the message for the standard error box, before anything is shown or
// changed.
SetupOutcome RunSetupDialog(TSetupDialog& dialog, Settings& settings, const SetupPrompts& prompts);
