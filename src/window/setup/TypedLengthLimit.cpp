#include "window/setup/TypedLengthLimit.h"

#include <QLineEdit>
#include <algorithm>

void LimitTypedLength(QLineEdit* edit, int limit) {
    edit->setMaxLength(std::max(limit, static_cast<int>(edit->text().size())));
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, limit](const QString& text) {
        edit->setMaxLength(std::max(limit, static_cast<int>(text.size())));
    });
}
