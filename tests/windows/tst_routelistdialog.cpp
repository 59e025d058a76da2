// The route list on the control panel: opened by a right-click on the route box or by F2,
// a route chosen there set as the keypad sets it, and the route box's tool tip after a set
// that found no fare file.

#include "WindowsFixture.h"

#include "windows/RouteBox.h"
#include "windows/RouteListDialog.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

class tst_RouteListDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dialogShowsTheRoutes();
    void openedAndChosen_data();
    void openedAndChosen();
    void refusedWhileNoRouteCanBeSet();
    void failedSetNamesTheFileLookedFor();
    void fareFolderForThisRunUntilTheOptionsChangeIt_data();
    void fareFolderForThisRunUntilTheOptionsChangeIt();
};

namespace {

// Places on the panel of the route box of each entry face.
const QPoint kKeypadRoute(40, 18);
const QPoint kListRoute(20, 65);

QStringList rowsOf(const QTreeWidget& list)
{
    QStringList rows;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list.topLevelItem(i);
        rows << item->text(0) + u'|' + item->text(1) + u'|' + item->text(2);
    }
    return rows;
}

// Runs then() on the route list once it is open; opened tells whether it was.
struct WhenListOpen
{
    bool opened = false;
    QStringList rows;
    QString current;

    explicit WhenListOpen(std::function<void(RouteListDialog&)> then)
    {
        QTimer::singleShot(0, [this, then] {
            auto* dialog = dynamic_cast<RouteListDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            opened = true;
            const auto* list = dialog->findChild<QTreeWidget*>();
            rows = rowsOf(*list);
            current = list->currentItem() ? list->currentItem()->text(0) : QString();
            then(*dialog);
        });
    }
};

void rightClick(QWidget* at, const QPoint& where)
{
    const QPoint local = at->mapFrom(at->window(), where);
    QContextMenuEvent event(QContextMenuEvent::Mouse, local, at->mapToGlobal(local));
    QApplication::sendEvent(at, &event);
}

