/*
 * Lets the user pick a GTFS feed, lists its routes by direction and imports the ticked ones into
 * the fare and broadcast folders. The reading and converting are done by m_job, which answers
 * through signals: list leads to showListing, import to finishImport, and either may end in fail.
 * Files are put in place by commit, called from finishImport. m_feed and m_zipFolder, set when a
 * feed is opened, are handed to both jobs, so the import reads what was listed. m_importing tells
 * which job runs and picks the wording when it fails or is stopped; setBusy switches the controls
 * between the two states.
 */
#include "settings/GtfsImportDialog.h"

#include "companion/Host.h"
#include "gtfs/GtfsFeed.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

const QString GtfsImportDialog::Title = QStringLiteral("GTFSから取込");

namespace {

// The order must match the header labels given in build. SpanColumn stays last because it takes
// the spare width, and the resizing loop in showListing stops just before it.
enum Column
{
    NumberColumn,
    RouteColumn,
    NameColumn,
    DirectionColumn,
    TripsColumn,
    StopsColumn,
    TicketsColumn,
    FaresColumn,
    SpanColumn,
    ColumnCount
};

// Each row carries its route id, direction and number under these roles, on NumberColumn, so that
// startImport reads the values themselves and not the shown texts, where a negative number is only
// "-".
constexpr int RouteIdRole = Qt::UserRole;
constexpr int DirectionRole = Qt::UserRole + 1;
constexpr int NumberRole = Qt::UserRole + 2;

// For display only: the jobs get the folder as it was given, empty or not.
QString shownFolder(const QString& folder)
{
    return folder.isEmpty() ? QStringLiteral("（作業フォルダー）") : folder;
}

} // namespace

GtfsImportDialog::GtfsImportDialog(const QString& fareFolder, const QString& broadcastFolder,
                                   QWidget* parent)
    : QDialog(parent)
    , m_fareFolder(fareFolder)
    , m_broadcastFolder(broadcastFolder)
{
    setWindowTitle(Title);
    // The widgets must exist before the signals are connected and before setBusy, which touches
    // most of them.
    build();
    connect(&m_job, &ImportJob::progress, this,
            [this](double fraction) { m_progress->setValue(int(fraction * 1000)); });
    connect(&m_job, &ImportJob::listed, this, &GtfsImportDialog::showListing);
    connect(&m_job, &ImportJob::ready, this, &GtfsImportDialog::finishImport);
    connect(&m_job, &ImportJob::failed, this, &GtfsImportDialog::fail);
    setBusy(false, QStringLiteral("フィードの ZIP ファイルかフォルダーを選んでください。"));
}

GtfsImportDialog::~GtfsImportDialog() = default;

