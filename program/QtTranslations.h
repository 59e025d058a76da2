#pragma once

#include <QString>

class QCoreApplication;

// The unit speaks Japanese, and so do the dialogs Qt draws for it (file and folder
// choosers, the colour dialog, the buttons of message boxes: はい, いいえ, キャンセル),
// whatever language the system is set to: Qt's own Japanese translations (Debian's
// qt6-translations-l10n) are installed at the start, and Japanese is the default locale,
// so dates in the dialogs read as Japanese too.
namespace QtTranslations {

// The catalogue loaded: Qt's translations folder, qtbase_ja.qm.
QString catalogue();

// Installs the catalogue on app (it lives as long as app) and makes Japanese the default
// locale. False when the catalogue is not there: the dialogs then stay in Qt's English.
bool installJapanese(QCoreApplication& app);

} // namespace QtTranslations