void pressF2(QWidget* receiver)
{
    QKeyEvent event(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(receiver, &event);
}

void choose(RouteListDialog& dialog, int row)
{
    auto* list = dialog.findChild<QTreeWidget*>();
    list->setCurrentItem(list->topLevelItem(row));
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

std::vector<RouteRow> stops(const QStringList& names)
{
    return WindowsFixture::rows(names);
}

} // namespace

void tst_RouteListDialog::dialogShowsTheRoutes()
{
    std::vector<RouteList::Entry> entries(3);
    entries[0] = {3, "/f/3.hy3", 2, "駅前", "車庫", {}};
    entries[1] = {12, "/f/12.hy3", 32, "駅前", "山の手営業所", {}};
    entries[2] = {40, "/f/40.hy3", 0, {}, {}, DataIo::CountZeroText};
    RouteListDialog dialog(QStringLiteral("/f"), entries, nullptr);
    auto* list = dialog.findChild<QTreeWidget*>();
    QCOMPARE(rowsOf(*list), QStringList({"3|駅前 → 車庫|2", "12|駅前 → 山の手営業所|32",
                                         "40|" + DataIo::CountZeroText + "|"}));
    QCOMPARE(list->currentItem()->text(0), QStringLiteral("3"));
    dialog.setCurrentRoute(12);
    QCOMPARE(dialog.chosen(), std::nullopt); // not accepted yet
    dialog.accept();
    QCOMPARE(dialog.chosen(), std::optional<qint32>(12));

    RouteListDialog none(QStringLiteral("/f"), {}, nullptr);
    auto* ok = none.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    QCOMPARE(ok->text(), QStringLiteral("設定"));
    QVERIFY(!ok->isEnabled());
    QCOMPARE(none.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text(),
             QStringLiteral("キャンセル"));
}

void tst_RouteListDialog::openedAndChosen_data()
{
    QTest::addColumn<int>("face");    // the entry face in front
    QTest::addColumn<QString>("how"); // "click" on the route box, "F2" at "panel" or "face"
    QTest::newRow("right-click on the keypad's route") << 1 << "click";
    QTest::newRow("right-click on the route digit lists") << 0 << "click";
    QTest::newRow("F2 at the panel") << 0 << "F2 panel";
    QTest::newRow("F2 at the face") << 1 << "F2 face";
}

void tst_RouteListDialog::openedAndChosen()
{
    QFETCH(int, face);
    QFETCH(QString, how);
    WindowsFixture f;
    f.writeRoute(QStringLiteral("345"), stops({"駅前", "市役所前", "本町", "終点"}));
    f.writeRoute(QStringLiteral("12"), stops({"山の手", "車庫"}));
    frmCtl& ctl = f.ctl();
    if (face == 0 && ctl.frontFace() == 1)
        ctl.Frame1_DblClick(1);
    if (face == 1 && ctl.frontFace() == 0)
        ctl.Frame1_DblClick(0);
    QCOMPARE(ctl.frontFace(), face);

    WhenListOpen list([](RouteListDialog& dialog) { choose(dialog, 1); });
    if (how == QLatin1String("click")) {
        const QPoint at = face == 1 ? kKeypadRoute : kListRoute;
        rightClick(ctl.childAt(at), at);
    } else {
        pressF2(how.endsWith(QLatin1String("face")) ? &f.form->window() : &ctl);
    }
    QVERIFY(list.opened);
    QCOMPARE(list.rows, QStringList({"12|山の手 → 車庫|2", "345|駅前 → 終点|4"}));
    // As if typed on the keypad: 系統 3 4 5 区間 1 リセット, with the keypad in front.
    QCOMPARE(ctl.data().RouteText(), QStringLiteral("345"));
    QCOMPARE(ctl.data().RowCount(), qint16(4));
    QCOMPARE(ctl.data().CurIndex(), qint16(0));
    QCOMPARE(ctl.frontFace(), 1);
    QCOMPARE(ctl.selection().keypadRoute(), QStringLiteral("345"));
    QCOMPARE(ctl.selection().keypadSection(), QStringLiteral("1"));
    QCOMPARE(f.host.waits, QList<int>({3000}));

    // Opened again, it starts at the route set; Esc closes it and nothing changes.
    WhenListOpen again([](RouteListDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    pressF2(&ctl);
    QVERIFY(again.opened);
    QCOMPARE(again.current, QStringLiteral("345"));
    QCOMPARE(f.host.waits.size(), 1);
}

void tst_RouteListDialog::refusedWhileNoRouteCanBeSet()
{
    WindowsFixture f;
    f.writeRoute(QStringLiteral("345"), stops({"駅前", "市役所前"}));
    frmCtl& ctl = f.ctl();
    QVERIFY(ctl.setRouteOnKeypad(QStringLiteral("345"), QStringLiteral("1")));
    // Display erase disables the entry faces and with them their resets.
    QTest::keyClick(&ctl, Qt::Key_Period);
    QVERIFY(!ctl.setRouteOnKeypad(QStringLiteral("345"), QStringLiteral("1")));
    WhenListOpen list([](RouteListDialog& dialog) { dialog.reject(); });
    pressF2(&ctl);
    rightClick(ctl.childAt(kKeypadRoute), kKeypadRoute);
    QVERIFY(!list.opened);
    QTest::qWait(0);
}

void tst_RouteListDialog::failedSetNamesTheFileLookedFor()
{
    WindowsFixture f;
    f.writeRoute(QStringLiteral("345"), stops({"駅前", "市役所前"}));
    frmCtl& ctl = f.ctl();
    ctl.Frame1_DblClick(0);
    const auto tip = [&ctl] { return ctl.childAt(kKeypadRoute)->toolTip(); };
    QCOMPARE(tip(), RouteBox::Hint);

    QVERIFY(!ctl.setRouteOnKeypad(QStringLiteral("00099"), QStringLiteral("1")));
    // The box keeps its exact text; the tip tells where the file was looked for.
    QCOMPARE(f.host.messages.size(), 1);
    QCOMPARE(f.host.messages[0].text, DataIo::NoDataText);
    const QString where =
        DataIo::NoDataText + QStringLiteral("\n探したファイル: 99.hy3\nフォルダ: ") +
        QDir::toNativeSeparators(f.dir.path()) + QStringLiteral("\n\n") + RouteBox::Hint;
    QCOMPARE(tip(), where);
    ctl.Frame1_DblClick(1);
    QCOMPARE(ctl.childAt(kListRoute)->parentWidget()->toolTip(), where);

    // A failure of another kind names no file; a route set clears the tip.
    QVERIFY(!ctl.setRouteOnKeypad(QStringLiteral("345"), QStringLiteral("9")));
    QCOMPARE(tip(), RouteBox::Hint);
    QVERIFY(!ctl.setRouteOnKeypad(QStringLiteral("99"), QStringLiteral("1")));
    QVERIFY(ctl.setRouteOnKeypad(QStringLiteral("345"), QStringLiteral("1")));
    QCOMPARE(tip(), RouteBox::Hint);
}

void tst_RouteListDialog::fareFolderForThisRunUntilTheOptionsChangeIt_data()
{
    QTest::addColumn<bool>("changed");
    QTest::newRow("options closed unchanged") << false;
    QTest::newRow("fare folder changed") << true;
}

void tst_RouteListDialog::fareFolderForThisRunUntilTheOptionsChangeIt()
{
    QFETCH(bool, changed);
    WindowsFixture f;
    f.writeRoute(QStringLiteral("345"), stops({"駅前", "市役所前"}));
    frmCtl& ctl = f.ctl();
    QTemporaryDir elsewhere;
    ctl.setFareFolderForThisRun(elsewhere.path());
    QCOMPARE(ctl.routeSetOptions().fareFolder, elsewhere.path());
    // The settings keep their own folder.
    QCOMPARE(f.option().GetOptionInfo().dataDir.FareDataDir, f.dir.path());

    QTimer::singleShot(0, [&f, changed] {
        if (changed) {
            OptionInfo info = f.option().GetOptionInfo();
            info.dataDir.FareDataDir = QStringLiteral("/chosen");
            QVERIFY(!f.option().setOptions(info).failed());
        }
        f.option().Command4_Click(); // its "OK"
    });
    ctl.Command4_Click();
    QCOMPARE(ctl.routeSetOptions().fareFolder,
             changed ? QStringLiteral("/chosen") : elsewhere.path());
}

QTEST_MAIN(tst_RouteListDialog)
#include "tst_routelistdialog.moc"
