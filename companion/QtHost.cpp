/*
 * Shows the program's message boxes and its settings, text, date, colour, file and folder dialogs
 * with Qt widgets, and hands folders to the desktop to open. Each dialog method holds a
 * ModalSection for its whole body, runs its dialog to the end and only then turns the result into
 * the caller's terms. Values passed by reference are both the dialog's starting state and the
 * place its result goes. The methods keep no state between calls, so what must last, such as the
 * custom colours, stays with the caller.
 */
#include "companion/QtHost.h"

#include "base/BgrColor.h"
#include "base/ModalSection.h"
#include "companion/DigitSettingsDialog.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QString programTitle(const QString& title)
{
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

// None leaves the switch by break and shares the final return with any value outside the enum, so
// every path yields an icon.
QMessageBox::Icon toQt(Host::Icon icon)
{
    switch (icon) {
    case Host::Icon::Critical:
        return QMessageBox::Critical;
    case Host::Icon::Question:
        return QMessageBox::Question;
    case Host::Icon::Exclamation:
        return QMessageBox::Warning;
    case Host::Icon::Information:
        return QMessageBox::Information;
    case Host::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

Host::Answer QtHost::messageBox(QWidget* owner, const QString& text, const QString& title,
                                Icon icon, Buttons buttons)
{
    const ModalSection section;
    QMessageBox box(
        toQt(icon), programTitle(title), text,
        buttons == Buttons::YesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok, owner);
    const int result = box.exec();
    // With a single button there is nothing to tell apart, so closing the box by Esc also counts
    // as Ok. In a Yes/No box everything other than Yes counts as No.
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    return result == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

qint32 QtHost::digitSettingsDialog(QWidget* owner, qint16 nKeta, qint16& zeroMode, qint16& shift,
                                   qint16& fillZero)
{
    const ModalSection section;
    DigitSettingsDialog dialog(owner, nKeta, zeroMode, shift, fillZero);
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    // The dialog took the numbers by value, so the caller's variables change only here, after
    // exec() has returned.
    zeroMode = dialog.zeroMode();
    shift = dialog.shift();
    fillZero = dialog.fillZero();
    return confirmed ? 1 : 0;
}

void QtHost::textDialog(QWidget* owner, qint32 /*mode*/, const QString& text)
{
    const ModalSection section;
    QDialog dialog(owner);
    dialog.setWindowTitle(QStringLiteral("バージョン情報"));
    // The label, buttons and layout belong to the dialog on the stack and are deleted with it.
    auto* label = new QLabel(text, &dialog);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addWidget(buttons);
    dialog.exec();
}

// The caller's date is written only on acceptance. An invalid date is allowed on entry: the
// calendar then opens on today.
bool QtHost::dateDialog(QWidget* owner, QDate& date)
{
    const ModalSection section;
    QDialog dialog(owner);
    dialog.setWindowTitle(QStringLiteral("日付の選択"));
    auto* calendar = new QCalendarWidget(&dialog);
    calendar->setSelectedDate(date.isValid() ? date : QDate::currentDate());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Double-clicking a day or pressing Enter on it confirms at once, without the Ok button.
    QObject::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(calendar);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    date = calendar->selectedDate();
    return true;
}

bool QtHost::colorDialog(QWidget* owner, qint32& color, CustomColors& custom)
{
    const ModalSection section;
    // Qt keeps 16 custom colours; the table's 17th entry stays as it was.
    const int slots = std::min<int>(QColorDialog::customCount(), 16);
    for (int i = 0; i < slots; ++i)
        QColorDialog::setCustomColor(i, BgrColor::toColor(custom[static_cast<size_t>(i)]));
    // Qt's own dialogs, never the desktop's: they speak the unit's Japanese whatever the
    // system's language (the program loads Qt's Japanese translations).
    const QColor chosen = QColorDialog::getColor(BgrColor::toColor(color), owner, QString(),
                                                 QColorDialog::DontUseNativeDialog);
    // A cancelled dialog changes nothing: custom colours edited in it are dropped (the
    // next dialog starts again from the table).
    if (!chosen.isValid())
        return false;
    // Reached only after a choice, so the table and the colour are written back together or not at
    // all.
    for (int i = 0; i < slots; ++i)
        custom[static_cast<size_t>(i)] = BgrColor::fromColor(QColorDialog::customColor(i));
    color = BgrColor::fromColor(chosen);
    return true;
}

QString QtHost::fileDialog(QWidget* owner, const QStringList& filterPairs,
                           const QString& initialFile, const QString& title)
{
    const ModalSection section;
    QStringList filters;
    // Steps through whole pairs: five entries give two filters and the unpaired fifth is ignored,
    // while an empty list gives an empty filter string.
    for (qsizetype i = 0; i + 1 < filterPairs.size(); i += 2) {
        QString pattern = filterPairs[i + 1];
        // Qt separates patterns within one filter by blanks: "Images" with "*.bmp;*.png" becomes
        // "Images (*.bmp *.png)". Semicolons must go first, because ";;" separates whole filters
        // in the joined string below.
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        // The description already names the pattern; Qt reads it from the parentheses.
        filters << QStringLiteral("%1 (%2)").arg(filterPairs[i], pattern);
    }
    return QFileDialog::getOpenFileName(owner, title, initialFile,
                                        filters.join(QStringLiteral(";;")), nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

QString QtHost::folderDialog(QWidget* owner, const QString& title)
{
    const ModalSection section;
    return QFileDialog::getExistingDirectory(
        owner, title, QString(), QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

void QtHost::openFolder(const QString& path)
{
    // fromLocalFile() treats the text as a plain path, so a "#" or "%" in a folder name is not
    // read as URL syntax.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