void GtfsImportDialog::build()
{
    auto* layout = new QVBoxLayout(this);
    auto* feedRow = new QHBoxLayout;
    feedRow->addWidget(new QLabel(QStringLiteral("フィード："), this));
    m_feedPath = new QLineEdit(this);
    m_feedPath->setReadOnly(true);
    feedRow->addWidget(m_feedPath, 1);
    m_chooseZip = new QPushButton(QStringLiteral("ZIPファイル..."), this);
    m_chooseFolder = new QPushButton(QStringLiteral("フォルダー..."), this);
    feedRow->addWidget(m_chooseZip);
    feedRow->addWidget(m_chooseFolder);
    layout->addLayout(feedRow);

    auto* zipRow = new QHBoxLayout;
    m_zipFolderLabel = new QLabel(QStringLiteral("ZIP の中のフィード："), this);
    m_zipFolders = new QComboBox(this);
    zipRow->addWidget(m_zipFolderLabel);
    zipRow->addWidget(m_zipFolders, 1);
    layout->addLayout(zipRow);
    m_zipFolderLabel->hide();
    m_zipFolders->hide();

    m_routes = new QTreeWidget(this);
    m_routes->setColumnCount(ColumnCount);
    m_routes->setHeaderLabels({QStringLiteral("番号"), QStringLiteral("route_id"),
                               QStringLiteral("系統名"), QStringLiteral("方向"),
                               QStringLiteral("便数"), QStringLiteral("停留所"),
                               QStringLiteral("整理券"), QStringLiteral("運賃（円）"),
                               QStringLiteral("区間、または取り込めない理由")});
    m_routes->setRootIsDecorated(false);
    m_routes->setUniformRowHeights(true);
    m_routes->header()->setStretchLastSection(true);
    layout->addWidget(m_routes, 1);

    auto* choiceRow = new QHBoxLayout;
    m_checkAll = new QPushButton(QStringLiteral("すべて選ぶ"), this);
    m_checkNone = new QPushButton(QStringLiteral("すべて外す"), this);
    choiceRow->addWidget(m_checkAll);
    choiceRow->addWidget(m_checkNone);
    choiceRow->addStretch(1);
    layout->addLayout(choiceRow);

    auto* folders = new QGridLayout;
    folders->addWidget(new QLabel(QStringLiteral("運賃データの取込先："), this), 0, 0);
    folders->addWidget(new QLabel(shownFolder(m_fareFolder), this), 0, 1);
    folders->addWidget(new QLabel(QStringLiteral("放送用データの取込先："), this), 1, 0);
    folders->addWidget(new QLabel(shownFolder(m_broadcastFolder), this), 1, 1);
    folders->addWidget(new QLabel(QStringLiteral("ライセンス（SOURCE.txt に記します）："), this), 2,
                       0);
    m_licence = new QLineEdit(this);
    m_licence->setPlaceholderText(
        QStringLiteral("例: CC BY 4.0（フィードに記載があれば空のまま）"));
    folders->addWidget(m_licence, 2, 1);
    folders->setColumnStretch(1, 1);
    layout->addLayout(folders);

    m_progress = new QProgressBar(this);
    // The progress signal's fraction is multiplied by 1000 to fit this range, so 0.25 sets the bar
    // to 250.
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    layout->addWidget(m_progress);
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    m_report = new QPlainTextEdit(this);
    m_report->setReadOnly(true);
    m_report->setMaximumBlockCount(2000);
    m_report->setFixedHeight(96);
    layout->addWidget(m_report);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_import = new QPushButton(QStringLiteral("取込"), this);
    m_cancel = new QPushButton(QStringLiteral("中止"), this);
    m_close = new QPushButton(QStringLiteral("閉じる"), this);
    buttons->addWidget(m_import);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);
    resize(820, 560);

    connect(m_chooseZip, &QPushButton::clicked, this, &GtfsImportDialog::chooseZip);
    connect(m_chooseFolder, &QPushButton::clicked, this, &GtfsImportDialog::chooseFolder);
    // QComboBox sends activated on the user's choice and not on changes made by code, so openFeed
    // can fill the box and reset its index without starting a read.
    connect(m_zipFolders, &QComboBox::activated, this, [this](int index) {
        m_zipFolder = m_zipFolders->itemData(index).toString();
        list();
    });
    connect(m_checkAll, &QPushButton::clicked, this, [this] { setAllChecked(true); });
    connect(m_checkNone, &QPushButton::clicked, this, [this] { setAllChecked(false); });
    connect(m_import, &QPushButton::clicked, this, &GtfsImportDialog::startImport);
    connect(m_cancel, &QPushButton::clicked, this, &GtfsImportDialog::stop);
    connect(m_close, &QPushButton::clicked, this, &GtfsImportDialog::reject);
}

void GtfsImportDialog::chooseZip()
{
    const QString path = Host::current().fileDialog(
        this, {QStringLiteral("GTFS フィード(*.zip)"), QStringLiteral("*.zip")}, QString(),
        QStringLiteral("GTFS フィードの ZIP ファイルを選択してください"));
    // An empty path leaves the feed already open, and its list, as they are.
    if (!path.isEmpty())
        openFeed(path);
}

void GtfsImportDialog::chooseFolder()
{
    const QString path = Host::current().folderDialog(
        this, QStringLiteral("GTFS フィードのフォルダーを選択してください"));
    if (!path.isEmpty())
        openFeed(path);
}

