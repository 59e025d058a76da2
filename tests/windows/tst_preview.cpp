// The ticket preview beside the control panel: the chosen plug-in's ticket drawn at every
// stop with the stop's data and the chosen date, the company list, the preview switched
// off, the right-button menu and the copy to the clipboard, a larger ticket shown reduced
// within the panel's layout and at full size in a window of its own, and a plug-in that
// breaks while in use.
#include "WindowsFixture.h"
#include "preview/Fd4.h"
#include "preview/TicketPainter.h"
#include "windows/TicketImageView.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>

class tst_Preview : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void drawnAtEveryStop();
    void ticketNumberAndOrderOfTheStop();
    void dateText_data();
    void dateText();
    void noCompaniesPassesMinusOne();
    void uncheckedClearsAndDrawsNothing();
    void copy();
    void rightButtonMenu();
    void largerTicketShownReduced_data();
    void largerTicketShownReduced();
    void fullSizeWindowFollowsTheStops();
    void pluginBrokenWhileInUse();
};

namespace {

// Ticket and order numbers start at 1, so the stop drawn with number 2 is kStops[1].
const QStringList kStops = {QStringLiteral("駅前"), QStringLiteral("市役所前"),
                            QStringLiteral("県立図書館・美術館入口"), QStringLiteral("終点")};

// The route's stops as real routes number them: stops of one fare section share their
// ticket number, so a stop's ticket number and its place along the route differ.
const QList<qint16> kTickets = {1, 1, 2, 2};

std::vector<RouteRow> route()
{
    std::vector<RouteRow> rows = WindowsFixture::rows(kStops);
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].TicketNo = kTickets.at(qsizetype(i));
    return rows;
}

