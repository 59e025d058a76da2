/*
 * Points Qt's own texts and the default locale at Japanese, with one fixed locale used for both.
 */
#include "program/QtTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace QtTranslations {

namespace {

const QLocale& japanese()
{
    static const QLocale locale(QLocale::Japanese, QLocale::Japan);
    return locale;
}

} // namespace

QString catalogue()
{
    return QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        .filePath(QStringLiteral("qtbase_ja.qm"));
}

bool installJapanese(QCoreApplication& app)
{
    // Set before the catalogue is tried, so Japanese date formats hold even when loading fails.
    QLocale::setDefault(japanese());
    auto* translator = new QTranslator(&app);
    // Tries qtbase_ja_JP first, then shorter names such as qtbase_ja.
    if (!translator->load(japanese(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace QtTranslations
