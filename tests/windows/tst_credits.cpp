// The data of others the unit uses: the version box and the README name the same ones
// with the same licences, and the AppStream file names the program's own licence.

#include "windows/Credits.h"

#include <QFile>
#include <QTest>

// Holds the list in Credits against files of the source tree, so that a change to one without the
// other fails. Both tests read those files through sourceFile, which needs KARIMOA_SOURCE_DIR to
// be set in the environment.
class tst_Credits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readmeListsWhatTheVersionBoxLists();
    void programLicence();
};

namespace {

// A file that cannot be opened gives an empty string, which then fails the caller's checks on its
// content.
QString sourceFile(const QString& relative)
{
    QFile file(qEnvironmentVariable("KARIMOA_SOURCE_DIR") + u'/' + relative);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

void tst_Credits::readmeListsWhatTheVersionBoxLists()
{
    const QString readme = sourceFile(QStringLiteral("README.md"));
    const QString credits = readme.mid(readme.indexOf(QStringLiteral("## Licence and credits")));
    QVERIFY(!credits.isEmpty());
    const QStringList rows = credits.split(u'\n').filter(QStringLiteral("| "));
    // Catches README rows that Credits lacks; the loop below catches the reverse. A separator row
    // counts too if it has a blank after a bar, as "| --- |" does.
    QCOMPARE(rows.size(), qsizetype(Credits::all().size()) + 1); // and the header
    for (const Credits::Credit& credit : Credits::all()) {
        const QString what = QString::fromUtf8(credit.what);
        const QStringList row = rows.filter(what);
        // The name is searched for anywhere in a row, so it must not also occur within another
        // credit's row.
        QVERIFY2(row.size() == 1, qPrintable(what));
        QVERIFY2(row.first().contains(QStringLiteral("| ") + QString::fromUtf8(credit.licence) +
                                      QStringLiteral(" | ") + QString::fromUtf8(credit.holder) +
                                      QStringLiteral(" |")),
                 qPrintable(row.first()));
        QVERIFY(Credits::text().contains(what));
    }
}

void tst_Credits::programLicence()
{
    const QString licence = QString::fromUtf8(Credits::ProgramLicence);
    // The licence has to be the last line of the text, ended by CR LF.
    QVERIFY(Credits::text().endsWith(licence + QStringLiteral("\r\n")));
    QVERIFY(
        sourceFile(QStringLiteral("LICENSE")).contains(QStringLiteral("Version 3, 29 June 2007")));
    QVERIFY(sourceFile(QStringLiteral("assets/desktop/org.karimoa.Karimoa.metainfo.xml.in"))
                .contains(QStringLiteral("<project_license>") + licence +
                          QStringLiteral("</project_license>")));
}

QTEST_GUILESS_MAIN(tst_Credits)
#include "tst_credits.moc"
