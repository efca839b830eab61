#include "window/Pictures.h"

// The resource initialiser has to be named outside any namespace.
static void InitPictures() {
    Q_INIT_RESOURCE(Pictures);
}

QPixmap LoadPicture(const QString& name) {
    // A static library's resources are registered by hand, once.
    static const bool registered = (InitPictures(), true);
    (void)registered;
    return QPixmap(QStringLiteral(":/pictures/") + name);
}
