/*
 * Shows a partner without an active property one of three states in one page. While the server's
 * list of properties is unknown or unreachable, it shows the failure line with Retry. Otherwise it
 * shows either the registration form, or one status card per pending property with a button to
 * register another. refresh derives every visibility and enabled state from StayController's data
 * and from the screen's fields m_addingAnother, m_unplaced, m_place and m_error, and it runs on
 * each revised signal of the controller, so handlers change fields and then call it. registerSteps
 * creates the property, and if its place failed to save, later submits send only the place through
 * locationSteps.
 */
#include "ui/account/no_property_screen.h"

#include "config/env.h"
#include "data/api_exception.h"
#include "data/start_step.h"
#include "data/stay_api.h"
#include "data/write_once.h"
#include "l10n/language.h"
#include "l10n/tables/account_strings.h"
#include "packages/map/pick_property_location.h"
#include "packages/map/wilayas.h"
#include "state/auth_controller.h"
#include "state/stay_controller.h"
#include "theme/qm_card.h"
#include "theme/qm_theme.h"
#include "ui/account/account_widgets.h"
#include "ui/kit/bidi_text.h"
#include "ui/kit/error_line.h"
#include "ui/kit/label.h"
#include "ui/kit/navigator.h"
#include "ui/kit/other_labels.h"
#include "ui/kit/page_frame.h"

#include <QComboBox>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The light palette's violet whatever the current theme: it fills the submit button and borders
// the review card.
const QColor kAccent = QmColors::light().violet;

// The drop-down's arrow box: the shared style gives the field rounded corners but not this,
// which Qt then draws outside the field in right-to-left layouts.
constexpr char kComboStyle[] = "QComboBox::drop-down { border: none; width: 36px; }"
                               "QComboBox::down-arrow { image: none; width: 0; height: 0; }";

// The drop-down with its arrow drawn here, on the reading direction's end side.
class WilayaBox : public QComboBox
{
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The base paint draws the field with its arrow hidden by kComboStyle; the arrow is then
        // drawn over it.
        QComboBox::paintEvent(event);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(
            QPen(QmThemeContext::qm(this).muted, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The arrow's centre sits 22px in from the end side: at x = 22 right to left, or at x =
        // 178 in a 200px-wide box left to right.
        const qreal x = isRightToLeft() ? 22 : width() - 22;
        const qreal y = height() / 2.0;
        // Three points make an open V 10px wide and 5px high, centred on (x, y).
        const QPointF arrow[] = {{x - 5, y - 2.5}, {x, y + 2.5}, {x + 5, y - 2.5}};
        p.drawPolyline(arrow, 3);
    }
};

QVBoxLayout *plainColumn(QWidget *widget, int spacing)
{
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

} // namespace

NoPropertyScreen::NoPropertyScreen(StayController *stay, AuthController *auth, QWidget *parent)
    : QWidget(parent), m_stay(stay), m_auth(auth), m_picker(&pickPropertyLocation),
      m_registerWrite(std::make_shared<WriteOnce>())
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_page = new PageFrame(QString(), this, {.maxWidth = 560});
    m_page->setHeaderVisible(false);
    m_page->setObjectName(QStringLiteral("no-property"));
    outer->addWidget(m_page);
    QWidget *host = m_page;
    QVBoxLayout *column = m_page->body();
    column->setSpacing(16);

    // The failure row sits outside the form, so it can show while the form is hidden.
    m_offline = new QWidget(host);
    auto *offlineRow = new QHBoxLayout(m_offline);
    offlineRow->setContentsMargins(0, 0, 0, 0);
    auto *offlineTexts = new QVBoxLayout;
    offlineTexts->setSpacing(4);
    m_offlineText = label(QString(), QmTextStyle::bodyMedium, 0, Wrap::yes, m_offline);
    m_offlineText->setObjectName(QStringLiteral("reg-offline"));
    QmThemeContext::setColorRole(m_offlineText, "danger");
    offlineTexts->addWidget(m_offlineText);
    m_refusedUrl = label(QString(), QmTextStyle::bodyMedium, 0, Wrap::yes, m_offline);
    m_refusedUrl->setObjectName(QStringLiteral("reg-refused-url"));
    QmThemeContext::setColorRole(m_refusedUrl, "danger");
    offlineTexts->addWidget(m_refusedUrl);
    offlineRow->addLayout(offlineTexts, 1);
    m_retry = accountButton(QStringLiteral("reg-retry"), "text", m_offline);
    connect(m_retry, &QPushButton::clicked, this, [this] { startStep(m_stay->start()); });
    offlineRow->addWidget(m_retry);
    column->addWidget(m_offline);

