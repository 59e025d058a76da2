/*
 * Drives the import dialog the way a user does, by clicks, check marks and queued answers, and
 * then looks at the files on disk. Before each test init() makes a fresh temporary folder with a
 * fare and a tape folder in it, and feed() puts a private copy of the sample feed beside them. A
 * ScriptedHost made ahead of the dialog holds the answers to its questions and records the
 * messages shown. Reading and importing run in the background, so each test starts a step, waits
 * until busy() turns false, and then compares rows, texts and file names.
 */
#include "settings/GtfsImportDialog.h"
#include "support/OptionControls.h"
#include "support/ScriptedHost.h"

#include "route/FareFile.h"
#include "settings/frmOption.h"
#include "settings/frmOptionUi.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <zip.h>

// The options window's import from open data, offscreen: the routes as listed, an import
// of the chosen ones into both folders, the question before a file is replaced, and a
// cancelled import that writes nothing.
class tst_GtfsImportDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void listsAndImports();
    void asksBeforeReplacing_data();
    void asksBeforeReplacing();
    void cancelWritesNothing();
    void zipOfSeveralFeeds();
    void unreadableFeed();
    void openedFromTheFolderPage();

private:
    QString feed(const QString& name = QStringLiteral("feed")) const;
    QString fares() const { return m_dir->filePath(QStringLiteral("fares")); }
    QString tapes() const { return m_dir->filePath(QStringLiteral("tapes")); }
    static QStringList files(const QString& folder);
    // The rows as "number route direction checked/disabled".
    static QStringList rows(const GtfsImportDialog& dialog);
    static void uncheck(GtfsImportDialog& dialog, const QString& number);

    // Held by pointer so that init() can swap in a new folder; dropping the old QTemporaryDir
    // removes it with its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_GtfsImportDialog::init()
{
    // Qt Test calls init() before each test function and again before each data row, so the second
    // row of asksBeforeReplacing() doesn't find the files of the first.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(fares()) && QDir().mkpath(tapes()));
}

// Copies the sample feed into the test's own folder, so a test may delete from it, as
// unreadableFeed() does. Needs KARIMOA_SOURCE_DIR in the environment. QFile::copy doesn't
// overwrite, so two feeds in one test need different names.
QString tst_GtfsImportDialog::feed(const QString& name) const
{
    const QDir source(qEnvironmentVariable("KARIMOA_SOURCE_DIR") + "/tests/data/gtfs/feed");
    const QString target = m_dir->filePath(name);
    QDir().mkpath(target);
    for (const QString& file : source.entryList(QDir::Files))
        QFile::copy(source.filePath(file), target + '/' + file);
    return target;
}

