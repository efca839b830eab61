#include "window/mainwnd/WindowShortcut.h"

#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QObject>
#include <QWidget>

namespace {

// Qt asks the focused control first whether it overrides a shortcut; answering for it, unclaimed,
// leaves the key to the window's action.
class ShortcutPassage final : public QObject {
public:
    ShortcutPassage(QWidget* control, const QKeySequence& key) : QObject(control), Key(key) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride) {
            const auto* press = static_cast<QKeyEvent*>(event);
            if (QKeySequence(press->keyCombination()) == Key) {
                return true; // not accepted: the control does not claim it
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QKeySequence Key;
};

} // namespace

void LeaveShortcutToWindow(QWidget* control, const QKeySequence& key) {
    control->installEventFilter(new ShortcutPassage(control, key));
}
