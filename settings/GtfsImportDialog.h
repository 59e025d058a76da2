#pragma once

#include "gtfs/ImportJob.h"

#include <QDialog>
#include <QString>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;

// "GTFSから取込": a GTFS-JP feed (its ZIP file or a folder of its tables) made into fare and
// broadcast files in the folders the options window names. The feed's routes are listed
// as hy3 gtfs --list lists them, each direction with a check box; the chosen ones are
// imported by the same conversion as hy3 gtfs --all, after asking before any file is
// replaced. Reading runs on a thread of its own (gtfs/ImportJob): the window shows how far
// it is and can stop it, and a stopped import writes nothing.
class GtfsImportDialog : public QDialog
{
    Q_OBJECT
public:
    static const QString Title;

    // The folders as the options window holds them; empty is the working folder.
    GtfsImportDialog(const QString& fareFolder, const QString& broadcastFolder,
                     QWidget* parent = nullptr);
    ~GtfsImportDialog() override;

    // Lists the routes of the feed at path; what the choice buttons do once chosen.
    void openFeed(const QString& path);

    bool busy() const { return m_job.busy() || m_waiting; }

protected:
    void reject() override;

private:
    // The dialog's own test works the controls as a user does; no one else reaches them.
    friend class tst_GtfsImportDialog;
    QTreeWidget* routes() const { return m_routes; }
    QPushButton* importButton() const { return m_import; }
    QPushButton* cancelButton() const { return m_cancel; }
    QComboBox* zipFolders() const { return m_zipFolders; }
    QLineEdit* licence() const { return m_licence; }
    QProgressBar* progressBar() const { return m_progress; }
    QLabel* status() const { return m_status; }
    QPlainTextEdit* report() const { return m_report; }

    void build();
    void chooseZip();
    void chooseFolder();
    void list();
    void showListing();
    void startImport();
    void finishImport();
    void fail(const QString& error);
    void stop();
    void setBusy(bool busy, const QString& status);
    void setAllChecked(bool checked);

    QString m_fareFolder;
    QString m_broadcastFolder;
    QString m_feed;
    std::optional<QString> m_zipFolder;
    ImportJob m_job;
    bool m_waiting = false; // a job started, its answer not yet in
    bool m_importing = false;

    QLineEdit* m_feedPath = nullptr;
    QLabel* m_zipFolderLabel = nullptr;
    QComboBox* m_zipFolders = nullptr;
    QTreeWidget* m_routes = nullptr;
    QLineEdit* m_licence = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_status = nullptr;
    QPlainTextEdit* m_report = nullptr;
    QPushButton* m_chooseZip = nullptr;
    QPushButton* m_chooseFolder = nullptr;
    QPushButton* m_checkAll = nullptr;
    QPushButton* m_checkNone = nullptr;
    QPushButton* m_import = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_close = nullptr;
};