QStringList tst_GtfsImportDialog::files(const QString& folder)
{
    // Hidden and system entries are listed too, so a temporary file left under a hidden name would
    // break the comparisons. Names are sorted as text: 12.hy3 comes before 3.hy3.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QStringList tst_GtfsImportDialog::rows(const GtfsImportDialog& dialog)
{
    QStringList out;
    for (int i = 0; i < dialog.routes()->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = dialog.routes()->topLevelItem(i);
        // The enabled flag is tested first, so a row that can't be imported reads as disabled
        // whatever its check box holds.
        const QString state = !(row->flags() & Qt::ItemIsEnabled) ? QStringLiteral("disabled")
                              : row->checkState(0) == Qt::Checked ? QStringLiteral("checked")
                                                                  : QStringLiteral("unchecked");
        out << QStringLiteral("%1 %2 %3 %4").arg(row->text(0), row->text(1), row->text(3), state);
    }
    return out;
}

// Clears the check mark of each row with this number. A number that isn't listed changes nothing
// and reports nothing.
void tst_GtfsImportDialog::uncheck(GtfsImportDialog& dialog, const QString& number)
{
    for (int i = 0; i < dialog.routes()->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = dialog.routes()->topLevelItem(i);
        if (row->text(0) == number)
            row->setCheckState(0, Qt::Unchecked);
    }
}

void tst_GtfsImportDialog::listsAndImports()
{
    ScriptedHost host;
    GtfsImportDialog dialog(fares(), tapes());
    dialog.show();
    // The feed chosen as a folder, through the desktop's folder choice.
    host.folderAnswers << feed();
    // The button is looked up by its caption, so a changed caption ends the test at the QVERIFY
    // below.
    QPushButton* folderButton = nullptr;
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("フォルダー..."))
            folderButton = button;
    QVERIFY(folderButton);
    QTest::mouseClick(folderButton, Qt::LeftButton);
    QCOMPARE(host.folderDialogTitles,
             QStringList{QStringLiteral("GTFS フィードのフォルダーを選択してください")});
    // The click has returned while the reading is still going on, and no second step may be
    // started meanwhile.
    QVERIFY(dialog.busy());
    QVERIFY(!dialog.importButton()->isEnabled());
    // QTRY_VERIFY keeps the event loop running while it waits, which lets the result of the
    // reading arrive; a plain QVERIFY would fail here.
    QTRY_VERIFY(!dialog.busy());
    // As hy3 gtfs --list: what can be imported checked, what cannot disabled with its reason.
    QCOMPARE(rows(dialog), (QStringList{"3 R1 0 checked", "10003 R1 1 checked", "12 R2 0 checked",
                                        "1 R3 0 disabled"}));
    // Column 8 holds the reason for a row that can't be imported, and the first and last stop for
    // one that can.
    QCOMPARE(dialog.routes()->topLevelItem(3)->text(8),
             QStringLiteral("ゾーン「Z1」からゾーン「Z1」への運賃がありません（停留所 S1「駅前」"
                            "から停留所 S2「駅前二丁目」まで）"));
    QCOMPARE(dialog.routes()->topLevelItem(0)->text(8), QStringLiteral("駅前 → 大学"));
    QVERIFY(dialog.importButton()->isEnabled());
    QVERIFY(!dialog.cancelButton()->isEnabled());
    QVERIFY(files(fares()).isEmpty()); // a list writes nothing

    // With 10003 unchecked and route 1 disabled, the numbers 3 and 12 are left to import.
    uncheck(dialog, "10003");
    dialog.licence()->setText("CC BY 4.0");
    QTest::mouseClick(dialog.importButton(), Qt::LeftButton);
    QVERIFY(dialog.busy());
    QVERIFY(dialog.cancelButton()->isEnabled());
    QVERIFY(!dialog.importButton()->isEnabled());
    QTRY_VERIFY(!dialog.busy());
    QVERIFY2(dialog.status()->text().startsWith("取り込みました。"),
             qPrintable(dialog.report()->toPlainText()));
    // Each number gives three files here and one in the tape folder, and each folder gets its own
    // SOURCE.txt: 2 x 3 + 1 = 7 names here, 2 + 1 = 3 there.
    QCOMPARE(files(fares()), (QStringList{"12.hy3", "12names.csv", "12trip.csv", "3.hy3",
                                          "3names.csv", "3trip.csv", "SOURCE.txt"}));
    QCOMPARE(files(tapes()), (QStringList{"12tp.csv", "3tp.csv", "SOURCE.txt"}));
    QVERIFY(host.messages.isEmpty()); // nothing was there to replace
    QVERIFY(dialog.report()->toPlainText().contains("3.hy3、3tp.csv: R1 方向 0（駅前 → 大学）"));
    // 公園南, 東口 of route 3.
    QVERIFY2(dialog.report()->toPlainText().contains("停留所名 1 件の半角文字を全角にしました"),
             qPrintable(dialog.report()->toPlainText()));
    QFile note(fares() + "/SOURCE.txt");
    QVERIFY(note.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(note.readAll());
    QVERIFY2(text.contains("ライセンス: CC BY 4.0\n"), qPrintable(text));
    QVERIFY2(
        text.contains(
            "  12.hy3、12tp.csv、12names.csv、12trip.csv: 系統 R2「12系統 港線」方向 0、便 T900\n"),
        qPrintable(text));

    // The same fare file as the tool makes.
    QFile fare(fares() + "/3.hy3");
    QVERIFY(fare.open(QIODevice::ReadOnly));
    const QByteArray bytes = fare.readAll();
    const FareFile::Records records = FareFile::readRecords(bytes, *FareFile::readCount(bytes));
    QVERIFY(records.ok());
    QCOMPARE(records.value().size(), std::size_t(7));
    // Index 4 is the fifth of the seven records. Its full-width comma shows that the conversion
    // counted in the report reached the file as well.
    QCOMPARE(records.value()[4].StopName, QStringLiteral("公園南，東口"));
}

void tst_GtfsImportDialog::asksBeforeReplacing_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("yes, replace") << true;
    QTest::newRow("no, keep") << false;
}