// A plug-in written into the fixture's folder.
QString writePlugin(WindowsFixture& f, const QString& name, const QByteArray& text)
{
    const QString path = f.dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QString sample(const QString& name)
{
    // With the variable unset the path would begin at /samples, and the plug-in would not be found
    // in the source tree.
    return qEnvironmentVariable("KARIMOA_SOURCE_DIR") + QStringLiteral("/samples/plugins/") + name;
}

// What the preview shows for a plug-in drawn with these nine arguments.
QImage reference(const QString& plugin, QSize size, const QString& stop, const QString& date,
                 const QString& time, qint32 route, qint16 ticket, qint16 order, qint16 company)
{
    QImage image(size, QImage::Format_RGB32);
    // A new QImage has undefined pixels; without the fill, whatever the ticket leaves uncovered
    // could differ from run to run.
    image.fill(Qt::white);
    FD4_DrawSeiriken(plugin, image, stop, date, time, route, ticket, order, company);
    return image;
}

QImage white(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Chooses a plug-in through the options window's "..." and switches the preview on.
void choosePlugin(WindowsFixture& f, const QString& path)
{
    f.optionUi().chkUseSeiriPrev->setChecked(true);
    f.host.fileAnswers.enqueue(path);
    f.option().Command1_Click();
    f.confirmOptions();
}

QString time(const WindowsFixture& f)
{
    return f.host.clock.time().toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

void tst_Preview::drawnAtEveryStop()
{
    WindowsFixture f;
    frmCtl& ctl = f.ctl();
    frmCtlUi& ui = WindowsFixture::panel(ctl);
    f.writeRoute(QStringLiteral("12"), route());
    const QString plugin = sample(QStringLiteral("barcode.4SP"));
    choosePlugin(f, plugin);
    QVERIFY(f.host.messages.isEmpty());
    QCOMPARE(f.optionUi().txtSeiriPlgDir->text(), plugin);
    QCOMPARE(ui.picSeirikenPrev->size(), QSize(220, 93));
    QCOMPARE(ui.Combo1->count(), 2);
    QCOMPARE(ui.Combo1->currentIndex(), 0);

    f.setOnKeypad(QStringLiteral("00012"), QStringLiteral("1"));
    QCOMPARE(ctl.previewImage(), reference(plugin, QSize(220, 93), kStops[0],
                                           QStringLiteral("01-11-2008"), time(f), 12, 1, 1, 0));
    QCOMPARE(ui.picSeirikenPrev->pixmap().toImage(), ctl.previewImage());

    // The next stop (the second along the route, of ticket number 1), another company, a
    // later time.
    ui.Combo1->setCurrentIndex(1);
    f.host.advance(65000);
    ctl.Command2_Click(1);
    QCOMPARE(ctl.previewImage(), reference(plugin, QSize(220, 93), kStops[1],
                                           QStringLiteral("01-11-2008"), time(f), 12, 1, 2, 1));
    QVERIFY(ctl.previewImage() != white(QSize(220, 93)));
    // The stop's ticket number is what the barcode carries, not its place along the route.
    QVERIFY(ctl.previewImage() != reference(plugin, QSize(220, 93), kStops[1],
                                            QStringLiteral("01-11-2008"), time(f), 12, 2, 1, 1));
}

void tst_Preview::ticketNumberAndOrderOfTheStop()
{
    WindowsFixture f;
    f.writeRoute(QStringLiteral("12"), route());
    const QString plugin = writePlugin(f, QStringLiteral("numbers.4SP"),
                                       "ticket-plugin 1\nsize 220 93\nfont f gothic 20\n"
                                       "text f 0 0 220 40 center \"{ticket}\"\n"
                                       "text f 0 50 220 40 center \"{order}\"\n");
    choosePlugin(f, plugin);
    f.setOnKeypad(QStringLiteral("12"), QStringLiteral("2"));
    for (int stop = 2; stop <= 4; ++stop) {
        const QImage expected =
            reference(plugin, QSize(220, 93), kStops[stop - 1], QStringLiteral("01-11-2008"),
                      time(f), 12, kTickets[stop - 1], qint16(stop), -1);
        QCOMPARE(f.ctl().previewImage(), expected);
        f.ctl().Command2_Click(1);
    }
}

void tst_Preview::dateText_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("expected");
    // The route is set on 2008/01/11; the next stop is shown after midnight.
    QTest::newRow("system date at each drawing") << 0 << "01-12-2008";
    // Both this row and the next mean 11 January, and only the form of the text tells them apart:
    // month first with dashes here, the label's own text there.
    QTest::newRow("date of the route set") << 1 << "01-11-2008";
    QTest::newRow("fixed date") << 2 << "2008/01/11";
}

void tst_Preview::dateText()
{
    QFETCH(int, choice);
    QFETCH(QString, expected);
    WindowsFixture f;
    f.writeRoute(QStringLiteral("12"), route());
    // A ticket that prints the date text as it comes.
    const QString plugin = f.dir.filePath(QStringLiteral("date.4SP"));
    QFile file(plugin);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("ticket-plugin 1\nsize 220 93\nfont f gothic 20\n"
               "text f 0 0 220 93 center \"{date}\"\n");
    file.close();
    choosePlugin(f, plugin);
    f.optionUi().Option4[choice]->setChecked(true);
    f.optionUi().Label10->setText(QStringLiteral("2008/01/11"));
    f.confirmOptions();

    f.setOnKeypad(QStringLiteral("12"), QStringLiteral("1"));
    f.host.clock = QDateTime(QDate(2008, 1, 12), QTime(0, 0, 5));
    f.ctl().Command2_Click(1);
    QCOMPARE(f.ctl().previewImage(), reference(plugin, QSize(220, 93), kStops[1], expected,
                                               QStringLiteral("00:00:05"), 12, 1, 2, -1));
}

void tst_Preview::noCompaniesPassesMinusOne()
{
    WindowsFixture f;
    f.writeRoute(QStringLiteral("7"), route());
    const QString plugin = sample(QStringLiteral("plain.4SP"));
    choosePlugin(f, plugin);
    QCOMPARE(f.optionUi().List1->count(), 6);
    QCOMPARE(f.panel().Combo1->count(), 0);
    QCOMPARE(f.panel().Combo1->currentIndex(), -1);
    f.setOnKeypad(QStringLiteral("7"), QStringLiteral("2")); // starts at the second stop
    QCOMPARE(f.ctl().previewImage(), reference(plugin, QSize(220, 93), kStops[1],
                                               QStringLiteral("01-11-2008"), time(f), 7, 1, 2, -1));

    // A plug-in without companies when it was chosen, which names two and prints the chosen
    // one after an edit on disk: the list stays empty until it is chosen again, so no company
    // is printed. Any index but -1 would print one.
    const QString edited = writePlugin(f, QStringLiteral("edited.4SP"),
                                       "ticket-plugin 1\nsize 220 93\nfont f gothic 20\n"
                                       "text f 0 0 220 93 center \"[{company}]\"\n");
    choosePlugin(f, edited);
    QCOMPARE(f.panel().Combo1->count(), 0);
    writePlugin(f, QStringLiteral("edited.4SP"),
                "ticket-plugin 1\nsize 220 93\ncompany \"みなと交通\"\ncompany \"やまなみバス\"\n"
                "font f gothic 20\ntext f 0 0 220 93 center \"[{company}]\"\n");
    f.ctl().Command2_Click(1);
    const auto drawn = [&](qint16 company) {
        return reference(edited, QSize(220, 93), kStops[2], QStringLiteral("01-11-2008"), time(f),
                         7, 2, 3, company);
    };
    QCOMPARE(f.ctl().previewImage(), drawn(-1));
    QVERIFY(drawn(-1) != drawn(0));
    QVERIFY(drawn(-1) != drawn(1));
}

void tst_Preview::uncheckedClearsAndDrawsNothing()
{
    WindowsFixture f;
    f.writeRoute(QStringLiteral("12"), route());
    choosePlugin(f, sample(QStringLiteral("barcode.4SP")));
    f.setOnKeypad(QStringLiteral("12"), QStringLiteral("1"));
    QVERIFY(f.ctl().previewImage() != white(QSize(220, 93)));

    f.optionUi().chkUseSeiriPrev->setChecked(false);
    f.confirmOptions();
    QVERIFY(f.ctl().previewImage() != white(QSize(220, 93))); // until the next stop is shown
    f.setOnKeypad(QStringLiteral("12"), QStringLiteral("1"));
    QCOMPARE(f.ctl().previewImage(), white(QSize(220, 93)));
    QCOMPARE(f.panel().picSeirikenPrev->pixmap().toImage(), white(QSize(220, 93)));
}

void tst_Preview::copy()
{
    WindowsFixture f;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("something else"));
    // What the clipboard offers at each of its changes: emptied first, then the picture.
    QList<QStringList> offered;
    {
        QObject listening;
        connect(clipboard, &QClipboard::dataChanged, &listening, [&] {
            const QMimeData* data = clipboard->mimeData();
            offered << (data ? data->formats() : QStringList());
        });
        f.panel().MnuHideCopy->trigger();
    }
    QCOMPARE(offered.size(), 2);
    QVERIFY2(offered.at(0).isEmpty(), qPrintable(offered.at(0).join(QLatin1Char(' '))));
    QVERIFY(offered.at(1).contains(QStringLiteral("application/x-qt-image")));
    QCOMPARE(clipboard->image().convertToFormat(QImage::Format_RGB32), white(QSize(220, 93)));

    // A plug-in of another size: the preview and its copy take that size.
    const QString plugin = f.dir.filePath(QStringLiteral("small.4SP"));
    QFile file(plugin);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("ticket-plugin 1\nsize 150 60\nfill 10 10 20 20 #FF0000\n");
    file.close();
    choosePlugin(f, plugin);
    QCOMPARE(f.panel().picSeirikenPrev->size(), QSize(150, 60));
    f.writeRoute(QStringLiteral("12"), route());
    f.setOnKeypad(QStringLiteral("12"), QStringLiteral("1"));
    f.ctl().MnuHideCopy_Click();
    const QImage copied = clipboard->image().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(copied, f.ctl().previewImage());
    QCOMPARE(copied.pixelColor(15, 15), QColor(Qt::red));
}

void tst_Preview::rightButtonMenu()
{
    WindowsFixture f;
    frmCtl& ctl = f.ctl();
    frmCtlUi& ui = WindowsFixture::panel(ctl);
    ctl.show();
    ui.Check4->click();
    QVERIFY(QTest::qWaitForWindowExposed(&ctl));
    QCOMPARE(ui.MnuHide->actions().size(), 2);
    QCOMPARE(ui.MnuHide->actions().at(0)->text(), QStringLiteral("コピー(&C)"));
    QCOMPARE(ui.MnuHide->actions().at(1)->text(), QStringLiteral("実寸で表示"));

    QTest::mousePress(ui.picSeirikenPrev, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(!ui.MnuHide->isVisible());
    QTest::mousePress(ui.picSeirikenPrev, Qt::RightButton, {}, QPoint(10, 10));
    QTRY_VERIFY(ui.MnuHide->isVisible());
    ui.MnuHide->hide();
}

namespace {

// The ticket of a plug-in of this size drawn at scale (1 full size), as FD4_DrawSeiriken
// draws it into a bitmap of that many pixels.
QImage drawnAt(const QString& plugin, QSize size, qreal scale, const QString& stop,
               const QString& time, qint16 ticket, qint16 order)
{
    QImage image((QSizeF(size) * scale).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    FD4_DrawSeiriken(plugin, image, stop, QStringLiteral("01-11-2008"), time, 12, ticket, order,
                     -1);
    return image;
}

// A plug-in of a given size with a frame, a diagonal and the stop name.
QString sizedPlugin(WindowsFixture& f, QSize size)
{
    const QByteArray w = QByteArray::number(size.width());
    const QByteArray h = QByteArray::number(size.height());
    return writePlugin(f, QStringLiteral("sized.4SP"),
                       "ticket-plugin 1\nsize " + w + " " + h + "\nframe 0 0 " + w + " " + h +
                           " 4\nline 0 0 " + w + " " + h +
                           " 3\nfont f gothic 30 bold\n"
                           "text f 0 0 " +
                           w + " " + h + " center \"{stop}\"\n");
}

} // namespace

void tst_Preview::largerTicketShownReduced_data()
{
    QTest::addColumn<QSize>("ticket");
    QTest::addColumn<QSize>("shown");
    QTest::newRow("the sample's size: as it is") << QSize(220, 93) << QSize(220, 93);
    QTest::newRow("the panel's area: as it is") << QSize(231, 116) << QSize(231, 116);
    QTest::newRow("twice the area: at half") << QSize(462, 232) << QSize(231, 116);
    QTest::newRow("a little larger: fitted") << QSize(300, 100) << QSize(231, 77);
    QTest::newRow("long and low: at a ninth") << QSize(2000, 300) << QSize(222, 33);
    QTest::newRow("the largest") << QSize(2000, 2000) << QSize(111, 111);
}

void tst_Preview::largerTicketShownReduced()
{
    QFETCH(QSize, ticket);
    QFETCH(QSize, shown);
    WindowsFixture f;
    frmCtlUi& ui = f.panel();
    f.writeRoute(QStringLiteral("12"), route());
    const QString plugin = sizedPlugin(f, ticket);
    choosePlugin(f, plugin);
    f.setOnKeypad(QStringLiteral("12"), QStringLiteral("1"));

    // The panel keeps its layout: the picture stays within the opened panel, above the
    // company list, which stays where it is.
    QCOMPARE(ui.picSeirikenPrev->size(), shown);
    QCOMPARE(ui.picSeirikenPrev->pos(), QPoint(361, 26));
    QCOMPARE(ui.Combo1->geometry(), QRect(362, 144, 200, 20));
    QVERIFY(ui.picSeirikenPrev->geometry().right() < frmCtlUi::OpenWidth);
    QVERIFY(ui.picSeirikenPrev->geometry().bottom() < ui.Combo1->y());

    // The reduced picture is drawn from the plug-in at its size, not shrunk from pixels.
    const qreal scale = f.ctl().preview().shownScale();
    QCOMPARE(qRound(ticket.width() * scale), shown.width());
    const QImage expected = drawnAt(plugin, ticket, scale, kStops[0], time(f), 1, 1);
    QImage picture = ui.picSeirikenPrev->pixmap().toImage();
    picture.setDevicePixelRatio(scale);
    QCOMPARE(picture, expected);
    // The persistent bitmap, copied and shown at full size, is the whole ticket.
    QCOMPARE(f.ctl().previewImage(), drawnAt(plugin, ticket, 1.0, kStops[0], time(f), 1, 1));
    f.ctl().MnuHideCopy_Click();
    QCOMPARE(QGuiApplication::clipboard()->image().size(), ticket);
}

void tst_Preview::fullSizeWindowFollowsTheStops()
{
    WindowsFixture f;
    frmCtl& ctl = f.ctl();
    frmCtlUi& ui = f.panel();
    ctl.show();
    ui.Check4->click();
    QVERIFY(QTest::qWaitForWindowExposed(&ctl));
    f.writeRoute(QStringLiteral("12"), route());
    const QString plugin = sizedPlugin(f, QSize(600, 300));
    choosePlugin(f, plugin);
    f.setOnKeypad(QStringLiteral("12"), QStringLiteral("1"));
    QVERIFY(!ctl.preview().fullSizeWindow());

    // A double-click on the picture opens the ticket at full size in a window of its own.
    QTest::mouseDClick(ui.picSeirikenPrev, Qt::LeftButton, {}, QPoint(10, 10));
    QWidget* window = ctl.preview().fullSizeWindow();
    QVERIFY(window);
    QTRY_VERIFY(window->isVisible());
    QVERIFY(window->isWindow());
    QCOMPARE(window->windowTitle(), QStringLiteral("整理券プレビュー（実寸）"));
    auto* shown = window->findChild<TicketImageView*>();
    QVERIFY(shown);
    // What the window paints, grabbed from the widget.
    const auto painted = [shown] {
        return shown->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    QCOMPARE(painted(), drawnAt(plugin, QSize(600, 300), 1.0, kStops[0], time(f), 1, 1));

    // It follows the next stop while open; the menu's item brings it back once closed.
    ctl.Command2_Click(1);
    QCOMPARE(painted(), drawnAt(plugin, QSize(600, 300), 1.0, kStops[1], time(f), 1, 2));
    // What is copied is what the window shows.
    QCOMPARE(ctl.preview().image(),
             drawnAt(plugin, QSize(600, 300), 1.0, kStops[1], time(f), 1, 2));
    window->close();
    ui.MnuHide->actions().at(1)->trigger();
    QTRY_VERIFY(window->isVisible());
}

void tst_Preview::pluginBrokenWhileInUse()
{
    // Edited on disk into something unusable: the next stop shows why on a white ticket.
    WindowsFixture f;
    f.writeRoute(QStringLiteral("12"), route());
    const QString plugin = sizedPlugin(f, QSize(220, 93));
    choosePlugin(f, plugin);
    f.setOnKeypad(QStringLiteral("12"), QStringLiteral("1"));
    writePlugin(f, QStringLiteral("sized.4SP"),
                "ticket-plugin 1\nsize 220 93\nfont f gothic 12\ntext g 0 0 9 9 left \"x\"\n");
    f.ctl().Command2_Click(1);
    QImage expected(220, 93, QImage::Format_RGB32);
    TicketPainter::drawRefusal(expected,
                               QStringLiteral("4 行目: 書体「g」はこれより上で宣言されていません"));
    QCOMPARE(f.ctl().previewImage(), expected);
    QVERIFY(f.ctl().previewImage() != white(QSize(220, 93)));
}

QTEST_MAIN(tst_Preview)
#include "tst_preview.moc"
