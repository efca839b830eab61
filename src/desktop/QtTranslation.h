#pragma once

// Loads Qt's own Russian translation into the application, so that Qt's dialogs, standard buttons
// and the edit fields' context menu speak the program's language whatever the user's locale.
// False, and Qt stays English, where the translation is not installed (Debian's
// qt6-translations-l10n). Needs the application object.
bool LoadQtTranslation();