void tst_GtfsImportDialog::asksBeforeReplacing()
{
    QFETCH(bool, replace);
    ScriptedHost host;
    // The extension is in capitals on purpose: the import would name its file 3.hy3, so the dialog
    // has to find the existing one regardless of case.
    QFile old(fares() + "/3.HY3"); // the file the unit would read for route 3
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    old.close();
    GtfsImportDialog dialog(fares(), tapes());
    dialog.openFeed(feed());
    QTRY_VERIFY(!dialog.busy());
    // The answer must be queued before the click, because the question is put and answered inside
    // it: the message is already recorded on the next line, with no event loop run in between.
    host.answers << (replace ? Host::Answer::Yes : Host::Answer::No);
    QTest::mouseClick(dialog.importButton(), Qt::LeftButton);
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages[0].title, GtfsImportDialog::Title);
    QCOMPARE(host.messages[0].icon, Host::Icon::Question);
    QCOMPARE(host.messages[0].buttons, Host::Buttons::YesNo);
    QCOMPARE(host.messages[0].text,
             QStringLiteral("次のファイルはもうあります。置き換えますか？\r\n%1\r\n"
                            "「いいえ」では、それらの系統は取り込みません。")
                 .arg(fares() + "/3.HY3"));
    QTRY_VERIFY(!dialog.busy());
    QVERIFY(QFile(fares() + "/3.HY3").open(QIODevice::ReadOnly));
    QFile again(fares() + "/3.HY3");
    QVERIFY(again.open(QIODevice::ReadOnly));
    // The old bytes must be gone after Yes and still there after No, hence the comparison with
    // !replace.
    QCOMPARE(again.readAll() == "old", !replace);
    // The others are imported either way; route 3's broadcast, names and trip files only
    // when replaced.
    QStringList made{"10003.hy3",   "10003names.csv", "10003trip.csv", "12.hy3",
                     "12names.csv", "12trip.csv",     "3.HY3"};
    if (replace)
        made << "3names.csv"
             << "3trip.csv";
    // SOURCE.txt goes last because the list is sorted and the other names start with a digit. That
    // makes 10 names after Yes and 8 after No; the fare file keeps the name 3.HY3 in both.
    QCOMPARE(files(fares()), made << "SOURCE.txt");
    QCOMPARE(QFile::exists(tapes() + "/3tp.csv"), replace);
}

void tst_GtfsImportDialog::cancelWritesNothing()
{
    ScriptedHost host;
    GtfsImportDialog dialog(fares(), tapes());
    dialog.openFeed(feed());
    QTRY_VERIFY(!dialog.busy());
    // Stopped in the same turn of the event loop as it started: whatever the reading got
    // to, nothing is put in place, and nothing it wrote beside a target stays.
    QTest::mouseClick(dialog.importButton(), Qt::LeftButton);
    QVERIFY(dialog.cancelButton()->isEnabled());
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    // Checked without waiting: the cancel takes effect within the click itself.
    QVERIFY(!dialog.busy());
    QCOMPARE(dialog.status()->text(), QStringLiteral("取込を中止しました。何も書いていません。"));
    // A run that had finished before the cancel delivers nothing afterwards: what it wrote
    // goes with its dropped answer.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QCOMPARE(files(fares()), QStringList());
    QCOMPARE(files(tapes()), QStringList());
    QVERIFY(dialog.importButton()->isEnabled()); // and the list is there to try again
    // The second import shows that the cancel leaves nothing behind that would stop a new run. The
    // three routes are still checked, so 3 x 3 files and SOURCE.txt appear.
    QTest::mouseClick(dialog.importButton(), Qt::LeftButton);
    QTRY_VERIFY(!dialog.busy());
    QCOMPARE(files(fares()),
             (QStringList{"10003.hy3", "10003names.csv", "10003trip.csv", "12.hy3", "12names.csv",
                          "12trip.csv", "3.hy3", "3names.csv", "3trip.csv", "SOURCE.txt"}));
}

