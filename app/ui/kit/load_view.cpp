#include "ui/kit/load_view.h"

#include "data/api_exception.h"
#include "state/stay_controller.h"
#include "theme/qm_theme.h"
#include "ui/kit/click_guard.h"
#include "ui/kit/label.h"
#include "ui/kit/navigator.h"
#include "ui/kit/run_write.h"
#include "ui/kit/spinner.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <typeinfo>

LoadViewBase::LoadViewBase(StayController *stay, QWidget *parent)
    : QWidget(parent), m_stay(stay), m_spinner(new QWidget), m_errorView(new QWidget),
      m_errorText(label(QString(), QmTextStyle::bodyMedium, 0, Wrap::yes)), m_retry(new QPushButton)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    auto *spinnerBox = new QVBoxLayout(m_spinner);
    auto *spinner = new Spinner(32);
    spinner->setObjectName(QStringLiteral("ops-loading"));
    spinnerBox->addWidget(spinner, 0, Qt::AlignCenter);
    spinnerBox->setContentsMargins(0, 48, 0, 48);

    m_errorView->setObjectName(QStringLiteral("ops-load-error"));
    auto *errorBox = new QVBoxLayout(m_errorView);
    errorBox->setContentsMargins(0, 48, 0, 48);
    errorBox->setSpacing(12);
    m_errorText->setObjectName(QStringLiteral("ops-load-error-text"));
    m_errorText->setAlignment(Qt::AlignCenter);
    m_retry->setObjectName(QStringLiteral("ops-retry"));
    m_retry->setProperty("qmVariant", QStringLiteral("outlined"));
    m_retry->setCursor(Qt::PointingHandCursor);
    connect(m_retry, &QPushButton::clicked, this, &LoadViewBase::reload);
    errorBox->addWidget(m_errorText);
    errorBox->addWidget(m_retry, 0, Qt::AlignCenter);

    column->addWidget(m_spinner);
    column->addWidget(m_errorView);
    if (stay)
        connect(stay, &StayController::revised, this, &LoadViewBase::refreshKey);
    m_loadedKey = fullKey();
    retext();
    // No data yet (the data's owner is not built yet either: no virtual calls here).
    m_errorView->hide();
}

QString LoadViewBase::fullKey() const
{
    QString property;
    if (m_stay && m_stay->current())
        property = m_stay->current()->id;
    return property + QLatin1Char('\n') + m_key;
}

void LoadViewBase::setKey(const QString &key)
{
    m_key = key;
    refreshKey();
}

void LoadViewBase::refreshKey()
{
    const QString full = fullKey();
    if (full == m_loadedKey)
        return;
    m_loadedKey = full;
    // A fresh view: nothing of the old key stays on screen, and its answers are no longer wanted.
    ++m_ticket;
    dropData();
    setBody(nullptr);
    m_hasError = false;
    m_error = nullptr;
    m_loading = true;
    showState();
    if (m_started)
        reload();
}

void LoadViewBase::reload()
{
    m_started = true;
    const quint64 ticket = ++m_ticket;
    if (!hasData()) {
        m_loading = true;
        m_hasError = false;
        showState();
    }
    startLoad(ticket);
}

void LoadViewBase::rebuild()
{
    if (!hasData())
        return;
    buildAndShow();
}

void LoadViewBase::landed()
{
    m_loading = false;
    m_hasError = false;
    m_error = nullptr;
    buildAndShow();
    // A page that opened before its fields were there takes the keyboard into the first now.
    pageContentShown(this);
}

void LoadViewBase::buildAndShow()
{
    // A part of the page that the builder moves into its new body (a form kept across loads)
    // gives the keyboard away as it leaves the old one: it takes it back once shown again.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    const bool inside = focus && isAncestorOf(focus);
    buildSafely();
    showState();
    if (inside && focus && QApplication::focusWidget() != focus && isAncestorOf(focus) &&
        focus->isVisible() && focus->isEnabled())
        focus->setFocus(Qt::OtherFocusReason);
}

void LoadViewBase::buildSafely()
{
    try {
        buildBody();
        return;
    } catch (...) {
        dropBroken(std::current_exception());
    }
}

void LoadViewBase::bodyFailed(std::exception_ptr failure)
{
    if (!hasData())
        return; // already dropped, or a fresh key
    dropBroken(failure);
    showState();
}

void LoadViewBase::dropBroken(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        // The type only: a message may carry what the server sent.
        qWarning("[load] building the page failed: %s", typeid(e).name());
    } catch (...) {
        qWarning("[load] building the page failed");
    }
    m_error = failure;
    // Data that does not make a page is not kept: the error view offers Retry instead of a
    // spinner that never ends or a page built halfway.
    dropData();
    setBody(nullptr);
    m_loading = false;
    m_hasError = true;
    retext();
}

void LoadViewBase::failed(std::exception_ptr failure)
{
    m_loading = false;
    if (hasData())
        return; // the data held stays; nothing else shows
    m_hasError = true;
    m_error = failure;
    retext();
    showState();
}

void LoadViewBase::setBody(QWidget *body)
{
    if (body == m_body)
        return;
    // What was seen goes from under the pointer (a reload under a new key, a new body): the
    // view takes no click for the double-click interval, as a list whose rows moved.
    if (m_body && m_body->isVisible())
        clickGuard::hold(this);
    if (m_body) {
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    m_body = body;
    if (m_body)
        layout()->addWidget(m_body);
}

void LoadViewBase::showState()
{
    const bool data = hasData();
    m_spinner->setVisible(!data && m_loading);
    m_errorView->setVisible(!data && !m_loading && m_hasError);
    if (m_body)
        m_body->setVisible(data);
}

void LoadViewBase::setOwnTexts(Text failure, Text retry, const QString &textKey)
{
    m_ownFailure = std::move(failure);
    m_ownRetry = std::move(retry);
    if (!textKey.isEmpty())
        m_errorText->setObjectName(textKey);
    retext();
}

void LoadViewBase::retext()
{
    if (m_ownFailure && m_ownRetry) {
        m_errorText->setText(m_ownFailure(this));
        m_retry->setText(m_ownRetry(this));
        return;
    }
    const OpsStrings t = OpsStrings::of(this);
    bool server = false;
    try {
        if (m_error)
            std::rethrow_exception(m_error);
    } catch (const ApiException &) {
        server = true;
    } catch (...) {
    }
    m_errorText->setText(server ? opsErrorText(t, m_error) : t(QStringLiteral("load_error")));
    m_retry->setText(t(QStringLiteral("retry")));
}

void LoadViewBase::showEvent(QShowEvent *event)
{
    if (!m_started) {
        m_loadedKey = fullKey();
        reload();
    }
    QWidget::showEvent(event);
}

void LoadViewBase::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange)
        retext();
    QWidget::changeEvent(event);
}