    m_form = new QWidget(host);
    buildForm(m_form);
    column->addWidget(m_form);

    m_cards = new QWidget(host);
    m_cardsLayout = plainColumn(m_cards, 12);
    column->addWidget(m_cards);
    m_another = accountButton(QStringLiteral("register-another"), "outlined", host);
    // Setting m_addingAnother makes refresh show the form even while pending properties exist.
    connect(m_another, &QPushButton::clicked, this, [this] {
        m_addingAnother = true;
        refresh();
    });
    column->addWidget(m_another);

    m_logout = accountButton(QStringLiteral("logout"), "text", host);
    connect(m_logout, &QPushButton::clicked, this, [this] { startStep(m_auth->logout()); });
    column->addWidget(m_logout, 0, Qt::AlignHCenter);

    // Each revised signal of the controller reruns refresh, so the screen follows the controller's
    // list and error.
    connect(m_stay, &StayController::revised, this, &NoPropertyScreen::refresh);
    // retranslate ends in refresh, so the first state is drawn here as well.
    retranslate();
}

QString NoPropertyScreen::language() const
{
    return uiLang(this);
}

void NoPropertyScreen::buildForm(QWidget *form)
{
    QVBoxLayout *column = plainColumn(form, 12);
    m_title = label(QString(), QmTextStyle::headlineSmall, 800, Wrap::yes, form);
    column->addWidget(m_title);
    m_intro = label(QString(), QmTextStyle::bodyMedium, 0, Wrap::yes, form);
    QmThemeContext::setColorRole(m_intro, "muted");
    column->addWidget(m_intro);

    m_nameLabel = label({}, QmTextStyle::labelLarge, 0, Wrap::no, form);
    column->addWidget(m_nameLabel);
    m_name = new QLineEdit(form);
    m_name->setObjectName(QStringLiteral("reg-name"));
    m_name->setMaxLength(120);
    m_nameLabel->setBuddy(m_name);
    column->addWidget(m_name);
    // Enter in the name registers, as the form's button does.
    connect(m_name, &QLineEdit::returnPressed, this, &NoPropertyScreen::submit);

    m_wilayaLabel = label({}, QmTextStyle::labelLarge, 0, Wrap::no, form);
    column->addWidget(m_wilayaLabel);
    m_wilayaBox = new WilayaBox(form);
    m_wilayaBox->setObjectName(QStringLiteral("reg-wilaya"));
    m_wilayaBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_wilayaBox->setMaxVisibleItems(12);
    m_wilayaBox->setStyleSheet(QString::fromLatin1(kComboStyle));
    m_wilayaLabel->setBuddy(m_wilayaBox);
    // A cleared box reports -1 and an item without data gives an empty code; neither erases the
    // chosen wilaya, so only a real pick sets m_wilaya.
    connect(m_wilayaBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QString code = m_wilayaBox->itemData(index).toString();
        if (index >= 0 && !code.isEmpty())
            m_wilaya = code;
    });
    column->addWidget(m_wilayaBox);

    m_locationHeading = label(QString(), QmTextStyle::titleMedium, 700, Wrap::yes, form);
    column->addWidget(m_locationHeading);
    auto *placeContent = new QWidget;
    auto *placeRow = new QHBoxLayout(placeContent);
    placeRow->setContentsMargins(0, 0, 0, 0);
    placeRow->setSpacing(12);
    m_placeGlyph = centredLabel(QStringLiteral("\u2316"), placeContent);
    placeRow->addWidget(m_placeGlyph);
    auto *placeTexts = new QVBoxLayout;
    placeTexts->setSpacing(2);
    m_placeText = label(QString(), QmTextStyle::bodyMedium, 700, Wrap::yes, placeContent);
    m_placeText->setObjectName(QStringLiteral("reg-location-text"));
    placeTexts->addWidget(m_placeText);
    m_placeChange = label(QString(), Wrap::no, placeContent);
    placeTexts->addWidget(m_placeChange);
    placeRow->addLayout(placeTexts, 1);
    QmCardOptions cardOptions;
    // A tap on the card opens the map picker; pick refuses while the submit button is busy.
    cardOptions.onTap = [this] { startStep(pick()); };
    auto *card = new QmCard(placeContent, cardOptions, form);
    card->setObjectName(QStringLiteral("reg-location"));
    column->addWidget(card);

    m_errorLine = new ErrorLine(QStringLiteral("reg-error"), form);
    column->addWidget(m_errorLine);

    m_submit = new BusyButton(QStringLiteral("reg-submit"), form);
    // Fixed light colours: the submit button looks the same on both palettes.
    m_submit->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: %2; min-height: 52px; }")
            .arg(kAccent.name(), QmColors::light().white.name()));
    connect(m_submit, &QPushButton::clicked, this, &NoPropertyScreen::submit);
    column->addWidget(m_submit);
    m_cancel = accountButton(QStringLiteral("reg-cancel"), "text", form);
    // Cancel goes back to the cards without clearing what was typed.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_addingAnother = false;
        refresh();
    });
    column->addWidget(m_cancel, 0, Qt::AlignHCenter);
}

