#pragma once

class QDialog;
class QWidget;

// Shows `box` while the user works in another program, and waits until it is closed, as exec()
// does, but without taking the focus from that program: `owner`, the window the box belongs to,
// asks for attention in the taskbar instead. When the user comes back to the program, the box
// comes to the front.
//
// Qt's X11 platform activates every modal window it maps, whatever WA_ShowWithoutActivating
// says, so the box is shown modeless; meanwhile the program's other windows take no input, as
// under a modal box. Returns the box's result.
int ExecInBackground(QDialog& box, QWidget* owner);

// The same without waiting: returns once the box shows; the input is the box's until it is
// closed (its `finished`).
void OpenInBackground(QDialog& box, QWidget* owner);
