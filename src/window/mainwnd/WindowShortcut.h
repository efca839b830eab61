#pragma once

class QKeySequence;
class QWidget;

// Lets the window's shortcut `key` fire while `control` has the focus, where the control would
// otherwise take the key for itself (a line edit's Ctrl+A selects its text).
void LeaveShortcutToWindow(QWidget* control, const QKeySequence& key);