void NoPropertyScreen::fillWilayas()
{
    const QString lang = language();
    // Signals are blocked so that clearing and refilling report no index changes, and m_wilaya
    // keeps the partner's choice across a language switch.
    const QSignalBlocker blocker(m_wilayaBox);
    m_wilayaBox->clear();
    for (const Wilaya &w : wilayas) {
        const QString code = QString::fromLatin1(w.code);
        // Each item shows the code, a dot and the name in the current language, and it carries the
        // bare code as data for findData and the index handler.
        m_wilayaBox->addItem(code + QStringLiteral(" · ") + w.name(lang), code);
    }
    // No choice yet, or a code not in the list, gives index -1, which shows the placeholder.
    m_wilayaBox->setCurrentIndex(m_wilaya ? m_wilayaBox->findData(*m_wilaya) : -1);
}

void NoPropertyScreen::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void NoPropertyScreen::retranslate()
{
    const auto s = AccountStrings::forLanguage(language());
    m_refusedUrl->setBidiText(s(QStringLiteral("regRefusedUrl")));
    m_retry->setText(s(QStringLiteral("regRetry")));
    m_title->setBidiText(s(QStringLiteral("regTitle")));
    m_intro->setBidiText(s(QStringLiteral("regIntro")));
    m_nameLabel->setText(s(QStringLiteral("regName")));
    m_wilayaLabel->setText(s(QStringLiteral("regWilaya")));
    m_wilayaBox->setPlaceholderText(s(QStringLiteral("regWilaya")));
    // Refilled on each translation, because the wilaya names depend on the language.
    fillWilayas();
    m_locationHeading->setBidiText(s(QStringLiteral("regLocation")));
    m_placeChange->setText(s(QStringLiteral("regChange")));
    m_submit->setLabel(s(QStringLiteral("regSubmit")));
    m_cancel->setText(s(QStringLiteral("regCancel")));
    m_another->setText(s(QStringLiteral("regAnother")));
    m_logout->setText(s(QStringLiteral("regLogout")));
    refresh();
}

void NoPropertyScreen::refresh()
{
    const auto s = AccountStrings::forLanguage(language());
    const QList<PropertyRef> &pending = m_stay->pendingProperties();
    // Until the server has told which properties the partner has, an empty list means nothing:
    // the form would invite a duplicate. Only the failure, Retry and sign-out show then.
    const bool known = m_stay->propertiesRead();
    // Only the error code NETWORK counts as unreachable, and then the failure row shows even with
    // a list already read.
    const bool unreachable = m_stay->error() == QStringLiteral("NETWORK");
    m_offline->setVisible(!known || unreachable);
    // Not read with an error other than NETWORK gives regUnreadable; not read with no error, or
    // any NETWORK error, gives regOffline.
    m_offlineText->setBidiText(s(QString::fromLatin1(
        !known && !unreachable && m_stay->error() ? "regUnreadable" : "regOffline")));
    m_refusedUrl->setVisible(Env::refusedApiUrl().has_value());
    // Example: a read list with two pending properties and nothing else set shows the cards;
    // pressing another, an empty list or an unplaced property shows the form instead.
    const bool showForm = known && (m_addingAnother || pending.isEmpty() || m_unplaced.has_value());
    m_form->setVisible(showForm);
    // The form just shown takes the keyboard into its name, so that typing starts there.
    if (showForm && !m_formShown)
        focusPageFirstField(m_page);
    // Remembered so that focus moves only when the form appears, not on every refresh.
    m_formShown = showForm;
    m_cards->setVisible(known && !showForm);
    m_another->setVisible(known && !showForm);
    // The cards are rebuilt on every refresh while they are shown, so they follow the controller's
    // current list.
    if (known && !showForm)
        rebuildCards();

    // A property already created keeps its name and wilaya: only its place is sent again.
    m_name->setEnabled(!m_submit->isBusy() && !m_unplaced);
    m_wilayaBox->setEnabled(!m_submit->isBusy() && !m_unplaced);
    m_placeText->setBidiText(m_place ? m_place->text : s(QStringLiteral("regPick")));
    // At most two lines plus 4px: a long place name is cut off instead of making the card taller.
    m_placeText->setMaximumHeight(m_placeText->fontMetrics().lineSpacing() * 2 + 4);
    m_placeChange->setVisible(m_place.has_value());
    m_placeChange->setStyleSheet(QStringLiteral("color: %1;").arg(accentTextColor(this).name()));
    const QColor glyph = m_place ? accentTextColor(this) : QmThemeContext::qm(this).muted;
    m_placeGlyph->setStyleSheet(QStringLiteral("color: %1; font-size: 26px;").arg(glyph.name()));
    m_errorLine->setError(m_error.value_or(QString()));
    m_submit->setEnabled(!m_submit->isBusy());
    // Cancel needs cards to go back to, and it stays hidden while the unplaced property waits for
    // its place.
    m_cancel->setVisible(!pending.isEmpty() && !m_unplaced);
}

