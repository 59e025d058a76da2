// The dialogs Qt draws for the unit, in Japanese with the translations the program loads
// at its start, whatever the system's language (the test runs with German for it): the
// buttons of a question, the file and folder choosers with キャンセル, closed by Esc, and
// the colour dialog. Each is the real dialog of the desktop's host.

#include "companion/QtHost.h"
#include "program/QtTranslations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLocale>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

class tst_JapaneseDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void dialogs_data();
    void dialogs();
};

namespace {

QStringList buttonTexts(const QWidget& dialog)
{
    QStringList texts;
    for (const QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>()) {
        for (const QAbstractButton* button : box->buttons())
            texts << button->text();
    }
    texts.sort();
    return texts;
}

} // namespace

void tst_JapaneseDialogs::initTestCase()
{
    QCOMPARE(QLocale::system().language(), QLocale::German);
    QVERIFY2(QtTranslations::installJapanese(*QCoreApplication::instance()),
             qPrintable(QtTranslations::catalogue()));
    QCOMPARE(QLocale().language(), QLocale::Japanese);
}

void tst_JapaneseDialogs::dialogs_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("className"); // the dialog Qt draws, not the desktop's own
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("title"); // empty: the one the caller gives
    QTest::newRow("question") << "question"
                              << "QMessageBox" << QStringList{"いいえ(&N)", "はい(&Y)"} << "";
    QTest::newRow("file chooser") << "file"
                                  << "QFileDialog" << QStringList{"キャンセル", "開く(&O)"} << "";
    QTest::newRow("folder chooser") << "folder"
                                    << "QFileDialog" << QStringList{"キャンセル", "選択(&C)"} << "";
    QTest::newRow("colour dialog")
        << "colour"
        << "QColorDialog" << QStringList{"OK", "キャンセル"} << "色を選択";
}

void tst_JapaneseDialogs::dialogs()
{
    QFETCH(QString, kind);
    QFETCH(QString, className);
    QFETCH(QStringList, buttons);
    QFETCH(QString, title);
    QtHost host;
    // What the open dialog showed; compared once it is closed, so that a difference never
    // leaves it open.
    bool seen = false;
    QString shownClass;
    QStringList shownButtons;
    QString shownTitle;
    QTimer::singleShot(0, this, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        seen = true;
        shownClass = QString::fromLatin1(dialog->metaObject()->className());
        shownButtons = buttonTexts(*dialog);
        shownTitle = dialog->windowTitle();
        // Esc closes it as its cancelling button does.
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
    });
    if (kind == QLatin1String("question")) {
        QCOMPARE(host.messageBox(nullptr, QStringLiteral("カリモアを終了しますか？"),
                                 QStringLiteral("カリモアの終了確認"), Host::Icon::Question,
                                 Host::Buttons::YesNo),
                 Host::Answer::No);
    } else if (kind == QLatin1String("file")) {
        QCOMPARE(host.fileDialog(nullptr, {QStringLiteral("WAVファイル"), QStringLiteral("*.wav")},
                                 QString(), QStringLiteral("サウンドの選択")),
                 QString());
    } else if (kind == QLatin1String("folder")) {
        QCOMPARE(host.folderDialog(nullptr, QStringLiteral("フォルダの選択")), QString());
    } else {
        qint32 colour = 0x0000FF;
        Host::CustomColors custom{};
        QVERIFY(!host.colorDialog(nullptr, colour, custom));
        QCOMPARE(colour, 0x0000FF);
    }
    QVERIFY(seen);
    QCOMPARE(shownClass, className);
    QCOMPARE(shownButtons, buttons);
    if (!title.isEmpty())
        QCOMPARE(shownTitle, title);
}

int main(int argc, char* argv[])
{
    // The system's language as a German desktop sets it; Qt reads it at its first use.
    qputenv("LC_ALL", "de_DE.UTF-8");
    qputenv("LANG", "de_DE.UTF-8");
    QApplication app(argc, argv);
    tst_JapaneseDialogs test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_japanesedialogs.moc"
