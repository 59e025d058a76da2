// The options beyond the settings file: edited in the options window, taken at "OK" only,
// kept in their own INI file beside the settings file (which stays byte for byte as it
// was), restored at the next start, and held to sane values whatever that file says.

#include "FakeWindows.h"
#include "settings/ExtraSettingsFile.h"
#include "settings/frmOption.h"
#include "settings/mdlIniIoEx.h"
#include "support/OptionControls.h"
#include "support/ScriptedHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Stands for one program start: a window set of its own with the options applied to it once. The
// order of the members matters, since option keeps the address of windows: windows is built first
// and destroyed last.
struct Start
{
    FakeWindows windows;
    frmOption option{&windows};
    Start() { option.SetProp(); }
    frmOptionUi& ui() { return optionControls(option); }
};

// Gives an empty array both for an empty file and for one that cannot be opened, so two results
// are comparable only where the file is known to exist. The test therefore checks that each save
// succeeded before it reads.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each test makes its own temporary directory, so no INI file left by one can be picked up by
// another.
class tst_ExtraSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void editedConfirmedSavedAndRestored();
    void aFirstStartWritesNoFile();
    void valuesAreHeldToWhatTheControlsTake();
    void aFileThatCannotBeWrittenIsReported();
};

// Plays three program starts in a row. They share nothing but the temporary directory, so whatever
// a later start knows must have come from disk.
void tst_ExtraSettings::editedConfirmedSavedAndRestored()
{
    ScriptedHost host;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("karimoa.in4"));
    const QString ini = dir.filePath(QStringLiteral("karimoa.ini"));
    QCOMPARE(ExtraSettingsFile::pathBeside(path), ini);

    Start s;
    // Saved while the extra options still have their defaults; these bytes are the reference for
    // the save made after the edits.
    QVERIFY(!mdlIniIoEx::SaveSettings(s.option.options(), s.windows, path).failed());
    const QByteArray plainSettings = bytesOf(path);

    s.ui().chkStopRequest->setChecked(true);
    s.ui().txtStopRequestSound->setText(QStringLiteral("/音/降車.wav"));
    s.ui().chkChildFares->setChecked(true);
    s.ui().spnChildFareSeconds->setValue(5);
    // Entry 3 of the list is NameForms::KanaAndEnglish, which the INI file keeps as the text
    // "kana+english" and not as a number.
    s.ui().cboNameForms->setCurrentIndex(3);
    s.ui().spnNameSeconds->setValue(7);
    s.ui().chkEnglishAnnouncement->setChecked(true);
    // Not confirmed yet: the program, and a save, keep what was confirmed.
    QCOMPARE(s.option.options().extra(), ExtraOptions());
    s.ui().Command4->click();

    ExtraOptions expected;
    expected.stopRequest = true;
    expected.stopRequestSound = QStringLiteral("/音/降車.wav");
    expected.childFares = true;
    expected.childFareSeconds = 5;
    expected.nameForms = ExtraOptions::NameForms::KanaAndEnglish;
    expected.nameSeconds = 7;
    expected.englishAnnouncement = true;
    QCOMPARE(s.option.options().extra(), expected);
    QCOMPARE(s.windows.extra, expected); // applied with the rest at "OK"

    QVERIFY(!mdlIniIoEx::SaveSettings(s.option.options(), s.windows, path).failed());
    QCOMPARE(bytesOf(path), plainSettings); // the settings file's format is untouched
    const QSettings written(ini, QSettings::IniFormat);
    QCOMPARE(written.value(QStringLiteral("StopNames/Alternate")).toString(),
             QStringLiteral("kana+english"));
    QCOMPARE(written.value(QStringLiteral("ChildFares/Seconds")).toInt(), 5);

    // The next start.
    Start next;
    QVERIFY(!mdlIniIoEx::LoadSettings(next.option, next.windows, path).failed());
    QCOMPARE(next.option.options().extra(), expected);
    QCOMPARE(next.windows.extra, expected);
    QVERIFY(next.ui().chkStopRequest->isChecked());
    QCOMPARE(next.ui().cboNameForms->currentIndex(), 3);
    // The interval is usable because entry 3 was restored; while the alternation is off, as at a
    // first start, the same box is disabled.
    QVERIFY(next.ui().spnNameSeconds->isEnabled());
    QCOMPARE(next.ui().txtStopRequestSound->text(), QStringLiteral("/音/降車.wav"));

    // Also without a settings file: the file of its own is read all the same.
    QVERIFY(QFile::remove(path));
    Start third;
    QVERIFY(!mdlIniIoEx::LoadSettings(third.option, third.windows, path).failed());
    QCOMPARE(third.option.options().extra(), expected);
}