// Takes a new feed and either lists it at once or, for a ZIP file with several feeds, waits until
// one is chosen in the combo box, whose handler then calls list.
void GtfsImportDialog::openFeed(const QString& path)
{
    m_feed = path;
    m_feedPath->setText(path);
    // The folder chosen in an earlier ZIP file must not be passed on with the new one. Unset also
    // differs from an empty name, which stands for the top level of the ZIP file.
    m_zipFolder.reset();
    m_zipFolders->clear();
    m_zipFolderLabel->hide();
    m_zipFolders->hide();
    // A ZIP file of several feeds is read one feed at a time, the one chosen here.
    const QStringList folders = GtfsFeed::zipFeedFolders(path);
    if (folders.size() > 1) {
        for (const QString& folder : folders)
            m_zipFolders->addItem(folder.isEmpty() ? QStringLiteral("（最上位）") : folder + '/',
                                  folder);
        // Nothing is preselected, so the box does not show a feed as chosen while none has been
        // read.
        m_zipFolders->setCurrentIndex(-1);
        m_zipFolderLabel->show();
        m_zipFolders->show();
        // The rows of the feed before go first: setBusy enables the import button when the tree
        // has rows, and those would belong to another feed.
        m_routes->clear();
        m_report->clear();
        setBusy(false,
                QStringLiteral("この ZIP ファイルには %1 つのフィードがあります。読むフィードを"
                               "選んでください。")
                    .arg(folders.size()));
        return;
    }
    list();
}

// Starts reading the current feed; the answer comes to showListing or fail. It runs again for each
// feed chosen from the same ZIP file, so the old rows and report are cleared here.
void GtfsImportDialog::list()
{
    m_routes->clear();
    m_report->clear();
    // Makes a failure or a stop speak of reading the feed rather than of importing.
    m_importing = false;
    m_waiting = true;
    setBusy(true, QStringLiteral("フィードを読んでいます..."));
    m_job.list(m_feed, m_zipFolder);
}

// Fills the tree from the job's outcome, one row an item, that is, one direction of a route. Items
// that can be converted start ticked; the others show their reason in the last column.
void GtfsImportDialog::showListing()
{
    m_waiting = false;
    const GtfsImport::Outcome& outcome = m_job.outcome();
    int convertible = 0;
    for (const GtfsImport::Item& item : outcome.items) {
        // An item refers to its route by index into the same outcome, so two directions of one
        // route can share an entry.
        const GtfsImport::Route& route = outcome.routes[std::size_t(item.route)];
        auto* row = new QTreeWidgetItem(m_routes);
        row->setText(NumberColumn, item.number >= 0 ? QString::number(item.number) : "-");
        row->setText(RouteColumn, route.id);
        row->setText(NameColumn, GtfsImport::routeTitle(route));
        row->setText(DirectionColumn, QString::number(item.direction));
        row->setText(TripsColumn, QString::number(item.trips));
        row->setText(StopsColumn, item.stops > 0 ? QString::number(item.stops) : "-");
        row->setData(NumberColumn, RouteIdRole, route.id);
        row->setData(NumberColumn, DirectionRole, item.direction);
        row->setData(NumberColumn, NumberRole, item.number);
        if (!item.numbering.isEmpty())
            row->setToolTip(NumberColumn, item.numbering);
        if (item.ok()) {
            ++convertible;
            row->setText(TicketsColumn, QString::number(item.tickets));
            // One fare throughout is shown alone: 210 and 210 give "210", while 180 and 420 give
            // "180～420".
            row->setText(FaresColumn,
                         item.minFare == item.maxFare
                             ? QString::number(item.minFare)
                             : QStringLiteral("%1～%2").arg(item.minFare).arg(item.maxFare));
            row->setText(SpanColumn, item.firstStop + QStringLiteral(" → ") + item.lastStop);
            row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
            row->setCheckState(NumberColumn, Qt::Checked);
        } else {
            row->setText(SpanColumn, item.reason);
            row->setToolTip(SpanColumn, item.reason);
            row->setFlags(row->flags() & ~Qt::ItemIsEnabled);
        }
    }
    for (int c = 0; c < SpanColumn; ++c)
        m_routes->resizeColumnToContents(c);
    // Called after the rows are in, because setBusy looks at their count to enable the import
    // button. The three numbers are routes, directions and convertible directions.
    setBusy(false,
            QStringLiteral("%1 系統、%2 方向のうち %3 方向を取り込めます。取り込むものを選んで"
                           "「取込」を押してください。")
                .arg(outcome.routes.size())
                .arg(outcome.items.size())
                .arg(convertible));
}

