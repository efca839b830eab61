#pragma once

class QWidget;

// Keeps a control's hint (its tool tip) as text for the program to set and read, but never
// shows it.
void HideHints(QWidget* control);