// Options that still have their defaults must not leave an INI file behind, even after "OK" and a
// successful save.
void tst_ExtraSettings::aFirstStartWritesNoFile()
{
    ScriptedHost host;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("karimoa.in4"));
    Start s;
    QVERIFY(!s.ui().spnChildFareSeconds->isEnabled()); // alternations off: no interval
    QVERIFY(!s.ui().spnNameSeconds->isEnabled());
    s.ui().Command4->click();
    QVERIFY(!mdlIniIoEx::SaveSettings(s.option.options(), s.windows, path).failed());
    QVERIFY(QFile::exists(path));
    // Comparing the whole listing also catches an extra file under an unexpected name.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"karimoa.in4"});
}

void tst_ExtraSettings::valuesAreHeldToWhatTheControlsTake()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("karimoa.ini"));
    QFile file(ini);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // What each value becomes: "yes please" is no truth value and gives false, 99 falls to
    // MaxSeconds, -4 rises to MinSeconds, the unknown "Romaji" gives Off, and both "true" and "1"
    // switch an option on.
    file.write("[StopRequest]\nShown=yes please\n[ChildFares]\nAlternate=true\nSeconds=99\n"
               "[StopNames]\nAlternate=Romaji\nSeconds=-4\nEnglishAnnouncement=1\n");
    file.close();
    const ExtraOptions read = ExtraSettingsFile::read(ini);
    QVERIFY(!read.stopRequest);
    QVERIFY(read.childFares);
    QCOMPARE(read.childFareSeconds, ExtraOptions::MaxSeconds);
    QCOMPARE(read.nameForms, ExtraOptions::NameForms::Off);
    QCOMPARE(read.nameSeconds, ExtraOptions::MinSeconds);
    QVERIFY(read.englishAnnouncement);

    // Only a regular file of a sane size is read.
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The valid setting comes first on purpose: these 28 bytes plus MaxFileBytes of '#' exceed the
    // limit, and a reader that took just the beginning would return childFares as true instead of
    // the defaults.
    file.write("[ChildFares]\nAlternate=true\n");
    file.write(QByteArray(ExtraSettingsFile::MaxFileBytes, '#'));
    file.close();
    QCOMPARE(ExtraSettingsFile::read(ini), ExtraOptions());
    // The file has to go first, because mkdir fails while the name is taken.
    QVERIFY(QFile::remove(ini) && QDir().mkdir(ini));
    QCOMPARE(ExtraSettingsFile::read(ini), ExtraOptions());
}

void tst_ExtraSettings::aFileThatCannotBeWrittenIsReported()
{
    ScriptedHost host;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("karimoa.in4"));
    // A directory under the INI file's name makes writing it fail, whatever rights the test runs
    // with.
    QVERIFY(QDir().mkdir(dir.filePath(QStringLiteral("karimoa.ini"))));
    Start s;
    // One option must differ from its default; otherwise the save has no INI file to write and
    // nothing can fail.
    s.ui().chkChildFares->setChecked(true);
    s.ui().Command4->click();
    // The failure of the second file comes back as error 70 and as one message, although the
    // settings file was written.
    const SettingsError e = mdlIniIoEx::SaveSettings(s.option.options(), s.windows, path);
    QCOMPARE(e.number, 70);
    QCOMPARE(host.messages.size(), 1);
    QVERIFY(QFile::exists(path)); // the settings file itself was saved
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("karimoa.ini"))).isDir());
}

QTEST_MAIN(tst_ExtraSettings)
#include "tst_extrasettings.moc"
