/*
 * Fills a three-column list once, in the constructor, from entries the dialog keeps for its whole
 * life. Row i stands for m_entries[i], and both setCurrentRoute() and chosen() rest on that:
 * sorting the list or adding rows of another kind would make them pick the wrong route. A caller
 * may set the starting route before running the dialog and reads chosen() afterwards.
 */
#include "windows/RouteListDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

const QString RouteListDialog::Title = QStringLiteral("系統一覧");

RouteListDialog::RouteListDialog(const QString& folder, std::vector<RouteList::Entry> entries,
                                 QWidget* parent)
    : QDialog(parent)
    , m_entries(std::move(entries))
    , m_list(new QTreeWidget(this))
{
    setWindowTitle(Title);
    // An empty folder stands for the current directory, so the label still shows a full path, in
    // the platform's own separators.
    const QString shownFolder = QDir::toNativeSeparators(
        QDir(folder.isEmpty() ? QDir::currentPath() : folder).absolutePath());
    auto* where = new QLabel(QStringLiteral("運賃データのフォルダ: ") + shownFolder, this);
    where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    where->setWordWrap(true);

    m_list->setColumnCount(3);
    m_list->setHeaderLabels(
        {QStringLiteral("系統"), QStringLiteral("始発 → 終点"), QStringLiteral("停留所数")});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(m_entries.size()));
    for (const RouteList::Entry& entry : m_entries) {
        // A problem text takes the place of the stops: number 12 with stops A to B, 8 in all,
        // gives "12", "A → B", "8"; with a problem it gives "12", the problem in the disabled
        // colour, and no count. The row itself stays enabled and can be chosen.
        const bool stops = entry.problem.isEmpty();
        auto* item = new QTreeWidgetItem(
            {QString::number(entry.number),
             stops ? entry.firstStop + QStringLiteral(" → ") + entry.lastStop : entry.problem,
             stops ? QString::number(entry.stopCount) : QString()});
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        if (!stops)
            item->setForeground(1, palette().brush(QPalette::Disabled, QPalette::Text));
        items.append(item);
    }
    // The tree owns the items from here on. Adding them in one call spares the view an insertion
    // for each row.
    m_list->addTopLevelItems(items);
    // The number columns are as wide as their widest possible text, worked out once: fitting
    // them to their contents would measure every row of a long list.
    QHeaderView* header = m_list->header();
    const QFontMetrics metrics(m_list->font());
    const int pad = 6 * metrics.averageCharWidth();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setSectionResizeMode(2, QHeaderView::Fixed);
    // The wider of five digits and the caption, plus padding: with advances of 35 and 24 and an
    // average character of 7, 35 + 42 = 77 pixels.
    header->resizeSection(0, std::max(metrics.horizontalAdvance(QStringLiteral("99999")),
                                      metrics.horizontalAdvance(QStringLiteral("系統"))) +
                                 pad);
    header->resizeSection(2, metrics.horizontalAdvance(QStringLiteral("停留所数")) + pad);
    // With a row current from the start, accepting without a click still yields a route.
    if (!items.isEmpty())
        m_list->setCurrentItem(items.first());

    auto* empty = new QLabel(
        QStringLiteral("このフォルダには運賃データ (系統番号.hy3) がありません。"), this);
    empty->setVisible(items.isEmpty());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("設定"));
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!items.isEmpty());
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QTreeWidget::itemActivated, this, [this] { accept(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(where);
    layout->addWidget(m_list);
    layout->addWidget(empty);
    layout->addWidget(buttons);
    resize(460, 380);
}

// Takes the first entry with this number; when none has it, the current row stays as it was.
void RouteListDialog::setCurrentRoute(qint32 number)
{
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].number == number) {
            m_list->setCurrentItem(m_list->topLevelItem(int(i)));
            m_list->scrollToItem(m_list->currentItem(), QAbstractItemView::PositionAtCenter);
            return;
        }
    }
}

std::optional<qint32> RouteListDialog::chosen() const
{
    // The row is -1 when nothing is current, as in an empty list. The result is tested too,
    // because a cancelled dialog still has a current row.
    const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
    if (result() != QDialog::Accepted || row < 0)
        return std::nullopt;
    return m_entries[std::size_t(row)].number;
}