void tst_GtfsImportDialog::zipOfSeveralFeeds()
{
    ScriptedHost host;
    // Two feeds in one ZIP file: the dialog asks which, and reads that one alone.
    const QString a = feed("a");
    const QString b = feed("b");
    const QString zip = m_dir->filePath("two.zip");
    int code = 0;
    // ZIP_CREATE is needed because the archive doesn't exist yet.
    zip_t* archive = zip_open(QFile::encodeName(zip).constData(), ZIP_CREATE, &code);
    QVERIFY(archive);
    for (const QString& folder : {a, b}) {
        for (const QString& file : QDir(folder).entryList(QDir::Files)) {
            // Start 0 and length -1 take the whole file. Once zip_file_add succeeds the archive
            // owns the source, so it isn't freed here.
            zip_source_t* data =
                zip_source_file(archive, QFile::encodeName(folder + '/' + file).constData(), 0, -1);
            // The folder's own name becomes the first part of the entry, as in a/stop_times.txt,
            // which is what keeps the two feeds apart inside the ZIP file.
            const QByteArray name = (QFileInfo(folder).fileName() + '/' + file).toUtf8();
            QVERIFY(zip_file_add(archive, name.constData(), data, ZIP_FL_ENC_UTF_8) >= 0);
        }
    }
    // libzip writes the archive on closing, so this has to succeed before the dialog opens the
    // file.
    QCOMPARE(zip_close(archive), 0);
    GtfsImportDialog dialog(fares(), tapes());
    dialog.openFeed(zip);
    QVERIFY(!dialog.busy());
    QVERIFY(dialog.zipFolders()->isVisibleTo(&dialog));
    QCOMPARE(dialog.zipFolders()->count(), 2);
    QCOMPARE(dialog.status()->text(),
             QStringLiteral("この ZIP ファイルには 2 つのフィードがあります。"
                            "読むフィードを選んでください。"));
    QCOMPARE(dialog.routes()->topLevelItemCount(), 0);
    dialog.zipFolders()->setCurrentIndex(1);
    // Setting the index in code doesn't emit activated(), which QComboBox keeps for a choice by
    // the user, so the test emits it itself.
    Q_EMIT dialog.zipFolders()->activated(1);
    QTRY_VERIFY(!dialog.busy());
    // One feed has four rows; eight would mean that both had been read.
    QCOMPARE(dialog.routes()->topLevelItemCount(), 4);
}

void tst_GtfsImportDialog::unreadableFeed()
{
    ScriptedHost host;
    const QString broken = feed();
    // Taken from the copy in the temporary folder, so the sample feed stays whole for the other
    // tests.
    QVERIFY(QFile::remove(broken + "/stop_times.txt"));
    GtfsImportDialog dialog(fares(), tapes());
    dialog.openFeed(broken);
    QTRY_VERIFY(!dialog.busy());
    QCOMPARE(dialog.status()->text(), QStringLiteral("フィードを読めませんでした。"));
    QCOMPARE(dialog.report()->toPlainText(),
             broken + QStringLiteral(" に stop_times.txt がありません"));
    QCOMPARE(dialog.routes()->topLevelItemCount(), 0);
    QVERIFY(!dialog.importButton()->isEnabled());
}

void tst_GtfsImportDialog::openedFromTheFolderPage()
{
    ScriptedHost host;
    frmOption options;
    frmOptionUi& ui = optionControls(options);
    ui.Text2[0]->setText(fares());
    ui.Text2[1]->setText(tapes());
    QCOMPARE(ui.cmdGtfsImport->text(), QStringLiteral("GTFSから取込..."));
    QCOMPARE(ui.cmdGtfsImport->parentWidget(), static_cast<QWidget*>(ui.Frame1[0]));
    // The dialog opens over the options window with the page's two folders.
    QStringList shown;
    // Set up before the click, because click() doesn't return until the dialog is closed. The
    // timer fires in the dialog's own event loop, reads its labels and closes it. Capturing shown
    // by reference works since this function is still waiting in click() at that time.
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<GtfsImportDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), GtfsImportDialog::Title);
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            shown << label->text();
        dialog->close();
    });
    ui.cmdGtfsImport->click();
    QVERIFY2(shown.contains(fares()) && shown.contains(tapes()), qPrintable(shown.join('|')));
}

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(tst_GtfsImportDialog)
#include "tst_gtfsimportdialog.moc"
