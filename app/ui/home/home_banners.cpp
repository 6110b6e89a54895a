/*
 * Draws and drives the home screen's stack of banners. BannerStrip is a flat QPushButton that
 * paints its own background and keyboard focus ring, with an icon label and a rich-text label that
 * pass mouse events through to the button; set() does nothing when the content is unchanged.
 * HomeBanners makes eight strips in a fixed top-to-bottom order and connects the acting ones to
 * the alert controller, the page opener or a retry of the live state. refresh() works out each
 * strip's visibility and content again from the stay, alert and auth controllers.
 */
#include "ui/home/home_banners.h"

#include "data/start_step.h"
#include "l10n/tables/home_strings.h"
#include "l10n/tables/ops_strings.h"
#include "state/alert_controller.h"
#include "state/auth_controller.h"
#include "state/stay_controller.h"
#include "theme/qm_style_sheet.h"
#include "theme/qm_theme.h"
#include "ui/kit/other_labels.h"
#include "ui/kit/spacing.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// Taken from the light palette, so the alert strip's amber and the dark ink on the alert, pin and
// policy strips stay the same in a dark theme.
const QRgb kHighlight = QmColors::light().amber.rgba();
const QRgb kDarkInk = QmColors::light().ink.rgba();

// Every text and action word goes through here before it is put into the label's HTML.
QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// Small line icons drawn here: no icon theme is guaranteed on the desktops we run on.
QPixmap iconPixmap(BannerIcon icon, const QColor &color, qreal ratio)
{
    // A 20×20 logical canvas at the device pixel ratio: a ratio of 2 gives a 40×40 pixmap that is
    // still laid out as 20×20.
    QPixmap pixmap(QSize(20, 20) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Strokes only; no shape is filled, so the pixmap stays transparent inside the outlines.
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    // Each case strokes one outline path plus one detail: a base line, a centre dot, a check mark
    // or two sound arcs.
    switch (icon) {
    case BannerIcon::bell:
        path.moveTo(4, 15);
        path.lineTo(16, 15);
        path.cubicTo(14, 13, 15, 10, 15, 8.5);
        path.cubicTo(15, 5.5, 12.8, 3.5, 10, 3.5);
        path.cubicTo(7.2, 3.5, 5, 5.5, 5, 8.5);
        path.cubicTo(5, 10, 6, 13, 4, 15);
        p.drawPath(path);
        p.drawLine(QPointF(8.5, 17.5), QPointF(11.5, 17.5));
        break;
    case BannerIcon::pin:
        path.moveTo(10, 18);
        path.cubicTo(6, 13, 4.5, 10.5, 4.5, 8);
        path.cubicTo(4.5, 4.8, 7, 2.5, 10, 2.5);
        path.cubicTo(13, 2.5, 15.5, 4.8, 15.5, 8);
        path.cubicTo(15.5, 10.5, 14, 13, 10, 18);
        p.drawPath(path);
        p.drawEllipse(QPointF(10, 8), 2, 2);
        break;
    case BannerIcon::policy:
        path.moveTo(10, 2.5);
        path.lineTo(16, 5);
        path.lineTo(16, 10);
        path.cubicTo(16, 14, 13, 16.5, 10, 17.5);
        path.cubicTo(7, 16.5, 4, 14, 4, 10);
        path.lineTo(4, 5);
        path.closeSubpath();
        p.drawPath(path);
        p.drawPolyline(QPolygonF{QPointF(7.5, 10), QPointF(9.3, 11.8), QPointF(12.8, 8.2)});
        break;
    case BannerIcon::speaker:
        path.moveTo(3, 8);
        path.lineTo(6, 8);
        path.lineTo(10, 4.5);
        path.lineTo(10, 15.5);
        path.lineTo(6, 12);
        path.lineTo(3, 12);
        path.closeSubpath();
        p.drawPath(path);
        // Qt angles are in sixteenths of a degree: each arc starts at −60° and spans 120°, so both
        // open to the right of the speaker body.
        p.drawArc(QRectF(9, 6.5, 5, 7), -60 * 16, 120 * 16);
        p.drawArc(QRectF(9, 4, 8.5, 12), -60 * 16, 120 * 16);
        break;
    // Leaves the pixmap empty; set() hides the icon label for none before it would ever ask for
    // one.
    case BannerIcon::none:
        break;
    }
    return pixmap;
}
} // namespace

