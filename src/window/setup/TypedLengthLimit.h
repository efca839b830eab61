#pragma once

class QLineEdit;

// Lets the user type at most `limit` characters into `edit`, while the program may show a longer
// text there: such a text can be shortened by the user but not made longer. Qt's maximum length
// cuts setText() too, so a writer of a longer text raises maxLength() before it sets the text
// (UpDownArrows does); the limit follows the text back down as the user shortens it.
void LimitTypedLength(QLineEdit* edit, int limit);