void GtfsImportDialog::setAllChecked(bool checked)
{
    for (int i = 0; i < m_routes->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_routes->topLevelItem(i);
        if (row->flags() & Qt::ItemIsUserCheckable)
            row->setCheckState(NumberColumn, checked ? Qt::Checked : Qt::Unchecked);
    }
}

// Collects the ticked rows, asks before files are replaced and hands the rest to the job. Both
// early returns come before the busy state is set, so the dialog stays usable with its list
// unchanged.
void GtfsImportDialog::startImport()
{
    std::vector<std::pair<QString, int>> chosen;
    QStringList existing;
    // Runs parallel to chosen: entry i holds the files already there for chosen[i], which is how a
    // refusal below finds the rows to drop. Both are filled in the same pass and must stay in
    // step.
    std::vector<QStringList> existingOf;
    const ImportFiles targets(m_fareFolder, m_broadcastFolder);
    for (int i = 0; i < m_routes->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = m_routes->topLevelItem(i);
        if (!(row->flags() & Qt::ItemIsUserCheckable) ||
            row->checkState(NumberColumn) != Qt::Checked)
            continue;
        chosen.emplace_back(row->data(NumberColumn, RouteIdRole).toString(),
                            row->data(NumberColumn, DirectionRole).toInt());
        existingOf.push_back(targets.existing(row->data(NumberColumn, NumberRole).toInt()));
        existing << existingOf.back();
    }
    if (chosen.empty()) {
        m_status->setText(QStringLiteral("取り込む系統を選んでください。"));
        return;
    }
    if (!existing.isEmpty()) {
        // Keeps the question short: of 13 existing files, 10 are named and the last line counts
        // the other 3.
        QStringList shown = existing.mid(0, 10);
        if (existing.size() > 10)
            shown << QStringLiteral("ほか %1 個").arg(existing.size() - 10);
        const Host::Answer answer = Host::current().messageBox(
            this,
            QStringLiteral("次のファイルはもうあります。置き換えますか？\r\n%1\r\n"
                           "「いいえ」では、それらの系統は取り込みません。")
                .arg(shown.join(QStringLiteral("\r\n"))),
            Title, Host::Icon::Question, Host::Buttons::YesNo);
        // Any answer but Yes drops just the rows whose files exist. With two rows ticked and files
        // there for the second alone, the first is still imported.
        if (answer != Host::Answer::Yes) {
            std::vector<std::pair<QString, int>> kept;
            for (std::size_t i = 0; i < chosen.size(); ++i) {
                if (existingOf[i].isEmpty())
                    kept.push_back(chosen[i]);
            }
            chosen = std::move(kept);
            if (chosen.empty()) {
                m_status->setText(QStringLiteral("何も取り込んでいません。"));
                return;
            }
        }
    }
    m_report->clear();
    m_importing = true;
    m_waiting = true;
    // The count is taken here because the next statement moves chosen into the job.
    setBusy(true, QStringLiteral("%1 方向を取り込んでいます...").arg(chosen.size()));
    m_job.import(ImportJob::Import{m_feed, m_zipFolder, std::move(chosen), m_fareFolder,
                                   m_broadcastFolder, m_licence->text().trimmed()});
}