BannerStrip::BannerStrip(const QString &key, bool acts, QWidget *parent) : QPushButton(parent)
{
    setObjectName(key);
    // An informing strip keeps the arrow cursor, so only acting strips look pressable.
    setCursor(acts ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (!acts)
        setFocusPolicy(Qt::NoFocus);
    setFlat(true);
    // Fills the column's width, and its height comes from the layout through sizeHint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    setPadding(row, Pad::bannerStrip);
    row->setSpacing(10);
    m_icon = imageLabel({}, this);
    m_icon->setFixedSize(20, 20);
    // Both labels let mouse events through, so a click anywhere on the strip reaches the button.
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    m_label = markupLabel(this);
    // Long texts wrap, and the layout's height hint grows with them.
    m_label->setWordWrap(true);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_label, 1);
}

void BannerStrip::set(BannerIcon icon, const QString &text, const QString &action,
                      const QColor &background, const QColor &foreground, bool centred)
{
    // The device pixel ratio is part of the compared state, so moving to a screen with another
    // ratio redraws the icon even with the same texts.
    Shown shown{icon, text, action, background, foreground, centred, devicePixelRatioF()};
    if (m_shown == shown)
        return;
    m_shown = std::move(shown);
    m_icon->setVisible(icon != BannerIcon::none);
    if (icon != BannerIcon::none)
        m_icon->setPixmap(iconPixmap(icon, foreground, devicePixelRatioF()));
    // Only our own texts and numbers reach this label; they are escaped all the same.
    QString html;
    // Centred strips show their text in bold; an action follows after two non-breaking spaces,
    // bold and underlined. For example, text "Offline" with no action, centred, becomes
    // <b>Offline</b>.
    html += centred ? QStringLiteral("<b>%1</b>").arg(escaped(text)) : escaped(text);
    if (!action.isEmpty())
        html += QStringLiteral("&nbsp;&nbsp;<u><b>%1</b></u>").arg(escaped(action));
    m_label->setText(html);
    m_label->setAlignment(centred ? Qt::AlignCenter : (Qt::AlignVCenter | Qt::AlignLeading));
    // The text colour is set on the label itself, with a transparent background so the strip's own
    // fill shows through.
    m_label->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(qssColor(foreground)));
    // The plain form, for accessibility and fullText(): the text and the action joined by one
    // space, without markup.
    m_plain = action.isEmpty() ? text : text + QLatin1Char(' ') + action;
    setAccessibleName(m_plain);
    // The background is only stored here; update() schedules paintEvent, which fills the strip
    // with it.
    m_background = background;
    update();
}

QString BannerStrip::fullText() const
{
    return m_plain;
}

QSize BannerStrip::sizeHint() const
{
    // The size comes only from the layout, so the button style adds no margins of its own.
    return layout()->sizeHint();
}

QSize BannerStrip::minimumSizeHint() const
{
    return layout()->minimumSize();
}

// Replaces the button's own drawing entirely: no bevel or pressed look, only the fill and the
// focus ring.
void BannerStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_background);
    // As Qt's own styles: a ring once the keyboard has moved the focus only.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        p.setPen(QPen(QmThemeContext::qm(this).focus, 2));
        // Inset by one pixel so the 2-pixel pen stays inside the widget's edges.
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

void BannerStrip::keyPressEvent(QKeyEvent *event)
{
    // Outside a dialog a push button leaves Enter alone; a strip is pressed with it.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        // click() emits clicked just as a press would; Enter with a modifier, and all other keys,
        // go to QPushButton.
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

HomeBanners::HomeBanners(StayController *stay, AlertController *alerts, AuthController *auth,
                         OpenPage open, QWidget *parent)
    : QWidget(parent), m_stay(stay), m_alerts(alerts), m_auth(auth), m_open(std::move(open))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The order in which the strips are added is their top-to-bottom order in the column.
    m_offline = new BannerStrip(QStringLiteral("offline-banner"), false, this);
    m_loadFailed = new BannerStrip(QStringLiteral("load-error-banner"), true, this);
    m_rights = new BannerStrip(QStringLiteral("rights-banner"), false, this);
    m_notKept = new BannerStrip(QStringLiteral("session-not-kept"), false, this);
    m_alert = new BannerStrip(QStringLiteral("alert-banner"), true, this);
    m_location = new BannerStrip(QStringLiteral("location-banner"), true, this);
    m_policy = new BannerStrip(QStringLiteral("policy-banner"), true, this);
    m_enableAlerts = new BannerStrip(QStringLiteral("enable-alerts"), true, this);
    for (BannerStrip *strip : {m_offline, m_loadFailed, m_rights, m_notKept, m_alert, m_location,
                               m_policy, m_enableAlerts})
        column->addWidget(strip);

    // Pressing the new-request strip silences the alert through the controller.
    connect(m_alert, &QPushButton::clicked, this, [this] { m_alerts->stop(); });
    // m_open may be empty; the pin and policy strips then do nothing when pressed.
    connect(m_location, &QPushButton::clicked, this, [this] {
        if (m_open)
            m_open(StayPage::settings);
    });
    connect(m_policy, &QPushButton::clicked, this, [this] {
        if (m_open)
            m_open(StayPage::prices);
    });
    // Enabling sound is asynchronous; the task from enable() is handed to startStep rather than
    // awaited in the slot.
    connect(m_enableAlerts, &QPushButton::clicked, this, [this] { startStep(m_alerts->enable()); });
    connect(m_loadFailed, &QPushButton::clicked, this, [this] {
        // A press while a read from Retry is still running is ignored.
        if (!m_retrying)
            startStep(retry());
    });
}

