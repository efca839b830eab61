#include "platform/qt/BackgroundBox.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QWindow>
#include <vector>

namespace {

bool IsInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

// What a modal box would block: the user's input to anything but the box. Closing a window
// goes through, as the end of the session does. Boxes that come while one waits stack as modal
// ones do: only the latest takes input, and a modal window opened meanwhile blocks by itself.
class InputOnlyTo final : public QObject {
public:
    explicit InputOnlyTo(QDialog& box) : Box(box) {
        Waiting.push_back(&box);
        qApp->installEventFilter(this);
    }
    ~InputOnlyTo() override {
        qApp->removeEventFilter(this);
        std::erase(Waiting, &Box);
    }
    InputOnlyTo(const InputOnlyTo&) = delete;
    InputOnlyTo& operator=(const InputOnlyTo&) = delete;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (!Box.isVisible() || Waiting.back() != &Box ||
            QApplication::activeModalWidget() != nullptr) {
            return false;
        }
        return IsInput(event->type()) && !OfTheBox(receiver);
    }

private:
    bool OfTheBox(const QObject* receiver) const {
        if (receiver == Box.windowHandle()) {
            return true;
        }
        for (const QObject* object = receiver; object != nullptr; object = object->parent()) {
            if (object == &Box) {
                return true;
            }
        }
        return false;
    }

    QDialog& Box;
    static inline std::vector<const QDialog*> Waiting; // the boxes that wait, the latest last
};

} // namespace

void OpenInBackground(QDialog& box, QWidget* owner) {
    box.setWindowModality(Qt::NonModal);
    box.setAttribute(Qt::WA_ShowWithoutActivating);
    auto* block = new InputOnlyTo(box);
    block->setParent(&box);
    QObject::connect(&box, &QDialog::finished, block, &QObject::deleteLater);
    // The user is back: the box is what waits for them, as a modal one would be.
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, block,
                     [&box](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive && box.isVisible()) {
                             box.raise();
                             box.activateWindow();
                         }
                     });
    box.show();
    if (owner != nullptr) {
        QApplication::alert(owner);
    }
}

int ExecInBackground(QDialog& box, QWidget* owner) {
    QEventLoop loop;
    QObject::connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
    OpenInBackground(box, owner);
    if (box.isVisible()) {
        loop.exec(QEventLoop::DialogExec);
    }
    return box.result();
}