// Commits what the job has made, then reports it: the totals first, then a line for each direction
// made, then those that failed with their reasons. The tree keeps its rows, so another import can
// follow from the same list.
void GtfsImportDialog::finishImport()
{
    m_waiting = false;
    QStringList written;
    QString error;
    // m_importing is still true at this point, so fail words the status as a failed import.
    if (!m_job.commit(&written, &error)) {
        fail(error);
        return;
    }
    const GtfsImport::Outcome& outcome = m_job.outcome();
    QStringList lines;
    lines << QStringLiteral("%1 方向を取り込みました。").arg(m_job.made().size());
    int wholeNames = 0;
    // Adds up, over the directions made, the names whose half-width characters were widened; the
    // line is left out when the sum is zero.
    for (const GtfsImport::Item& item : m_job.made())
        wholeNames += item.wholeNames;
    if (wholeNames > 0)
        lines << QStringLiteral("停留所名 %1 件の半角文字を全角にしました（表示器で文字が二つの"
                                "コマに分かれないように）。")
                     .arg(wholeNames);
    for (const GtfsImport::Item& item : m_job.made())
        lines << QStringLiteral("%1.hy3、%1tp.csv: %2 方向 %3（%4 → %5）")
                     .arg(item.number)
                     .arg(outcome.routes[std::size_t(item.route)].id)
                     .arg(item.direction)
                     .arg(item.firstStop, item.lastStop);
    // The lines above come from what was made; this pass goes over the outcome to name the items
    // that could not be converted.
    for (const GtfsImport::Item& item : outcome.items) {
        if (!item.ok())
            lines << QStringLiteral("取り込めませんでした: %1 方向 %2: %3")
                         .arg(outcome.routes[std::size_t(item.route)].id)
                         .arg(item.direction)
                         .arg(item.reason);
    }
    lines << QStringLiteral("出典は %1 に記しました。").arg(SourceNote::FileName);
    m_report->setPlainText(lines.join('\n'));
    // Fills the bar even if the last progress signal fell short of the end. setBusy(false) leaves
    // the bar alone, so it stays full until the next job starts.
    m_progress->setValue(m_progress->maximum());
    setBusy(false, QStringLiteral("取り込みました。運賃データは %1、放送用データは %2 にあります。")
                       .arg(shownFolder(m_fareFolder), shownFolder(m_broadcastFolder)));
    m_importing = false;
}

// Ends either job with its error in the report. It serves the job's failed signal as well as a
// commit that did not succeed.
void GtfsImportDialog::fail(const QString& error)
{
    m_waiting = false;
    m_report->setPlainText(error);
    // The status depends on m_importing, so the flag is cleared only afterwards.
    setBusy(false, m_importing ? QStringLiteral("取り込めませんでした。何も書いていません。")
                               : QStringLiteral("フィードを読めませんでした。"));
    m_importing = false;
}

// Cancels the running job but keeps the dialog open. Rows already listed stay, so after a stopped
// import the user can change the ticks and start again; after a stopped read the tree is empty and
// the import button stays disabled.
void GtfsImportDialog::stop()
{
    if (!busy())
        return;
    m_job.cancel();
    m_waiting = false;
    // Needed here because setBusy resets the bar only when work begins.
    m_progress->setValue(0);
    setBusy(false, m_importing ? QStringLiteral("取込を中止しました。何も書いていません。")
                               : QStringLiteral("読み込みを中止しました。"));
    m_importing = false;
}

// The close button comes here, and so does QDialog's handling of Escape. Unlike stop, it cancels
// without asking whether a job runs.
void GtfsImportDialog::reject()
{
    // Closing stops what runs: nothing of it is written.
    m_job.cancel();
    QDialog::reject();
}

// Sets the status line and the controls for the two states: while a job runs, choosing and
// importing are off and only the cancel button is switched on. The close button is left out, so
// the dialog can be closed at either time.
void GtfsImportDialog::setBusy(bool busy, const QString& status)
{
    m_status->setText(status);
    m_chooseZip->setEnabled(!busy);
    m_chooseFolder->setEnabled(!busy);
    m_zipFolders->setEnabled(!busy);
    m_routes->setEnabled(!busy);
    m_checkAll->setEnabled(!busy);
    m_checkNone->setEnabled(!busy);
    m_licence->setEnabled(!busy);
    // Reads the tree as it is now, so callers fill or clear the rows before calling.
    m_import->setEnabled(!busy && m_routes->topLevelItemCount() > 0);
    m_cancel->setEnabled(busy);
    if (busy)
        m_progress->setValue(0);
}