QCoro::Task<> HomeBanners::retry()
{
    // Both the banners and the controller are held by QPointer, since either may be deleted during
    // the await, for example when Gate drops the controllers as the session ends.
    QPointer<HomeBanners> self(this);
    QPointer<StayController> stay = m_stay;
    if (!stay)
        co_return;
    // Off while the read runs: a double click reads once.
    m_retrying = true;
    m_loadFailed->setEnabled(false);
    try {
        co_await stay->refresh();
    } catch (...) {
        // The live state holds the failure: the banner stays, with Retry.
    }
    // If the banners were destroyed during the read, no member may be touched.
    if (!self)
        co_return;
    m_retrying = false;
    m_loadFailed->setEnabled(true);
    // Recomputes every strip, so the load-error strip disappears if the read cleared the error.
    refresh();
}

void HomeBanners::refresh()
{
    // Strings and colours are looked up on each call, so a change of language or theme shows at
    // the next refresh.
    const HomeStrings texts = HomeStrings::of(this);
    const QmColors &qm = QmThemeContext::qm(this);

    // The notification title follows the language of the screen.
    m_alerts->setTitle([texts](qsizetype n) { return texts.newRequestsTitle(n); });

    // Each strip gets its visibility and then its content; set() skips unchanged content, so
    // hidden strips are cheap to refresh.
    m_offline->setVisible(!m_stay->online());
    m_offline->set(BannerIcon::none, texts.noConnection(), {}, qm.danger, qm.onDanger, true);

    // Offline says it all while the server cannot be reached.
    m_loadFailed->setVisible(m_stay->online() && m_stay->error().has_value());
    m_loadFailed->set(BannerIcon::none, texts.loadFailed(),
                      OpsStrings::of(this)(QStringLiteral("retry")), qm.danger, qm.onDanger);

    m_rights->setVisible(m_stay->meRefused());
    m_rights->set(BannerIcon::none, texts.rightsRefused(), {}, qm.danger, qm.onDanger);

    // With no auth controller this strip stays hidden.
    m_notKept->setVisible(m_auth && !m_auth->sessionKept());
    m_notKept->set(BannerIcon::none, texts.sessionNotKept(), {}, qm.subtle, qm.ink);

    m_alert->setVisible(m_stay->hasAlert());
    // The waiting count goes into the text, and the action word stop is what the press does.
    m_alert->set(BannerIcon::bell, texts.newRequestWaiting(m_stay->alertCount()), texts.stop(),
                 QColor::fromRgba(kHighlight), QColor::fromRgba(kDarkInk));

    const std::optional<PropertyProfile> &profile = m_stay->profile();
    // Hidden while no profile is loaded; shown when the profile's lat or lng tests false.
    m_location->setVisible(profile && (!profile->lat || !profile->lng));
    m_location->set(BannerIcon::pin, texts.pinProperty(), texts.pinLocation(), qm.brandSoft,
                    QColor::fromRgba(kDarkInk));

    // An empty settings value means no policy only once settings have loaded; the strip is also
    // limited to users who can edit pricing, since its action opens the prices page.
    const bool noPolicy = m_stay->settingsLoaded() && !m_stay->settings();
    m_policy->setVisible(noPolicy && m_stay->me().can(QStringLiteral("pricing.edit")));
    m_policy->set(BannerIcon::policy, texts.policyNotSet(), texts.setItNow(), qm.brandSoft,
                  QColor::fromRgba(kDarkInk));

    // Shown whenever sound alerts are off; pressing it calls enable() on the alert controller.
    m_enableAlerts->setVisible(!m_alerts->soundEnabled());
    m_enableAlerts->set(BannerIcon::speaker, texts.enableSoundAlerts(), {}, qm.tint, qm.ink);
}
