// The options window reading a ticket plug-in: the chooser, the property list and remarks,
// the preview size and companies handed to the control panel, and the settings load that
// passes over a plug-in it cannot use.
#include "FakeWindows.h"
#include "settings/frmOption.h"
#include "support/OptionControls.h"
#include "support/ScriptedHost.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// Drives the options window through its real controls, with a scripted host answering the file
// dialog and recording message boxes, and a fake control panel recording the calls it receives.
// Sample plug-ins are read from disk, and a broken one is written on the spot. The tests cover two
// ways in: the chooser button, which reports an unusable file in a message, and the restore of
// saved options, which stays silent. They also check the number SetPlgin returns when called
// directly.
class TestSetPlgin : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void chooserReadsThePlugin_data();
    void chooserReadsThePlugin();
    void unusablePluginChangesNothing();
    void settingsLoadPassesOverABadPlugin();
};

namespace {

QString sample(const QString& name)
{
    // The samples are found through the environment, so KARIMOA_SOURCE_DIR must be set before the
    // test runs; unset, the path would begin at /samples/plugins.
    return qEnvironmentVariable("KARIMOA_SOURCE_DIR") + QStringLiteral("/samples/plugins/") + name;
}

} // namespace

void TestSetPlgin::chooserReadsThePlugin_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("lines");
    // The panel calls are compared as a whole list, so their order counts as well: clear, then
    // size, then companies.
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("companies");
    // A plug-in without companies must still clear the list, but must not call AddCompanies.
    QTest::newRow("plain") << QStringLiteral("plain.4SP") << 6
                           << QStringList{QStringLiteral("ClearCompanyList"),
                                          QStringLiteral("SetPreviewSize 220 93")}
                           << QStringList{};
    QTest::newRow("barcode") << QStringLiteral("barcode.4SP") << 10
                             << QStringList{QStringLiteral("ClearCompanyList"),
                                            QStringLiteral("SetPreviewSize 220 93"),
                                            QStringLiteral("AddCompanies")}
                             << QStringList{QStringLiteral("みなと交通"),
                                            QStringLiteral("やまなみバス")};
}

void TestSetPlgin::chooserReadsThePlugin()
{
    QFETCH(QString, file);
    QFETCH(int, lines);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, companies);
    ScriptedHost host;
    FakeWindows w;
    // A leftover name, so that a missing clear would show up in the final company list.
    w.companies << QStringLiteral("前の会社");
    frmOption o(&w);
    optionControls(o).chkUseSeiriPrev->click();
    // The answer has to be queued before the click, because click() runs the chooser to its end
    // before returning.
    host.fileAnswers.enqueue(sample(file));
    optionControls(o).Command1->click();

    QVERIFY(host.messages.isEmpty());
    QCOMPARE(optionControls(o).txtSeiriPlgDir->text(), sample(file));
    // Checked before the items are read: a wrong count ends the test here, where item() could
    // otherwise return null.
    QCOMPARE(optionControls(o).List1->count(), lines);
    QCOMPARE(optionControls(o).List1->item(0)->text(), QStringLiteral("日付の印字 ---> 可能"));
    // Seven characters are just the label with its colon; the value after it is not compared.
    QCOMPARE(optionControls(o).List1->item(lines - 1)->text().left(7),
             QStringLiteral("社名切り替え:"));
    QVERIFY(
        optionControls(o).txtPlginComment->toPlainText().contains(QStringLiteral("見本です。")));
    // Compared before SetPlgin is called directly below, so that call cannot affect the record.
    QCOMPARE(w.calls, calls);
    QCOMPARE(w.companies, companies);
    QCOMPARE(o.SetPlgin(sample(file)), 2);
}

void TestSetPlgin::unusablePluginChangesNothing()
{
    ScriptedHost host;
    FakeWindows w;
    frmOption o(&w);
    optionControls(o).chkUseSeiriPrev->click();
    host.fileAnswers.enqueue(sample(QStringLiteral("barcode.4SP")));
    optionControls(o).Command1->click();
    // Kept because the failure text must later appear above exactly these remarks.
    const QString remarks = optionControls(o).txtPlginComment->toPlainText();
    // Drops the calls of the successful choice, leaving the record to the failing one.
    w.calls.clear();

    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.4SP"));
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The third line uses a font that was never declared, hence the line number 3 in the expected
    // remarks.
    f.write("ticket-plugin 1\nsize 100 100\ntext nofont 0 0 10 10 left \"x\"\n");
    // Closing flushes the text to disk before the window opens the file.
    f.close();
    host.fileAnswers.enqueue(bad);
    optionControls(o).Command1->click();

    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages[0].text,
             QStringLiteral("指定したファイルはプラグインでないか、内容が不正です"));
    QCOMPARE(host.messages[0].title, QStringLiteral("プラグインロードエラー"));
    QCOMPARE(host.messages[0].icon, Host::Icon::Critical);
    // The company list was emptied before the read; nothing else changed.
    QCOMPARE(w.calls, QStringList{QStringLiteral("ClearCompanyList")});
    QCOMPARE(optionControls(o).txtSeiriPlgDir->text(), sample(QStringLiteral("barcode.4SP")));
    QCOMPARE(optionControls(o).List1->count(), 10);
    // The remarks box tells why, above the remarks of the plug-in still in use.
    QCOMPARE(optionControls(o).txtPlginComment->toPlainText(),
             QStringLiteral("選んだ bad.4SP は使えません:\n3 行目: 書体「nofont」はこれより上で宣言"
                            "されていません\n――――\n") +
                 remarks);
    // 0 marks a file that cannot be used, against 2 for the readable samples above.
    QCOMPARE(o.SetPlgin(bad), 0);
    QCOMPARE(o.SetPlgin(dir.path()), 0); // a folder is no plug-in
}

void TestSetPlgin::settingsLoadPassesOverABadPlugin()
{
    ScriptedHost host;
    FakeWindows w;
    frmOption o(&w);
    // Starting from the window's own options leaves the preview fields as the sole difference.
    OptionInfo info = o.GetOptionInfo();
    info.preview.UsePreview = 1;
    info.preview.PluginFile = QStringLiteral("/nowhere/gone.4SP");
    // A missing plug-in neither fails the restore nor raises a message.
    QVERIFY(!o.SetOptionInfo(info).failed());
    QVERIFY(host.messages.isEmpty());
    QCOMPARE(optionControls(o).List1->count(), 0);
    QCOMPARE(optionControls(o).txtSeiriPlgDir->text(),
             QStringLiteral("/nowhere/gone.4SP")); // kept as saved

    // Restoring a usable plug-in into the same window shows that the earlier miss does not block a
    // later load.
    info.preview.PluginFile = sample(QStringLiteral("plain.4SP"));
    QVERIFY(!o.SetOptionInfo(info).failed());
    QCOMPARE(optionControls(o).List1->count(), 6);
    QVERIFY(w.calls.contains(QStringLiteral("SetPreviewSize 220 93")));
}

QTEST_MAIN(TestSetPlgin)
#include "tst_setplgin.moc"
