// The control panel's style sheet, split by the look each rule is for: the split itself,
// and the panel's sheet as Qt reads it on the panel's own controls.

#include "WindowsFixture.h"
#include "windows/PanelLooks.h"

#include <QApplication>
#include <QPushButton>

class tst_PanelLooks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rulesByLook_data();
    void rulesByLook();
    void everyControlHasTheRulesOfItsLook();
};

using Looks = QHash<QString, QString>;

void tst_PanelLooks::rulesByLook_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<Looks>("expected");

    QTest::addRow("one rule") << QStringLiteral(R"(QLabel[look="caption"] { color: white; })")
                              << Looks{{"caption", "QLabel[look=\"caption\"] { color: white; }\n"}};
    // A rule shared by several looks is given to each with only the selectors naming it.
    QTest::addRow("shared rule")
        << QStringLiteral(R"(QPushButton[look="key"], QPushButton[look="plain"]:pressed,
                             QPushButton[look="key"]:disabled { color: gray; })")
        << Looks{{"key", "QPushButton[look=\"key\"], QPushButton[look=\"key\"]:disabled "
                         "{ color: gray; }\n"},
                 {"plain", "QPushButton[look=\"plain\"]:pressed { color: gray; }\n"}};
    // Rules keep their order within a look; sub-controls, states and tints stay on them.
    QTest::addRow("order, sub-controls and tints")
        << QStringLiteral(R"(QListWidget[look="digits"]::item:selected { background: navy; }
                             QPushButton[look="toggle"][tint="red"] { color: red; }
                             QListWidget[look="digits"]:disabled { color: gray; })")
        << Looks{{"digits", "QListWidget[look=\"digits\"]::item:selected { background: navy; }\n"
                            "QListWidget[look=\"digits\"]:disabled { color: gray; }\n"},
                 {"toggle", "QPushButton[look=\"toggle\"][tint=\"red\"] { color: red; }\n"}};
    // A comment names no look, even when it holds a selector or braces.
    QTest::addRow("comments") << QStringLiteral(
                                     "/* QLabel[look=\"old\"] { color: red; } */\n"
                                     "QLabel[look=\"caption\"] /* white } */ { color: white; }")
                              << Looks{{"caption", "QLabel[look=\"caption\"] { color: white; }\n"}};
    // What names no look is no panel control's, and a bad sheet gives nothing.
    QTest::addRow("no look") << QStringLiteral("QPushButton { color: red; } QLabel { }") << Looks{};
    QTest::addRow("unclosed") << QStringLiteral(R"(QLabel[look="caption"] color: white; })")
                              << Looks{};
    QTest::addRow("empty") << QString() << Looks{};
}

void tst_PanelLooks::rulesByLook()
{
    QFETCH(QString, sheet);
    QFETCH(Looks, expected);
    QCOMPARE(PanelLooks::rulesByLook(sheet), expected);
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
    f.ctl().Check4->click(); // the preview area too
    f.ctl().grab();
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
        QVERIFY2(!PanelLooks::sheetFor(look).isEmpty(), qPrintable(look));
        QCOMPARE(w->styleSheet(), PanelLooks::sheetFor(look));
    }
}

QTEST_MAIN(tst_PanelLooks)
#include "tst_panellooks.moc"
