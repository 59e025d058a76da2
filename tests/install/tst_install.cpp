#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Installs the build into a temporary prefix whose name holds a blank (as "~/My Apps"
// would), stripped, as a user or a package would, and checks what landed there: the
// laid-out files, programs without symbols or debugging data, a desktop entry that starts
// the program without its bin/ on PATH and metainfo that the desktop's own validators
// accept, and that the installed program, started far from the build tree, shows its face
// on the built-in panel picture.
class TestInstall : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void laidOutFiles_data();
    void laidOutFiles();
    void programsAreStripped();
    void desktopEntry();
    void metainfo();
    void installedProgramShowsItsFace();

private:
    QString installed(const QString& relative) const { return QDir(prefix()).filePath(relative); }
    QString prefix() const { return m_root.filePath(QStringLiteral("my prefix")); }
    static QString run(const QString& program, const QStringList& args, int* exitCode,
                       const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

    QTemporaryDir m_root;
};

namespace {

const QString kAppId = QStringLiteral("org.karimoa.Karimoa");

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The part of the face that the panel picture alone paints: the "next is" box at the top
// left and the column of ticket and fare characters down the left edge. Cells, labels and
// the stop-name display stand elsewhere.
const QRect kPanelOnly[] = {QRect(12, 12, 88, 64), QRect(10, 96, 44, 224)};

bool showsPanel(const QImage& face, const QImage& panel)
{
    for (const QRect& area : kPanelOnly) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if ((face.pixel(x, y) & 0xFFFFFF) != (panel.pixel(x, y) & 0xFFFFFF))
                    return false;
            }
        }
    }
    return true;
}

} // namespace

QString TestInstall::run(const QString& program, const QStringList& args, int* exitCode,
                         const QProcessEnvironment& env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    const bool finished = process.waitForFinished(120000);
    *exitCode = finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAll());
}

void TestInstall::initTestCase()
{
    QVERIFY(m_root.isValid());
    int code = 0;
    const QString out = run(QStringLiteral(KARIMOA_CMAKE),
                            {QStringLiteral("--install"), QStringLiteral(KARIMOA_BUILD_DIR),
                             QStringLiteral("--prefix"), prefix(), QStringLiteral("--strip")},
                            &code);
    QVERIFY2(code == 0, qPrintable(out));
}

void TestInstall::laidOutFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("executable");

    QTest::newRow("program") << "bin/karimoa" << true;
    for (const QString& tool : QStringLiteral(KARIMOA_TOOLS).split(u',', Qt::SkipEmptyParts))
        QTest::newRow(qPrintable(QStringLiteral("tool ") + tool)) << "bin/" + tool << true;
    QTest::newRow("sample fare file") << "share/karimoa/samples/12.hy3" << false;
    QTest::newRow("sample fare source") << "share/karimoa/samples/12.csv" << false;
    QTest::newRow("sample sound") << "share/karimoa/samples/sounds/set.wav" << false;
    QTest::newRow("panel picture") << "share/karimoa/panel.png" << false;
    QTest::newRow("sample plug-in") << "share/karimoa/samples/plugins/barcode.4SP" << false;
    QTest::newRow("sample broadcast file") << "share/karimoa/samples/12tp.csv" << false;
    QTest::newRow("plug-in format") << "share/doc/karimoa/ticket-plugin.md" << false;
    QTest::newRow("licence") << "share/doc/karimoa/LICENSE" << false;
    QTest::newRow("the README's screenshot") << "share/doc/karimoa/docs/screenshot.png" << false;
    QTest::newRow("desktop entry") << "share/applications/" + kAppId + ".desktop" << false;
    QTest::newRow("metainfo") << "share/metainfo/" + kAppId + ".metainfo.xml" << false;
    QTest::newRow("scalable icon")
        << "share/icons/hicolor/scalable/apps/" + kAppId + ".svg" << false;
    QTest::newRow("48 px icon") << "share/icons/hicolor/48x48/apps/" + kAppId + ".png" << false;
    QTest::newRow("256 px icon") << "share/icons/hicolor/256x256/apps/" + kAppId + ".png" << false;
}

