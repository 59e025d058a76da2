/*
 * Checks where SettingsLocation puts the settings file, whether it counts a program as installed
 * and which data folder it finds for it. Two data tables drive two test functions: one lays out a
 * row's folders on disk before it asks, the other passes plain strings and lays out nothing. Paths
 * in the layout table are relative, because the temporary root is known only when the test body
 * runs and joins them to it. An empty expected data folder doubles as the expectation that the
 * program is not installed.
 */
#include "settings/SettingsLocation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Where the settings file lives, decided from the executable's path: beside a program run
// from its build tree or an unpacked folder, in the user's configuration folder for an
// installed one. Every row lays out real folders in a temporary place.
class TestSettingsLocation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void settingsFileByLayout_data();
    void settingsFileByLayout();
    void configFolder_data();
    void configFolder();
};

namespace {

// Makes every entry of layout below root: a name ending in "/" is a folder, anything else
// an empty file (its folders made first).
void lay(const QDir& root, const QStringList& layout)
{
    for (const QString& entry : layout) {
        // The slash alone decides: "usr/share/karimoa/" becomes a folder, "copy/share/karimoa" an
        // empty file of the same name.
        if (entry.endsWith(QLatin1Char('/'))) {
            QVERIFY(root.mkpath(entry));
            continue;
        }
        // Opening a file for writing does not make its folders. mkpath also succeeds on a folder
        // that exists, so entries may share one.
        QVERIFY(root.mkpath(QFileInfo(root.filePath(entry)).absolutePath()));
        QFile file(root.filePath(entry));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

} // namespace

void TestSettingsLocation::settingsFileByLayout_data()
{
    // The order of the columns is the order of the values in every row below.
    QTest::addColumn<QStringList>("layout");
    QTest::addColumn<QString>("executable");
    // "beside": the executable's folder; "config": the configuration folder.
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("dataFolder");

    QTest::newRow("build tree") << QStringList{"build/default/CMakeCache.txt",
                                               "build/default/karimoa"}
                                << "build/default/karimoa"
                                << "beside"
                                << "karimoa.in4"
                                << "";
    // The shape that counts as installed: the executable in "bin", and a folder "share/karimoa"
    // beside that "bin".
    QTest::newRow("installed prefix")
        << QStringList{"usr/bin/karimoa", "usr/share/karimoa/"} << "usr/bin/karimoa"
        << "config"
        << "karimoa.in4"
        << "usr/share/karimoa";
    // Only the settings file follows the executable's name; the data folder is still called
    // "karimoa".
    QTest::newRow("installed under another name keeps that name")
        << QStringList{"opt/k/bin/busunit", "opt/k/share/karimoa/"} << "opt/k/bin/busunit"
        << "config"
        << "busunit.in4"
        << "opt/k/share/karimoa";
    QTest::newRow("extension of the executable is dropped")
        << QStringList{"usr/bin/karimoa.bin", "usr/share/karimoa/"} << "usr/bin/karimoa.bin"
        << "config"
        << "karimoa.in4"
        << "usr/share/karimoa";
    // "share" exists but holds no "karimoa", so a folder named "bin" is not enough by itself.
    QTest::newRow("bin without a data folder is an unpacked copy")
        << QStringList{"copy/bin/karimoa", "copy/share/"} << "copy/bin/karimoa"
        << "beside"
        << "karimoa.in4"
        << "";
    // No trailing slash here, so lay makes a file: the name being there does not count, it has to
    // be a folder.
    QTest::newRow("data folder that is a file")
        << QStringList{"copy/bin/karimoa", "copy/share/karimoa"} << "copy/bin/karimoa"
        << "beside"
        << "karimoa.in4"
        << "";
    QTest::newRow("data folder beside a folder not named bin")
        << QStringList{"prefix/libexec/karimoa", "prefix/share/karimoa/"}
        << "prefix/libexec/karimoa"
        << "beside"
        << "karimoa.in4"
        << "";
    // Without the cache file this would be an installed prefix. The cache lies one level above
    // "bin" here and beside the executable in the next row; either place outranks the data folder.
    QTest::newRow("build tree laid out like a prefix")
        << QStringList{"build/CMakeCache.txt", "build/bin/karimoa", "build/share/karimoa/"}
        << "build/bin/karimoa"
        << "beside"
        << "karimoa.in4"
        << "";
    QTest::newRow("build cache in the bin folder")
        << QStringList{"b/bin/CMakeCache.txt", "b/bin/karimoa", "b/share/karimoa/"}
        << "b/bin/karimoa"
        << "beside"
        << "karimoa.in4"
        << "";
    // The one row that expects the configuration folder without being installed; the file name
    // falls back to "karimoa".
    QTest::newRow("no executable path") << QStringList{} << ""
                                        << "config"
                                        << "karimoa.in4"
                                        << "";
}

void TestSettingsLocation::settingsFileByLayout()
{
    QFETCH(QStringList, layout);
    QFETCH(QString, executable);
    QFETCH(QString, where);
    QFETCH(QString, fileName);
    QFETCH(QString, dataFolder);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    lay(QDir(root.path()), layout);
    // An empty path has to stay empty: joined to the root it would name the temporary folder
    // itself.
    const QString exe = executable.isEmpty() ? QString() : root.filePath(executable);
    // No row creates this folder, so settingsFile has to name a file in it without finding it on
    // disk.
    const QString config = root.filePath(QStringLiteral("home/.config/karimoa"));

    const QString expectedFolder =
        where == QStringLiteral("beside") ? QFileInfo(exe).absolutePath() : config;
    QCOMPARE(SettingsLocation::settingsFile(exe, config), QDir(expectedFolder).filePath(fileName));
    QCOMPARE(SettingsLocation::isInstalled(exe), !dataFolder.isEmpty());
    QCOMPARE(SettingsLocation::dataFolder(exe),
             dataFolder.isEmpty() ? QString() : root.filePath(dataFolder));
}

void TestSettingsLocation::configFolder_data()
{
    QTest::addColumn<QString>("xdgConfigHome");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("expected");

    QTest::newRow("variable set") << "/srv/cfg"
                                  << "/home/u"
                                  << "/srv/cfg/karimoa";
    QTest::newRow("variable with a trailing slash") << "/srv/cfg/"
                                                    << "/home/u"
                                                    << "/srv/cfg/karimoa";
    QTest::newRow("variable unset") << ""
                                    << "/home/u"
                                    << "/home/u/.config/karimoa";
    // The XDG rules accept absolute paths only; a relative one would change with the working
    // directory.
    QTest::newRow("relative variable is ignored") << "cfg"
                                                  << "/home/u"
                                                  << "/home/u/.config/karimoa";
}

void TestSettingsLocation::configFolder()
{
    QFETCH(QString, xdgConfigHome);
    QFETCH(QString, home);
    QFETCH(QString, expected);
    // Both values go in as arguments, so the result does not hang on the environment the test is
    // run in.
    QCOMPARE(SettingsLocation::configFolder(xdgConfigHome, home), expected);
}

QTEST_GUILESS_MAIN(TestSettingsLocation)
#include "tst_settingslocation.moc"