void NoPropertyScreen::rebuildCards()
{
    // takeAt(0) until the layout is empty removes every item; each widget is hidden at once and
    // deleted later, on the event loop.
    while (QLayoutItem *item = m_cardsLayout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    for (const PropertyRef &property : m_stay->pendingProperties()) {
        QWidget *card = statusCard(property, m_cards);
        m_cardsLayout->addWidget(card);
        // Shown now, not on the layout's next pass.
        card->show();
    }
}

QWidget *NoPropertyScreen::statusCard(const PropertyRef &property, QWidget *parent)
{
    const auto s = AccountStrings::forLanguage(language());
    const QmColors &qm = QmThemeContext::qm(this);
    // The defaults describe a property under review; REJECTED and SUSPENDED switch to the danger
    // colour, their own glyph and their own texts, and any other status keeps the review card.
    QString glyph = QStringLiteral("\u231B");
    QColor color = kAccent;
    QColor textColor = accentTextColor(this);
    const char *title = "regReviewTitle";
    const char *text = "regReviewText";
    if (property.status == QLatin1String("REJECTED")) {
        glyph = QStringLiteral("\u2297");
        color = qm.danger;
        textColor = qm.danger;
        title = "regRejectedTitle";
        text = "regRejectedText";
    } else if (property.status == QLatin1String("SUSPENDED")) {
        glyph = QStringLiteral("\u23F8");
        color = qm.danger;
        textColor = qm.danger;
        title = "regSuspendedTitle";
        text = "regSuspendedText";
    }
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(accountGlyph(glyph, 32, textColor, content), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *name =
        label(property.nameFor(language()), QmTextStyle::titleMedium, 700, Wrap::yes, content);
    name->setObjectName(QStringLiteral("reg-status-name"));
    texts->addWidget(name);
    auto *heading =
        label(s(QString::fromLatin1(title)), QmTextStyle::bodyMedium, 700, Wrap::yes, content);
    heading->setObjectName(QStringLiteral("reg-status-title"));
    heading->setStyleSheet(QStringLiteral("color: %1;").arg(textColor.name()));
    texts->addWidget(heading);
    auto *body = label(s(QString::fromLatin1(text)), QmTextStyle::bodySmall, 0, Wrap::yes, content);
    QmThemeContext::setColorRole(body, "muted");
    texts->addWidget(body);
    row->addLayout(texts, 1);
    QmCardOptions options;
    options.border = color;
    options.borderWidth = 1;
    auto *card = new QmCard(content, options, parent);
    // The status ends the object name, for example reg-status-REJECTED.
    card->setObjectName(QStringLiteral("reg-status-") + property.status);
    return card;
}

QString NoPropertyScreen::failureText(const std::exception_ptr &failure) const
{
    const auto s = AccountStrings::forLanguage(language());
    try {
        // Rethrowing is how the stored failure's type is examined; every path that returns nothing
        // falls through to the generic send error below.
        std::rethrow_exception(failure);
    } catch (const ApiException &e) {
        if (e.code == QLatin1String("TOO_MANY_PENDING"))
            return s(QStringLiteral("regErrTooMany"));
        // An ApiException with status 0 is shown as being offline.
        if (e.status == 0)
            return s(QStringLiteral("regOffline"));
    } catch (const std::exception &e) {
        // A reply that did not read, or worse: the request may not have gone through.
        qWarning().noquote() << "[account] registration failed:" << e.what();
    } catch (...) {
    }
    return s(QStringLiteral("regErrSend"));
}

void NoPropertyScreen::submit()
{
    // A second Enter or click while a registration runs is dropped.
    if (m_submit->isBusy())
        return;
    const auto s = AccountStrings::forLanguage(language());
    // Trimmed, so surrounding spaces neither count towards the two-letter minimum nor reach the
    // server.
    const QString name = m_name->text().trimmed();
    if (m_unplaced) {
        // The property exists: only its place is missing.
        if (!m_place) {
            m_error = s(QStringLiteral("regErrPlace"));
            refresh();
            return;
        }
        // Busy is set before refresh, so the fields lock before the request leaves.
        m_submit->setBusy(true);
        m_error.reset();
        refresh();
        startStep(locationSteps(*m_unplaced, *m_place));
        return;
    }
    // Checks run in order and only the first failure is shown: a one-letter name with no wilaya
    // reports the name.
    if (name.size() < 2)
        m_error = s(QStringLiteral("regErrName"));
    else if (!m_wilaya)
        m_error = s(QStringLiteral("regErrWilaya"));
    else if (!m_place)
        m_error = s(QStringLiteral("regErrPlace"));
    // The same three conditions guard the request, so any failure set above stops here.
    if (name.size() < 2 || !m_wilaya || !m_place) {
        refresh();
        return;
    }
    m_submit->setBusy(true);
    m_error.reset();
    refresh();
    startStep(registerSteps(name, *m_wilaya, *m_place));
}

QCoro::Task<> NoPropertyScreen::registerSteps(QString name, QString wilaya, GeoPlace place)
{
    // The screen may be destroyed while a request is awaited, so after each await the guard is
    // checked and only copied pointers are used before it.
    QPointer<NoPropertyScreen> self(this);
    StayController *stay = m_stay;
    NewProperty property{name, wilaya, place};
    // The local copy keeps the WriteOnce alive through the await even if the screen goes.
    std::shared_ptr<WriteOnce> write = m_registerWrite;
    // Name and wilaya go to the key joined by a NUL character, which a typed name cannot contain
    // in a way that blurs the two parts.
    write->carry((name + QChar(0) + wilaya).toUtf8());
    try {
        const RegisteredProperty created = co_await stay->registerProperty(property, write);
        // The outcome is settled before the screen check, so the key learns it even when the
        // screen is gone.
        write->settle(nullptr);
        if (!self)
            co_return;
        if (created.locationFailure) {
            // The property exists, so the next submit sends only its place, and refresh locks the
            // name and wilaya fields.
            m_unplaced = created.property;
            m_submit->setBusy(false);
            m_error = failureText(created.locationFailure);
            refresh();
            co_return;
        }
        registered();
    } catch (...) {
        // The failure is settled into the key before the screen is checked.
        write->settle(std::current_exception());
        if (!self)
            co_return;
        m_submit->setBusy(false);
        m_error = failureText(std::current_exception());
        refresh();
    }
}

QCoro::Task<> NoPropertyScreen::locationSteps(PropertyRef property, GeoPlace place)
{
    QPointer<NoPropertyScreen> self(this);
    StayApi *api = m_stay->api();
    try {
        // Only the place is sent, for the property already created.
        co_await api->saveLocation(property.id, place);
        if (!self)
            co_return;
        m_unplaced.reset();
        registered();
    } catch (...) {
        if (!self)
            co_return;
        m_submit->setBusy(false);
        m_error = failureText(std::current_exception());
        refresh();
    }
}

void NoPropertyScreen::registered()
{
    // Clears the whole form for a next property; with the box's signals blocked, -1 never reaches
    // the index handler, so m_wilaya is reset directly.
    m_submit->setBusy(false);
    m_addingAnother = false;
    m_error.reset();
    m_name->clear();
    m_wilaya.reset();
    m_place.reset();
    const QSignalBlocker blocker(m_wilayaBox);
    m_wilayaBox->setCurrentIndex(-1);
    refresh();
}

QCoro::Task<> NoPropertyScreen::pick()
{
    // The map does not open while a registration is sent, so the place cannot change under it.
    if (m_submit->isBusy())
        co_return;
    QPointer<NoPropertyScreen> self(this);
    // The picker is copied, so a setPicker call during the await cannot destroy the function being
    // run.
    PickLocation picker = m_picker;
    std::optional<GeoPlace> place;
    try {
        // The current place is the picker's start, so a second pick opens where the first ended.
        auto picking = picker(this, m_stay->geo(), m_place);
        place = co_await std::move(picking);
    } catch (const std::exception &e) {
        qWarning().noquote() << "[account] map picker failed:" << e.what();
        co_return;
    } catch (...) {
        co_return;
    }
    // Leaving the map gives no place and keeps the previous one.
    if (!self || !place)
        co_return;
    m_place = place;
    m_error.reset();
    refresh();
}