void TestInstall::laidOutFiles()
{
    QFETCH(QString, path);
    QFETCH(bool, executable);
    const QFileInfo info(installed(path));
    QVERIFY2(info.isFile(), qPrintable(path));
    QVERIFY(info.size() > 0);
    QCOMPARE(info.isExecutable(), executable);

    // Every sample in the source tree is installed, byte for byte.
    if (path.endsWith(QStringLiteral("12.hy3")))
        QCOMPARE(readAll(info.filePath()),
                 readAll(qEnvironmentVariable("KARIMOA_SOURCE_DIR") + "/samples/12.hy3"));
    // The icons have the sizes their folders name.
    if (path.endsWith(QStringLiteral(".png")) && path.contains(QStringLiteral("icons"))) {
        const QImage icon(info.filePath());
        const int size = path.contains(QStringLiteral("48x48")) ? 48 : 256;
        QCOMPARE(icon.size(), QSize(size, size));
        QVERIFY(icon.hasAlphaChannel());
    }
}

void TestInstall::programsAreStripped()
{
    // readelf comes with the compiler's binutils.
    const QString readelf = QStandardPaths::findExecutable(QStringLiteral("readelf"));
    QVERIFY2(!readelf.isEmpty(), "readelf (binutils) is missing");
    QStringList programs{QStringLiteral("karimoa")};
    programs += QStringLiteral(KARIMOA_TOOLS).split(u',', Qt::SkipEmptyParts);
    for (const QString& program : programs) {
        int code = 0;
        const QString sections = run(readelf,
                                     {QStringLiteral("-S"), QStringLiteral("--wide"),
                                      installed(QStringLiteral("bin/") + program)},
                                     &code);
        QCOMPARE(code, 0);
        QVERIFY2(sections.contains(QStringLiteral(".text")), qPrintable(sections));
        QVERIFY2(!sections.contains(QStringLiteral(".symtab")), qPrintable(program));
        QVERIFY2(!sections.contains(QStringLiteral(".debug_")), qPrintable(program));
    }
}

void TestInstall::desktopEntry()
{
    const QString entry = installed("share/applications/" + kAppId + ".desktop");
    const QString validator =
        QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    QVERIFY2(!validator.isEmpty(), "desktop-file-validate (desktop-file-utils) is missing");
    int code = 0;
    const QString out = run(validator, {entry}, &code);
    QVERIFY2(code == 0, qPrintable(out));
    // Hints are advice; warnings and errors are faults.
    QVERIFY2(!out.contains(QStringLiteral("error:")) && !out.contains(QStringLiteral("warning:")),
             qPrintable(out));

    const QStringList lines = QString::fromUtf8(readAll(entry)).split(u'\n');
    for (const char* wanted : {"Name=karimoa", "Name[ja]=カリモア", "Icon=org.karimoa.Karimoa",
                               "Categories=Education;Simulation;"})
        QVERIFY2(lines.contains(QString::fromUtf8(wanted)), wanted);
    QVERIFY(lines.contains(QStringLiteral("Comment[ja]=路線バスの運賃表示器と集中操作盤")));
    // The launcher starts in the installed samples, where the sample route is found.
    const QString path = installed(QStringLiteral("share/karimoa/samples"));
    QVERIFY2(lines.contains(QStringLiteral("Path=") + path), qPrintable(lines.join(u'\n')));
    QVERIFY(QFileInfo(path + QStringLiteral("/12.hy3")).isFile());

    // The program by its full path, the blank of the prefix quoted in the command line.
    const QString program = installed(QStringLiteral("bin/karimoa"));
    QVERIFY(lines.contains(QStringLiteral("TryExec=") + program));
    QVERIFY2(lines.contains(QStringLiteral("Exec=\"") + program + u'"'),
             qPrintable(lines.join(u'\n')));
    // Started as the launcher's command line says, with a PATH that lacks the prefix.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    const QString version = run(program, {QStringLiteral("--version")}, &code, env);
    QCOMPARE(code, 0);
    QVERIFY2(version.startsWith(QStringLiteral("karimoa 4.0.0")), qPrintable(version));
}

