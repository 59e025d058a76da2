// The control panel's style sheet, split by the look each rule is for: the split itself,
// and the panel's sheet as Qt reads it on the panel's own controls.

#include "WindowsFixture.h"
#include "windows/PanelLooks.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

class tst_PanelLooks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ownSheet_data();
    void ownSheet();
    void everyControlHasTheRulesOfItsLook();
    void deferredSheetsComeWithTheFirstPaint();
    void previewCaptionGetsItsSheetWhenOpened();
};

void tst_PanelLooks::ownSheet_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("look");
    QTest::addColumn<QString>("tint");
    QTest::addColumn<QString>("own");

    const QString caption = QStringLiteral(R"(QLabel[look="caption"] { color: white; })");
    QTest::addRow("its look") << caption << "caption" << QString()
                              << QStringLiteral("QLabel { color: white; }\n");
    QTest::addRow("another look") << caption << "heading" << QString() << QString();

    // A rule for several looks gives each only the selectors that name it.
    const QString shared =
        QStringLiteral(R"(QPushButton[look="key"], QPushButton[look="plain"]:pressed,
                             QPushButton[look="key"]:disabled { color: gray; })");
    QTest::addRow("shared, key") << shared << "key" << QString()
                                 << QStringLiteral(
                                        "QPushButton, QPushButton:disabled { color: gray; }\n");
    QTest::addRow("shared, plain") << shared << "plain" << QString()
                                   << QStringLiteral("QPushButton:pressed { color: gray; }\n");

    // A tint's rules go to that tint only; rules keep their order, states and sub-controls.
    const QString tinted = QStringLiteral(R"(QPushButton[look="toggle"] { color: black; }
                             QPushButton[look="toggle"][tint="red"] { color: red; }
                             QPushButton[look="toggle"][tint="blue"] { color: blue; }
                             QPushButton[look="toggle"]:disabled { color: gray; }
                             QListWidget[look="digits"]::item:selected { background: navy; })");
    QTest::addRow("no tint") << tinted << "toggle" << QString()
                             << QStringLiteral("QPushButton { color: black; }\n"
                                               "QPushButton:disabled { color: gray; }\n");
    QTest::addRow("red") << tinted << "toggle"
                         << "red"
                         << QStringLiteral("QPushButton { color: black; }\n"
                                           "QPushButton { color: red; }\n"
                                           "QPushButton:disabled { color: gray; }\n");
    QTest::addRow("sub-control") << tinted << "digits" << QString()
                                 << QStringLiteral(
                                        "QListWidget::item:selected { background: navy; }\n");

    // A comment names no look, even when it holds a selector or braces.
    QTest::addRow("comments") << QStringLiteral(
                                     "/* QLabel[look=\"caption\"] { color: red; } */\n"
                                     "QLabel[look=\"caption\"] /* white } */ { color: white; }")
                              << "caption" << QString()
                              << QStringLiteral("QLabel { color: white; }\n");
    // What names no look is no panel control's, and a broken rule gives nothing.
    QTest::addRow("no look") << QStringLiteral("QLabel { color: red; }") << "caption" << QString()
                             << QString();
    QTest::addRow("unclosed") << QStringLiteral(R"(QLabel[look="caption"] color: white; })")
                              << "caption" << QString() << QString();
}

void tst_PanelLooks::ownSheet()
{
    QFETCH(QString, sheet);
    QFETCH(QString, look);
    QFETCH(QString, tint);
    QFETCH(QString, own);
    QCOMPARE(PanelLooks::ownSheet(sheet, look, tint), own);
}

namespace {
QStringList g_warnings;
void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        g_warnings << message;
}
} // namespace

void tst_PanelLooks::everyControlHasTheRulesOfItsLook()
{
    // Qt reads a control's sheet when the control is first drawn, and says so when it
    // cannot: a mistake in the panel's sheet shows here and nowhere else.
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepWarning);
    WindowsFixture f;
    f.panel().Check4->click(); // the preview area too
    f.ctl().grab();
    // The face behind gets its controls' sheets when it is first drawn.
    f.panel().Frame1[1]->grab();
    qInstallMessageHandler(previous);
    QVERIFY2(g_warnings.filter(QStringLiteral("style")).isEmpty(),
             qPrintable(g_warnings.join(QLatin1Char('\n'))));

    for (const QWidget* w : f.ctl().findChildren<QWidget*>()) {
        const QString look = w->property("look").toString();
        // Every button of the panel is drawn by its look, none by the desktop's style.
        if (qobject_cast<const QAbstractButton*>(w))
            QVERIFY2(!look.isEmpty(), qPrintable(qobject_cast<const QAbstractButton*>(w)->text()));
        if (look.isEmpty())
            continue;
        const QString tint = w->property("tint").toString();
        QVERIFY2(!PanelLooks::sheetFor(look, tint).isEmpty(), qPrintable(look + u' ' + tint));
        QCOMPARE(w->styleSheet(), PanelLooks::sheetFor(look, tint));
    }
}

void tst_PanelLooks::deferredSheetsComeWithTheFirstPaint()
{
    // Whichever of the face's controls is drawn first, alone or with its face, every
    // control deferred on the face has its sheet before that paint runs, and is drawn just
    // as a control given its look at once.
    QWidget eager;
    QWidget face;
    for (QWidget* w : {&eager, &face})
        w->resize(200, 60);
    QPushButton now(QStringLiteral("OFF"), &eager);
    QPushButton first(QStringLiteral("OFF"), &face);
    QPushButton second(QStringLiteral("ON1"), &face);
    for (QPushButton* b : {&now, &first, &second})
        b->setGeometry(10, 10, 80, 30);
    PanelLooks::apply(&now, "toggle");
    PanelLooks::applyWhenPainted(&face, &first, "toggle");
    PanelLooks::applyWhenPainted(&face, &second, "toggle", "red");
    QVERIFY(PanelLooks::pending(&face));
    QVERIFY(first.styleSheet().isEmpty());
    QCOMPARE(second.property("tint").toString(), QStringLiteral("red"));

    const QImage drawn = first.grab().toImage();
    QVERIFY(!PanelLooks::pending(&face));
    QCOMPARE(first.styleSheet(), PanelLooks::sheetFor(QStringLiteral("toggle")));
    QCOMPARE(second.styleSheet(),
             PanelLooks::sheetFor(QStringLiteral("toggle"), QStringLiteral("red")));
    QCOMPARE(drawn, now.grab().toImage());
}

void tst_PanelLooks::previewCaptionGetsItsSheetWhenOpened()
{
    // The preview's caption lies right of the closed panel's edge, so drawing the closed
    // panel leaves it waiting; opening the preview draws it with its sheet.
    WindowsFixture f;
    frmCtl& ctl = f.ctl();
    frmCtlUi& ui = WindowsFixture::panel(ctl);
    ctl.grab();
    QVERIFY(PanelLooks::pending(ui.Label4));
    QVERIFY(ui.Label4->styleSheet().isEmpty());
    ui.Check4->click();
    ctl.grab();
    QVERIFY(!PanelLooks::pending(ui.Label4));
    QCOMPARE(ui.Label4->styleSheet(), PanelLooks::sheetFor(QStringLiteral("caption")));
}

QTEST_MAIN(tst_PanelLooks)
#include "tst_panellooks.moc"
