#pragma once

#include "drive/AutoPanel.h"

class frmCtl;

// The control panel itself as AutoPanel: its buttons found through the driver's key map,
// pressed as the driver's keys press them.
class ControlPanelAuto final : public AutoPanel
{
    Q_OBJECT
public:
    // panel must outlive this object.
    explicit ControlPanelAuto(frmCtl& panel, QObject* parent = nullptr);

    int rowCount() const override;
    int shownRow() const override;
    QStringList stopNames() const override;
    QString routeNumber() const override;
    QString fareFolder() const override;
    bool erased() const override;
    bool canAnnounce() const override;
    bool announce() override;
    bool step() override;
    std::vector<qint16> announcementFlags() const override;
    int announcementIndex() const override;
    void seekAnnouncement(int index) override;

private:
    frmCtl& m_panel;
};