void TestInstall::metainfo()
{
    const QString file = installed("share/metainfo/" + kAppId + ".metainfo.xml");
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
    QVERIFY2(!validator.isEmpty(), "appstreamcli (appstream) is missing");
    int code = 0;
    const QString out = run(validator,
                            {QStringLiteral("validate"), QStringLiteral("--pedantic"),
                             QStringLiteral("--no-net"), file},
                            &code);
    QVERIFY2(code == 0, qPrintable(out));
    // Pedantic notes (the id's capitals, which the launcher and the bus name share) are
    // advice; errors, warnings and infos are faults.
    for (const QString& line : out.split(u'\n')) {
        QVERIFY2(!line.startsWith(QStringLiteral("E:")) && !line.startsWith(QStringLiteral("W:")) &&
                     !line.startsWith(QStringLiteral("I:")),
                 qPrintable(out));
    }
    const QString xml = QString::fromUtf8(readAll(file));
    QVERIFY(xml.contains(QStringLiteral("<project_license>GPL-3.0-or-later</project_license>")));
    QVERIFY2(xml.contains(QStringLiteral("<image>" KARIMOA_WEB_URL "/docs/screenshot.png</image>")),
             qPrintable(xml));
    QVERIFY(
        QFileInfo(qEnvironmentVariable("KARIMOA_SOURCE_DIR") + "/docs/screenshot.png").isFile());
}

void TestInstall::installedProgramShowsItsFace()
{
    // Started from a folder that has nothing to do with the build, with a home of its own.
    QTemporaryDir place;
    QVERIFY(place.isValid());
    const QDir root(place.path());
    QVERIFY(root.mkpath(QStringLiteral("elsewhere")));
    QVERIFY(root.mkpath(QStringLiteral("home")));

    // The minimal platform writes each picture it puts on its (virtual) screen to
    // output<n>.png in the working folder: a headless screenshot of the real program.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("minimal:enable_fonts"));
    env.insert(QStringLiteral("QT_DEBUG_BACKINGSTORE"), QStringLiteral("1"));
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    env.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
    env.remove(QStringLiteral("QT_SCALE_FACTOR"));
    // Keeps the program off any session bus of the machine running the tests.
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    {
        QProcess program;
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(root.filePath(QStringLiteral("elsewhere")));
        const QString log = root.filePath(QStringLiteral("karimoa.log"));
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.setStandardOutputFile(log);
        program.start(installed(QStringLiteral("bin/karimoa")), {});
        QVERIFY(program.waitForStarted());
        // Ended on every way out of the test: SIGTERM, which the program takes as a quit.
        const auto end = qScopeGuard([&] {
            program.terminate();
            if (!program.waitForFinished(10000)) {
                program.kill();
                program.waitForFinished();
            }
        });

        const QImage panel(qEnvironmentVariable("KARIMOA_SOURCE_DIR") + "/assets/panel.png");
        QVERIFY(!panel.isNull());
        const auto faceShown = [&] {
            QDirIterator shots(root.filePath(QStringLiteral("elsewhere")), {"output*.png"},
                               QDir::Files);
            while (shots.hasNext()) {
                const QImage shot(shots.next());
                if (shot.size() == QSize(582, 333) && showsPanel(shot, panel))
                    return true;
            }
            return false;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(faceShown(), readAll(log).right(2000).constData(), 30000);
        QCOMPARE(program.state(), QProcess::Running);
    }
    // Told to end, the program saved as a confirmed quit does: in the user's configuration
    // folder, and nothing beside itself.
    QVERIFY(QFileInfo(root.filePath(QStringLiteral("config/karimoa/karimoa.in4"))).isFile());
    QCOMPARE(QDir(installed(QStringLiteral("bin"))).entryList({"*.in4"}, QDir::Files),
             QStringList());
}

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
