#include "windows/TicketPreviewPane.h"

#include "preview/Fd4.h"
#include "preview/TicketCheck.h"
#include "windows/TicketImageView.h"

#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

TicketPreviewPane::TicketPreviewPane(QLabel* picture, QMenu* menu, QAction* copy, QObject* parent)
    : QObject(parent)
    , m_picture(picture)
    , m_menu(menu)
    , m_ticketSize(picture->size())
{
    m_picture->installEventFilter(this);
    connect(copy, &QAction::triggered, this, [this] { this->copy(); });
    connect(m_menu->addAction(QStringLiteral("実寸で表示")), &QAction::triggered, this,
            [this] { showFullSize(); });
    clear();
}

TicketPreviewPane::~TicketPreviewPane() = default;

void TicketPreviewPane::setTicketSize(QSize size)
{
    m_ticketSize = size;
    m_scale = TicketCheck::panelScale(size);
    m_picture->resize((QSizeF(size) * m_scale).toSize());
    clear();
}

void TicketPreviewPane::clear()
{
    m_drawn.reset();
    redraw();
}

void TicketPreviewPane::draw(const QString& pluginPath, const FarePanel::TicketPreviewData& data)
{
    m_drawn = Drawing{pluginPath, data};
    redraw();
}

void TicketPreviewPane::render(QImage& image, qreal scale) const
{
    // The bitmap has the picture's size in device pixels, so what is drawn into it is shown
    // pixel for pixel; a reduced one is drawn at the reduced size, not shrunk. The stop
    // before's bitmap is drawn over when nothing else holds it: at full size on a screen of
    // twice the pixels the largest ticket is 64 MB, which would be made anew at every stop.
    const qreal ratio = m_ratio * scale;
    const QSize size = (QSizeF(m_ticketSize) * ratio).toSize();
    if (image.size() != size || image.format() != QImage::Format_RGB32 || !image.isDetached())
        image = QImage(size, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    if (m_drawn) {
        const FarePanel::TicketPreviewData& data = m_drawn->data;
        FD4_DrawSeiriken(m_drawn->pluginPath, image, data.stopName, data.dateText, data.timeText,
                         data.routeNumber, data.ticketNo, data.nIndex,
                         static_cast<qint16>(data.companyIndex));
    }
}

void TicketPreviewPane::redraw()
{
    m_ratio = m_picture->devicePixelRatioF();
    // The full-size window lets the bitmaps go, so the new stop is drawn into them.
    if (m_fullView)
        m_fullView->release();
    render(m_shown, m_scale);
    QPixmap pixmap = QPixmap::fromImage(m_shown);
    pixmap.setDevicePixelRatio(m_ratio);
    m_picture->setPixmap(pixmap);
    // A reduced picture leaves the full size to be drawn when it is wanted.
    m_fullDrawn = false;
    if (m_window && m_window->isVisible())
        showFullSizeImage();
}

const QImage& TicketPreviewPane::image() const
{
    if (m_scale == 1.0)
        return m_shown;
    if (!m_fullDrawn) {
        render(m_full, 1.0);
        m_fullDrawn = true;
    }
    return m_full;
}

void TicketPreviewPane::copy() const
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(image());
}

void TicketPreviewPane::showFullSize()
{
    if (!m_window) {
        // A window of its own, over the panel, closed with the program.
        m_window = new QWidget(m_picture->window(), Qt::Window);
        m_window->setWindowTitle(QStringLiteral("整理券プレビュー（実寸）"));
        auto* layout = new QVBoxLayout(m_window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* scroll = new QScrollArea(m_window);
        scroll->setAlignment(Qt::AlignCenter);
        scroll->setBackgroundRole(QPalette::Dark);
        m_fullView = new TicketImageView(scroll);
        scroll->setWidget(m_fullView);
        layout->addWidget(scroll);
    }
    showFullSizeImage();
    // As large as the ticket, within the screen.
    const QScreen* screen = m_picture->screen();
    const QSize room = screen ? screen->availableGeometry().size() * 9 / 10 : QSize(1600, 1000);
    m_window->resize(m_ticketSize.boundedTo(room) + QSize(4, 4));
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void TicketPreviewPane::showFullSizeImage() const
{
    m_fullView->setImage(image());
}

bool TicketPreviewPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_picture)
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::RightButton)
            m_menu->popup(press->globalPosition().toPoint());
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            showFullSize();
        return true;
    }
    // Every widget of a window hears of its move to another screen; on one of another
    // scale the ticket is drawn again at that scale.
    if (event->type() == QEvent::ScreenChangeInternal && m_ratio != m_picture->devicePixelRatioF())
        redraw();
    return false;
}
